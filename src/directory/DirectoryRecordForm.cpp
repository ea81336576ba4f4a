#include "DirectoryRecordForm.h"

#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "FormParts.h"
#include "Prompter.h"
#include "RecordKeys.h"
#include "RecordPositionIndicator.h"
#include "RunGuarded.h"
#include "UserFieldsPanel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kInputDateFormat = QStringLiteral("dd/mm/yyyy hh:nn");

void showError(const QString &message)
{
    Prompter::instance().message(message, Prompter::Kind::Error);
}


} // namespace

DirectoryRecordForm::DirectoryRecordForm(const DirectoryContext &ctx, const Place &place,
                                         QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_place(place)
{
    setObjectName(QLatin1String(place.objectName));
    setWindowTitle(place.caption);
    setAccessibleName(place.caption);
    // Released, not hidden, when it closes; its datasets go with it.
    setAttribute(Qt::WA_DeleteOnClose);

    Engine *engine = ctx.dm.OrgADOQuery->engine();
    m_record = new Dataset(engine, this);
    m_record->setObjectName(QLatin1String(place.datasetName));
    m_record->setSql(place.sql);
    m_source = new DataSource(m_record, this);
    m_source->setObjectName(QLatin1String(place.sourceName));
    m_labelQuery = new Dataset(engine, this);
    m_labelQuery->setObjectName(QLatin1String(place.labelQueryName));
    m_labelQuery->setSql(FormParts::userFieldLabelSql(place.userFieldCategory));

    m_record->listen(&Dataset::afterInsert, this, [this](Dataset &row) { initNewRecord(row); });
    m_record->listen(&Dataset::afterPost, this, [this](Dataset &) { recordSaved(); });
    // A refused delete shows the row again unchanged and lets the engine's message through.
    m_record->listen(&Dataset::deleteFailed, this,
                     [](Dataset &row, const DbError &, Dataset::DeleteErrorAction &) {
                         row.cancelUpdates();
                     });

    // ---- tool bar
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_source);
    DBNavigator1->confirmDelete = [](const QString &question) {
        return Prompter::instance().confirm(question);
    };
    DBNavigator1->onError = showError;
    connect(DBNavigator1, &DBNavigator::clicked, this, &DirectoryRecordForm::DBNavigator1Click);

    NameDBText = new DBText(this);
    NameDBText->setObjectName(QStringLiteral("NameDBText"));
    NameDBText->setDataSource(m_source);
    NameDBText->setDataField(place.nameField);
    NameDBText->setAccessibleName(place.nameCaption);
    NameDBText->setFrameShape(QFrame::StyledPanel);
    NameDBText->setMinimumWidth(160);
    NameDBText->setContentsMargins(3, 1, 3, 1);
    FormParts::describeByValue(NameDBText);

    FindButton = FormParts::findToolButton(
        this, [this] { runGuarded([this] { FindButtonClick(); }); });

    RecordPositionLabel = new RecordPositionIndicator(m_source, this);
    RecordPositionLabel->setMinimumWidth(72);
    RecordPositionLabel->setFrameShape(QFrame::StyledPanel);

    TitleLabel = FormParts::titleLabel(place.title, this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));

    CloseToolButton =
        FormParts::closeToolButton(this, [this] { runGuarded([this] { close(); }); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(NameDBText, 1);
    bar->addWidget(FindButton);
    bar->addWidget(RecordPositionLabel);
    // The title and the close button keep to the right end whatever the width.
    bar->addStretch(0);
    bar->addSpacing(12);
    bar->addWidget(TitleLabel);
    bar->addWidget(CloseToolButton);

    // ---- "Reference:"
    ReferenceDBEdit = new DBEdit(this);
    ReferenceDBEdit->setObjectName(QStringLiteral("ReferenceDBEdit"));
    ReferenceDBEdit->setDataSource(m_source);
    ReferenceDBEdit->setDataField(place.referenceField);
    ReferenceDBEdit->setMaximumWidth(180);
    auto *reference = new QHBoxLayout;
    reference->addWidget(FormParts::captionFor(ReferenceDBEdit, tr("Reference:"), this));
    reference->addWidget(ReferenceDBEdit);
    reference->addStretch(1);

    // ---- pages, their tabs at the bottom edge
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);

    UserFieldsPage = new UserFieldsPanel(m_source, PageControl1);
    UserFieldLabels = UserFieldsPage->labels();
    UserFieldEdits = UserFieldsPage->edits();
    NotesDBMemo = new DBMemo(UserFieldsPage);
    NotesDBMemo->setObjectName(QStringLiteral("NotesDBMemo"));
    NotesDBMemo->setDataSource(m_source);
    NotesDBMemo->setDataField(QStringLiteral("Notes"));
    QLabel *notesCaption = FormParts::captionFor(NotesDBMemo, tr("Notes:"), UserFieldsPage);
    UserFieldsPage->grid()->addWidget(notesCaption, 5, 0, Qt::AlignTop);
    UserFieldsPage->grid()->addWidget(NotesDBMemo, 5, 1);
    PageControl1->addTab(UserFieldsPage, tr("Notes and User Fields"));

    // ---- "Cancel" left, "&Done" right
    CancelButton = FormParts::pushButton(this, tr("Cancel"), "CancelButton", [this] {
        runGuarded([this] { CancelButtonClick(); });
    });
    CancelButton->setAutoDefault(false);
    DoneButton = FormParts::pushButton(this, tr("&Done"), "DoneButton", [this] {
        runGuarded([this] { DoneButtonClick(); });
    });
    DoneButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(DoneButton);

    auto *main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addLayout(reference);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);
}

