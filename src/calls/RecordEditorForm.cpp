/*
 * Is the shared base of the call and action editors. It lays out the navigator tool bar with the
 * record's identifier and position, and switches the controls between adding, where the fields are
 * open, and viewing, where they are read only. The derived editor builds its pages, hands its
 * controls to setModeControls and then calls finishConstruction; switchMode runs on each change of
 * mode. When the window is released, the browser is enabled again unless the other editor is still
 * open, and the commands held for this editor are let go.
 */
#include "RecordEditorForm.h"

#include "Clock.h"
#include "ControlColors.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "EditorParts.h"
#include "FieldControl.h"
#include "RunGuarded.h"
#include "TDBDateTimePanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The base's data come from place. Of the rest, only the pointer to the other editor and the held
// command names are kept.
RecordEditorForm::RecordEditorForm(const CallsContext &ctx, const Place &place, QWidget *parent)
    : RecordForm(ctx.main, ctx.dm.CallsByOrgIDADOQuery->engine(),
                 {place.objectName, place.caption, place.self, place.userFieldCategory,
                  place.labelQueryName, tr("User Fields"), tr("&Cancel")},
                 [&place](QWidget *) { return place.source; }, parent),
      m_ctx(ctx),
      m_otherEditor(place.otherEditor),
      m_heldCommands(place.heldCommands)
{
    // ---- tool bar
    DBNavigator1->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Refresh);
    // Dropping the new row from the navigator ends adding as "&Cancel" does: the fields stay
    // open only for a new row, never for an existing one.
    connect(DBNavigator1, &DBNavigator::clicked, this, [this](DBNavigator::Button which) {
        if (which == DBNavigator::Cancel && m_adding)
            runGuarded([this] { CancelButtonClick(); });
    });

    IdentifierDBText = new DBText(this);
    IdentifierDBText->setObjectName(QStringLiteral("IdentifierDBText"));
    IdentifierDBText->setDataSource(recordSource());
    IdentifierDBText->setDataField(place.identifierField);
    IdentifierDBText->setMinimumWidth(64);
    IdentifierDBText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    IdentifierDBText->setContentsMargins(4, 1, 4, 1);
    ControlColors::applyIdentifier(IdentifierDBText);
    FormParts::describeByValue(IdentifierDBText);

    RecordPositionLabel->setMinimumWidth(56);

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addWidget(IdentifierDBText);
    bar->addWidget(FindButton);
    bar->addWidget(RecordPositionLabel);
    bar->addStretch(1);
    bar->addWidget(CloseToolButton);

    // The derived window puts its heading under the tool bar and its details page first.
    mainLayout()->addLayout(bar);
    mainLayout()->addWidget(PageControl1, 1);
}

RecordEditorForm::~RecordEditorForm() = default;

void RecordEditorForm::finishConstruction()
{
    // Each move of the record updates the position label and, in view mode, shows the edits from
    // their start.
    record().listen(&Dataset::afterScroll, this, [this](Dataset &) { refreshPosition(); });
    // m_notes is passed on as it stands, so setModeControls has to run first for the notes to
    // reach the base.
    RecordForm::finishConstruction(m_notes);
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
        FormParts::ChooserBinding{tr("Owner:"), recordSource(), QStringLiteral("OwnerID"),
                                    m_ctx.dm.OwnerDataSource, QStringLiteral("PersonID"),
                                    QStringLiteral("Name"), tr("Show the owner in People")},
        QStringLiteral("Owner"), [this] {
            EditorParts::zoomToPerson(m_ctx.main,
                                      EditorParts::currentKey(record(), QStringLiteral("OwnerID")));
        });
}

void RecordEditorForm::setModeControls(const QList<QWidget *> &controls, DBMemo *notes,
                                       QWidget *detailsPage, QPushButton *closeRecordButton)
{
    m_modeControls = controls;
    // The user-field edits join the mode controls, so they open and lock along with the other
    // fields.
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
        // Data controls also take a read-only flag on top of being disabled; the date panel has
        // its own flag.
        if (auto *control = dynamic_cast<FieldControl *>(w))
            control->setDataReadOnly(!adding);
        else if (auto *panel = qobject_cast<TDBDateTimePanel *>(w))
            panel->setReadOnly(!adding);
    }
    if (m_notes)
        m_notes->setDataReadOnly(!adding);
    // While adding, the navigator shows only Cancel, so the new row cannot be scrolled away from.
    // In view mode the move buttons and Refresh come back.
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
    // The time is trimmed to whole seconds, stored in the data module as the last input time and
    // returned for the new record. Example: 12:00:05.730 is stamped as 12:00:05.
    const QDateTime input = EditorParts::wholeSeconds(Clock::now());
    m_ctx.dm.setLastInputTime(input);
    return input;
}

void RecordEditorForm::refreshPosition()
{
    RecordForm::refreshPosition();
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

void RecordEditorForm::windowReleased()
{
    TKELDMainMDIForm &main = m_ctx.main;
    // m_otherEditor points to the main window's member holding the other editor. Both editors
    // disable the browser while adding, so it is enabled again only when that other editor is
    // closed too.
    if (!(main.*m_otherEditor) && main.CallsActionsForm)
        main.CallsActionsForm->setEnabled(true);
    // The commands held for this window are released; a name that has no action is skipped.
    for (const QString &name : std::as_const(m_heldCommands))
        if (QAction *command = main.action(name))
            main.releaseDisabled(command, this);
}
