#include "RecordEditorForm.h"

#include "ControlColors.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "EditorParts.h"
#include "FieldControl.h"
#include "Prompter.h"
#include "RecordKeys.h"
#include "RecordPositionIndicator.h"
#include "RunGuarded.h"
#include "TDBDateTimePanel.h"
#include "UserFieldsPanel.h"
#include "Clock.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

RecordEditorForm::RecordEditorForm(const CallsContext &ctx, const Place &place, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_place(place), m_source(place.source)
{
    setObjectName(QLatin1String(place.objectName));
    setWindowTitle(place.caption);
    setAccessibleName(place.caption);

    m_labelQuery = new Dataset(ctx.dm.CallsByOrgIDADOQuery->engine(), this);
    m_labelQuery->setSql(FormParts::userFieldLabelSql(place.userFieldCategory));

    // ---- tool bar
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_source);
    DBNavigator1->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Refresh);
    DBNavigator1->onError = [](const QString &message) {
        Prompter::instance().message(message, Prompter::Kind::Error);
    };
    // Dropping the new row from the navigator ends adding as "&Cancel" does: the fields stay
    // open only for a new row, never for an existing one.
    connect(DBNavigator1, &DBNavigator::clicked, this, [this](DBNavigator::Button which) {
        if (which == DBNavigator::Cancel && m_adding)
            runGuarded([this] { CancelButtonClick(); });
    });

    IdentifierDBText = new DBText(this);
    IdentifierDBText->setObjectName(QStringLiteral("IdentifierDBText"));
    IdentifierDBText->setDataSource(m_source);
    IdentifierDBText->setDataField(place.identifierField);
    IdentifierDBText->setMinimumWidth(64);
    IdentifierDBText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    IdentifierDBText->setContentsMargins(4, 1, 4, 1);
    ControlColors::applyIdentifier(IdentifierDBText);
    FormParts::describeByValue(IdentifierDBText);

    FindButton = FormParts::findToolButton(
        this, [this] { runGuarded([this] { findRecord(); }); });

    RecordPositionLabel = new RecordPositionIndicator(m_source, this);
    RecordPositionLabel->setMinimumWidth(56);

    CloseToolButton =
        FormParts::closeToolButton(this, [this] { runGuarded([this] { close(); }); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(IdentifierDBText);
    bar->addWidget(FindButton);
    bar->addWidget(RecordPositionLabel);
    bar->addStretch(1);
    bar->addWidget(CloseToolButton);

    // ---- pages: the derived window puts its details page first
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    UserFieldsPage = new UserFieldsPanel(m_source, PageControl1);
    UserFieldLabels = UserFieldsPage->labels();
    UserFieldEdits = UserFieldsPage->edits();
    PageControl1->addTab(UserFieldsPage, tr("User Fields"));

    CancelButton = FormParts::pushButton(this, tr("&Cancel"), "CancelButton", [this] {
        runGuarded([this] { CancelButtonClick(); });
    });
    DoneButton = FormParts::pushButton(this, tr("&Done"), "DoneButton", [this] {
        runGuarded([this] { DoneButtonClick(); });
    });
    // An archive is read-only: nothing to save.
    DoneButton->setVisible(!ctx.archive());

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->addLayout(bar);
    m_mainLayout->addWidget(PageControl1, 1);
}

RecordEditorForm::~RecordEditorForm() = default;

void RecordEditorForm::finishConstruction()
{
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    dataset().listen(&Dataset::afterScroll, this, [this](Dataset &) { refreshPosition(); });
    LoadUserFieldLabels();
    refreshPosition();
    if (m_notes)
        m_notes->setFocus(Qt::OtherFocusReason);
}

Dataset &RecordEditorForm::dataset() const
{
    return *m_source->dataset();
}

QBoxLayout *RecordEditorForm::makeButtonRow(QPushButton *closeRecordButton)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(CancelButton);
    row->addWidget(closeRecordButton);
    row->addWidget(DoneButton);
    return row;
}

FormParts::ChooserRow RecordEditorForm::addOwnerRow(QGridLayout *grid, int row, QWidget *parent)
{
    return EditorParts::addZoomChooserRow(
        grid, row, 0, parent,
        FormParts::ChooserBinding{tr("Owner:"), m_source, QStringLiteral("OwnerID"),
                                    m_ctx.dm.OwnerDataSource, QStringLiteral("PersonID"),
                                    QStringLiteral("Name"), tr("Show the owner in People")},
        QStringLiteral("Owner"), [this] {
            EditorParts::zoomToPerson(m_ctx.main,
                                      EditorParts::currentKey(dataset(), QStringLiteral("OwnerID")));
        });
}