DirectoryRecordForm::~DirectoryRecordForm() = default;

void DirectoryRecordForm::addDetailsPage(QWidget *page, const QString &caption)
{
    m_detailsPage = page;
    PageControl1->insertTab(0, page, caption);
    PageControl1->setCurrentIndex(0);
}

DBEdit *DirectoryRecordForm::addEditRow(QGridLayout *grid, int row, int column, QWidget *parent,
                                        const QString &caption, const QString &field,
                                        const char *objectName)
{
    auto *edit = new DBEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setDataSource(m_source);
    edit->setDataField(field);
    grid->addWidget(FormParts::captionFor(edit, caption, parent), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

DBText *DirectoryRecordForm::addInputDateRow(QGridLayout *grid, int row, int column,
                                             QWidget *parent)
{
    DBText *display = FormParts::addDisplayRow(grid, row, column, parent, tr("When Input:"),
                                               m_source, QStringLiteral("InputDate"));
    display->setObjectName(QStringLiteral("InputDateDBText"));
    return display;
}

void DirectoryRecordForm::finishConstruction(std::initializer_list<Dataset *> openInOrder,
                                             QWidget *firstFocus)
{
    for (Dataset *d : openInOrder)
        if (!d->isActive())
            d->open();
    if (Field *input = m_record->findField(QStringLiteral("InputDate"))) {
        input->setDisplayFormat(kInputDateFormat);
        // The display took the first row's date when the dataset opened.
        if (auto *display = findChild<DBText *>(QStringLiteral("InputDateDBText")))
            display->showField();
    }
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // A value a field refuses (a text too long, a wrong number) is reported where it was typed.
    for (DBEdit *edit : findChildren<DBEdit *>())
        connect(edit, &DBEdit::writeFailed, this, showError);
    for (DBMemo *memo : findChildren<DBMemo *>())
        connect(memo, &DBMemo::writeFailed, this, showError);
    for (DBLookupCombo *chooser : findChildren<DBLookupCombo *>())
        connect(chooser, &DBLookupCombo::writeFailed, this, showError);
    refreshPosition();
    LoadUserFieldLabels();
    applyReadOnlyRule();
    if (firstFocus)
        firstFocus->setFocus(Qt::OtherFocusReason);
}

void DirectoryRecordForm::applyReadOnlyRule()
{
    const bool archive = m_ctx.archive();
    DoneButton->setVisible(!archive);
    if (archive)
        DBNavigator1->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Cancel |
                                        DBNavigator::Refresh);
    else
        DBNavigator1->setVisibleButtons(DBNavigator::kAllButtons);
}

void DirectoryRecordForm::LoadUserFieldLabels()
{
    UserFieldsPage->loadCaptions(*m_labelQuery);
}

void DirectoryRecordForm::reloadUserFieldLabels()
{
    UserFieldsPage->reloadCaptions(*m_labelQuery);
}

void DirectoryRecordForm::refreshPosition()
{
    RecordPositionLabel->refresh();
}

void DirectoryRecordForm::DBNavigator1Click(DBNavigator::Button which)
{
    if ((which == DBNavigator::Insert || which == DBNavigator::Edit) && m_detailsPage &&
        PageControl1->currentWidget() != m_detailsPage)
        PageControl1->setCurrentWidget(m_detailsPage);
    refreshPosition();
}

bool DirectoryRecordForm::startNewRecord()
{
    if (m_ctx.archive() || !m_record->canModify())
        return false;
    DBNavigator1->doAction(DBNavigator::Insert);
    if (m_record->state() != Dataset::State::Insert)
        return false;
    DBNavigator1Click(DBNavigator::Insert);
    return true;
}

void DirectoryRecordForm::CancelButtonClick()
{
    if (m_record->isEditing())
        m_record->cancel();
    close();
}

void DirectoryRecordForm::DoneButtonClick()
{
    // A failed save throws before the close: the window stays with the change pending.
    if (m_record->isEditing())
        m_record->post();
    close();
}

void DirectoryRecordForm::FindButtonClick()
{
    if (m_ctx.main.findInDataSource)
        m_ctx.main.findInDataSource(this, *m_source);
}

void DirectoryRecordForm::closeEvent(QCloseEvent *event)
{
    // Closing never saves: a change not yet posted goes with the window.
    runGuarded([this] {
        if (m_record->isEditing())
            m_record->cancel();
    });
    event->accept();
    windowClosed();
}

void DirectoryRecordForm::windowClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    // The reference says which windows are open, so it goes now rather than when the closed
    // window is finally deleted.
    QPointer<QWidget> &self = m_ctx.main.*m_place.self;
    if (self == this)
        self.clear();
}

bool DirectoryRecordForm::handleKey(QObject *watched, QKeyEvent *key)
{
    RecordKeys::Actions actions;
    actions.cancel = [this] { runGuarded([this] { CancelButtonClick(); }); };
    actions.find = [this] { runGuarded([this] { FindButtonClick(); }); };
    actions.move = [this](DBNavigator::Button button) {
        if (m_record->isActive())
            runGuarded([&] {
                DBNavigator1->doAction(button);
                refreshPosition();
            });
    };
    return RecordKeys::handle(watched, key, actions);
}

void DirectoryRecordForm::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(this, event))
        QWidget::keyPressEvent(event);
}

bool DirectoryRecordForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        handleKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