void RecordEditorForm::setModeControls(const QList<QWidget *> &controls, DBMemo *notes,
                                       QWidget *detailsPage, QPushButton *closeRecordButton)
{
    m_modeControls = controls;
    for (DBEdit *edit : UserFieldEdits)
        m_modeControls << edit;
    m_notes = notes;
    m_detailsPage = detailsPage;
    m_closeRecordButton = closeRecordButton;
}

void RecordEditorForm::switchMode(bool adding)
{
    m_adding = adding;
    for (QWidget *w : std::as_const(m_modeControls)) {
        w->setEnabled(adding);
        if (auto *control = dynamic_cast<FieldControl *>(w))
            control->setDataReadOnly(!adding);
        else if (auto *panel = qobject_cast<TDBDateTimePanel *>(w))
            panel->setReadOnly(!adding);
    }
    if (m_notes)
        m_notes->setDataReadOnly(!adding);
    DBNavigator1->setVisibleButtons(adding ? DBNavigator::Buttons(DBNavigator::Cancel)
                                           : DBNavigator::kMoveButtons | DBNavigator::Refresh);
    if (m_closeRecordButton)
        m_closeRecordButton->setVisible(!adding);
    if (adding) {
        if (m_detailsPage)
            PageControl1->setCurrentWidget(m_detailsPage);
        if (m_notes)
            m_notes->setFocus(Qt::OtherFocusReason);
    } else {
        CancelButton->setFocus(Qt::OtherFocusReason);
    }
    refreshPosition();
}

QDateTime RecordEditorForm::stampInputTime()
{
    const QDateTime input = EditorParts::wholeSeconds(Clock::now());
    m_ctx.dm.setLastInputTime(input);
    return input;
}

void RecordEditorForm::LoadUserFieldLabels()
{
    UserFieldsPage->loadCaptions(*m_labelQuery);
}

void RecordEditorForm::reloadUserFieldLabels()
{
    UserFieldsPage->reloadCaptions(*m_labelQuery);
}

void RecordEditorForm::refreshPosition()
{
    RecordPositionLabel->refresh();
    if (!m_adding)
        showEditsFromTheirStart();
}

void RecordEditorForm::showEditsFromTheirStart()
{
    // In view mode the values are there to be read: a long one shows from its start, where
    // an edit would show the end its cursor was left at.
    for (QWidget *w : std::as_const(m_modeControls))
        if (auto *edit = qobject_cast<DBEdit *>(w))
            edit->setCursorPosition(0);
}

void RecordEditorForm::CancelButtonClick()
{
    if (dataset().isEditing())
        dataset().cancel();
    close();
}

void RecordEditorForm::findRecord()
{
    // Moving to another row would save or drop a row being entered.
    if (dataset().isEditing())
        return;
    if (m_ctx.main.findInDataSource)
        m_ctx.main.findInDataSource(this, *m_source);
}

void RecordEditorForm::closeEvent(QCloseEvent *event)
{
    runGuarded([this] {
        if (dataset().isEditing())
            dataset().cancel();
    });
    event->accept();
    windowClosed();
}

void RecordEditorForm::windowClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    TKELDMainMDIForm &main = m_ctx.main;
    // The references say which windows are open, so this one goes now rather than when the
    // closed window is finally deleted.
    if (main.*m_place.self == this)
        (main.*m_place.self).clear();
    if (!(main.*m_place.otherEditor) && main.CallsActionsForm)
        main.CallsActionsForm->setEnabled(true);
    for (const QString &name : std::as_const(m_place.heldCommands))
        if (QAction *command = main.action(name))
            main.releaseDisabled(command, this);
}

bool RecordEditorForm::handleKey(QObject *watched, QKeyEvent *key)
{
    RecordKeys::Actions actions;
    actions.cancel = [this] { runGuarded([this] { CancelButtonClick(); }); };
    actions.find = [this] { runGuarded([this] { findRecord(); }); };
    actions.move = [this](DBNavigator::Button button) {
        // A row being entered stays where it is: moving would save or drop it.
        if (m_source->dataset() && m_source->dataset()->isActive() && !dataset().isEditing())
            runGuarded([&] { DBNavigator1->doAction(button); });
    };
    return RecordKeys::handle(watched, key, actions);
}

void RecordEditorForm::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(this, event))
        QWidget::keyPressEvent(event);
}

bool RecordEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
