/*
 * Builds the call editor on the shared CallsByOrgIDDataSource: a heading with the call's reference
 * and organisation, and a "Call Details" page with the notes beside choosers and read-only
 * displays. An "Actions" page lists the call's actions in a read-only grid, where a Notes cell
 * opens a notes window on a click or on Enter. prepareAddMode stamps defaults and the input time
 * on a freshly inserted call. Done posts it; the data module's newCallPosted signal then returns
 * the window to view mode and, when the parameters ask for it, creates the call's first action
 * from the call's fields. Close Call confirms, checks for open actions, asks for a resolution type
 * through chooseResolution and closes the call, with its open actions if allowed, through
 * CallClosing.
 */
#include "TCallForm.h"

#include "CallClosing.h"
#include "CallsStatements.h"
#include "Clock.h"
#include "ControlColors.h"
#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "EditorParts.h"
#include "Prompter.h"
#include "RunGuarded.h"
#include "SlotFailure.h"
#include "TActionsForm.h"
#include "TDBDateTimePanel.h"
#include "TDBGridPlus.h"
#include "TMemoPopupForm.h"
#include "TResTypeForm.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using FormParts::ChooserBinding;

namespace {

constexpr int kAdministrators = 4;   // the rights level of "CallAdmins"

const QString kNotes = QStringLiteral("Notes");

} // namespace

TCallForm::TCallForm(const CallsContext &ctx, QWidget *parent)
    : RecordEditorForm(ctx,
                       {"CallForm", tr("Call"), ctx.dm.CallsByOrgIDDataSource,
                        QStringLiteral("CallID"), CallsStatements::callUserFieldCategory(),
                        "ValuesListCallUserADOQuery", &TKELDMainMDIForm::CallForm, &TKELDMainMDIForm::ActionsForm,
                        {QStringLiteral("ActionsAddNew"), QStringLiteral("ActionsZoomView"),
                         QStringLiteral("OrgsPeople1")}},
                       parent)
{
    TDataModule1 &dm = ctx.dm;
    DataSource *call = dm.CallsByOrgIDDataSource;
    ValuesListCallUserADOQuery = labelQuery();
    // The resolution hook defaults to the dialog, and CloseCallButtonClick also falls back to the
    // dialog when the hook is empty.
    chooseResolution = [this] { return ChooseResolutionType(); };

    // ---- heading
    CallRefDBEdit = new DBEdit(this);
    CallRefDBEdit->setObjectName(QStringLiteral("CallRefDBEdit"));
    CallRefDBEdit->setDataSource(call);
    CallRefDBEdit->setDataField(QStringLiteral("CallRef"));
    OrganisationDBText = new DBText(this);
    OrganisationDBText->setObjectName(QStringLiteral("OrganisationDBText"));
    OrganisationDBText->setDataSource(call);
    // The organisation name comes from a lookup field of the call row and is display only.
    OrganisationDBText->setDataField(QStringLiteral("OrganizationNameLookUp"));
    OrganisationDBText->setFrameShape(QFrame::StyledPanel);
    OrganisationDBText->setMinimumWidth(200);
    OrganisationDBText->setEnabled(false);
    FormParts::describeByValue(OrganisationDBText);
    auto *heading = new QHBoxLayout;
    heading->addWidget(FormParts::captionFor(CallRefDBEdit, tr("Call Reference:"), this));
    heading->addWidget(CallRefDBEdit);
    heading->addSpacing(12);
    heading->addWidget(FormParts::captionFor(OrganisationDBText, tr("Organisation:"), this));
    heading->addWidget(OrganisationDBText, 1);
    heading->addSpacing(12);
    heading->addWidget(FormParts::titleLabel(tr("Call"), this));
    mainLayout()->insertLayout(1, heading);

    // ---- "Call Details"
    CallDetailsPage = new QWidget(PageControl1);
    CallDetailsPage->setObjectName(QStringLiteral("CallDetailsPage"));
    NotesDBMemo = new DBMemo(CallDetailsPage);
    NotesDBMemo->setObjectName(QStringLiteral("NotesDBMemo"));
    NotesDBMemo->setDataSource(call);
    // kNotes names both this field and the grid column, so isNotesColumn recognises the column by
    // the same name.
    NotesDBMemo->setDataField(kNotes);
    NotesDBMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesDBMemo->setMinimumWidth(260);

    auto *fields = new QGridLayout;
    QWidget *page = CallDetailsPage;
    const auto owner = addOwnerRow(fields, 0, page);
    const auto contact = EditorParts::addZoomChooserRow(
        fields, 1, 0, page,
        ChooserBinding{tr("Contact:"), call, QStringLiteral("ContactID"),
                    dm.PersonNameByOrgIDDataSource, QStringLiteral("PersonID"),
                    QStringLiteral("Name"), tr("Show the contact in People")},
        QStringLiteral("Contact"), [this] {
            EditorParts::zoomToContact(
                m_ctx.main, {EditorParts::currentKey(calls(), QStringLiteral("ContactID"))},
                EditorParts::currentKey(*m_ctx.dm.OrgADOQuery, QStringLiteral("OrgId")));
        });
    TKELDMainMDIForm &main = ctx.main;
    const auto type = FormParts::addValuesChooserRow(
        fields, 2, 0, page,
        ChooserBinding{tr("Call Type:"), call, QStringLiteral("TypeID"),
                    dm.ValuesListCallTypeDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Call Type values")},
        main.action(QStringLiteral("ValuesListCallType")), QStringLiteral("CallType"));
    const auto method = FormParts::addValuesChooserRow(
        fields, 3, 0, page,
        ChooserBinding{tr("Call Method:"), call, QStringLiteral("MethodID"),
                    dm.ValuesListMethodDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Call Method values")},
        main.action(QStringLiteral("ValuesListCallMethod")), QStringLiteral("Method"));
    DueDateDBDateTimePanel = EditorParts::addDueDateRow(fields, 4, page, call, ctx.parameters.DueDateDuration);
    const auto status = FormParts::addValuesChooserRow(
        fields, 5, 0, page,
        ChooserBinding{tr("Status:"), call, QStringLiteral("StatusID"),
                    dm.ValuesListStatusDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Status values")},
        main.action(QStringLiteral("ValuesListStatus")), QStringLiteral("Status"));
    PhoneExternalDBText = FormParts::addDisplayRow(fields, 6, 0, page, tr("Contact Phone:"),
                                                     call, QStringLiteral("PhoneExternal"));
    EmailDBText = FormParts::addDisplayRow(fields, 7, 0, page, tr("Email:"), call,
                                             QStringLiteral("Email"));
    OrgPhoneDBText = FormParts::addDisplayRow(fields, 8, 0, page, tr("Org Phone:"),
                                                dm.OrgDataSource, QStringLiteral("Phone"));
    InputDateDBText = FormParts::addDisplayRow(fields, 9, 0, page, tr("When Input:"), call,
                                                 QStringLiteral("InputDate"));
    ResolvedDateDBText = FormParts::addDisplayRow(fields, 10, 0, page, tr("When Resolved:"),
                                                    call, QStringLiteral("ResolvedDate"));
    const auto resolution = FormParts::addValuesChooserRow(
        fields, 11, 0, page,
        ChooserBinding{tr("Resolution Type:"), call, QStringLiteral("ResolutionID"),
                    dm.ValuesListResolutionTypeDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Resolution Type values")},
        main.action(QStringLiteral("ValuesListResolutionType")), QStringLiteral("Resolution"));
    fields->setColumnStretch(1, 1);
    // Row 12, after the last field, takes the spare height.
    fields->setRowStretch(12, 1);

    OwnerDBLookupCombo = owner.chooser;
    OwnerZoomButton = owner.button;
    ContactDBLookupCombo = contact.chooser;
    ContactZoomButton = contact.button;
    CallTypeDBLookupCombo = type.chooser;
    CallTypeValuesButton = type.button;
    MethodDBLookupCombo = method.chooser;
    MethodValuesButton = method.button;
    StatusDBLookupCombo = status.chooser;
    StatusValuesButton = status.button;
    ResolutionDBLookupCombo = resolution.chooser;
    ResolutionValuesButton = resolution.button;
    // The resolution is chosen when the call is closed, never here.
    ResolutionDBLookupCombo->setEnabled(false);
    ResolutionDBLookupCombo->setDataReadOnly(true);

    CloseCallButton = new QPushButton(tr("Clo&se Call"), this);
    CloseCallButton->setObjectName(QStringLiteral("CloseCallButton"));
    CloseCallButton->setAccessibleName(tr("Close Call"));
    connect(CloseCallButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { CloseCallButtonClick(); }); });

    auto *columns = new QHBoxLayout;
    // The notes take all the spare width, while the fields keep their natural width.
    columns->addWidget(NotesDBMemo, 1);
    columns->addLayout(fields);
    auto *details = new QVBoxLayout(CallDetailsPage);
    details->addLayout(columns, 1);
    details->addLayout(makeButtonRow(CloseCallButton));
    // At index 0, Call Details comes before any tab the base made.
    PageControl1->insertTab(0, CallDetailsPage, tr("Call Details"));

    // ---- "Actions"
    ActionsPage = new QWidget(PageControl1);
    ActionsPage->setObjectName(QStringLiteral("ActionsPage"));
    ActionsDBNavigator = new DBNavigator(ActionsPage);
    ActionsDBNavigator->setObjectName(QStringLiteral("ActionsDBNavigator"));
    ActionsDBNavigator->setDataSource(dm.ActionsByCallIDDataSource);
    // Only move and refresh buttons are shown; the navigator offers no insert, delete or post.
    ActionsDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Refresh);
    ActionsDBNavigator->setAccessibleName(tr("Actions navigator"));
    ZoomActionsButton = new QToolButton(ActionsPage);
    ZoomActionsButton->setObjectName(QStringLiteral("ZoomActionsButton"));
    FormParts::bindCommand(ZoomActionsButton, main.action(QStringLiteral("ActionsZoomView")),
                             tr("Zoom Actions"));
    ZoomActionsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionsDBGridPlus = new TDBGridPlus(ActionsPage);
    ActionsDBGridPlus->setObjectName(QStringLiteral("ActionsDBGridPlus"));
    ActionsDBGridPlus->setAccessibleName(tr("Actions"));
    ActionsDBGridPlus->setReadOnly(true);
    ActionsDBGridPlus->setDataSource(dm.ActionsByCallIDDataSource);
    // A date and time in full, as the dates show in this font, with the cell's margins.
    const int dateWidth =
        ActionsDBGridPlus->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16;
    // The Notes column is found by name in isNotesColumn, so reordering these columns needs no
    // other change.
    ActionsDBGridPlus->setColumns({
        GridColumn{QStringLiteral("ActionID"), QString(), 56, true, {}},
        GridColumn{QStringLiteral("ActionOwner"), QString(), 110, true, {}},
        GridColumn{QStringLiteral("ContactName"), QString(), 110, true, {}},
        GridColumn{kNotes, QString(), 220, true, {}},
        GridColumn{QStringLiteral("Method"), QString(), 80, true, {}},
        GridColumn{QStringLiteral("Status"), QString(), 70, true, {}},
        GridColumn{QStringLiteral("InputDate"), QString(), dateWidth, true, {}},
        GridColumn{QStringLiteral("DueDate"), QString(), dateWidth, true, {}},
        GridColumn{QStringLiteral("ResolvedDate"), QString(), dateWidth, true, {}},
    });
    ActionsDBGridPlus->setDefaultRowHeight(17);
    ActionsDBGridPlus->setRowSizingAllowed(true);
    QPalette cream = ActionsDBGridPlus->palette();
    cream.setColor(QPalette::Base, ControlColors::kCream);
    ActionsDBGridPlus->setPalette(cream);
    connect(ActionsDBGridPlus, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on a valid cell of the Notes column opens the notes of the current action.
        if (index.isValid() && isNotesColumn(index.column()))
            runGuarded([this] { showActionNotes(); });
    });
    // Enter on a Notes cell as well (eventFilter).
    ActionsDBGridPlus->installEventFilter(this);
    auto *actionsBar = new QHBoxLayout;
    actionsBar->addWidget(ActionsDBNavigator);
    actionsBar->addSpacing(12);
    actionsBar->addWidget(FormParts::titleLabel(tr("Actions"), ActionsPage));
    actionsBar->addStretch(1);
    actionsBar->addWidget(ZoomActionsButton);
    auto *actionsLayout = new QVBoxLayout(ActionsPage);
    actionsLayout->addLayout(actionsBar);
    actionsLayout->addWidget(ActionsDBGridPlus, 1);
    PageControl1->addTab(ActionsPage, tr("Actions"));
    // Made current after both tabs exist, so the window opens on Call Details rather than on
    // Actions.
    PageControl1->setCurrentWidget(CallDetailsPage);

    // ---- modes, rights
    setModeControls({CallRefDBEdit, OwnerDBLookupCombo, ContactDBLookupCombo,
                     CallTypeDBLookupCombo, MethodDBLookupCombo, StatusDBLookupCombo,
                     DueDateDBDateTimePanel},
                    NotesDBMemo, CallDetailsPage, CloseCallButton);
    // Only users at the administrators' rights level or above see the four values-list buttons.
    const bool administrator = ctx.session().RightsLevel >= kAdministrators;
    for (QToolButton *b : {CallTypeValuesButton, MethodValuesButton, StatusValuesButton,
                           ResolutionValuesButton})
        b->setVisible(administrator);

    // Every call the data module posts reaches this handler, and newCallPosted ignores it unless
    // this window is adding.
    connect(&ctx.dm, &TDataModule1::newCallPosted, this, [this](const QVariant &callKey) {
        SlotFailure::keep([&] { newCallPosted(callKey); });
    });

    setTabOrder(NotesDBMemo, OwnerDBLookupCombo);
    // Comes last, once every control exists.
    finishConstruction();
}

// The size is only a floor, so a larger layout still wins; for example, a 900 by 500 layout hint
// gives 900 by 560.
QSize TCallForm::sizeHint() const
{
    // Room for a few lines of notes beside the fields, and for the actions grid.
    return RecordEditorForm::sizeHint().expandedTo(QSize(860, 560));
}

TCallForm::~TCallForm() = default;

Dataset &TCallForm::calls() const { return *m_ctx.dm.CallsByOrgIDADOQuery; }
Dataset &TCallForm::actions() const { return *m_ctx.dm.ActionsByCallIDADOQuery; }

void TCallForm::prepareAddMode()
{
    Dataset &call = calls();
    // Add mode opens the fields for a new row only, never for an existing call.
    if (call.state() != Dataset::State::Insert) {
        prepareViewMode();
        return;
    }
    switchMode(true);
    const LoadedConstants &c = m_ctx.constants;
    // A constant of -1 means no default is configured.
    if (c.DefaultStatusID != -1)
        call.field(QStringLiteral("StatusID")).setValue(c.DefaultStatusID);
    if (c.DefaultCallTypeID != -1)
        call.field(QStringLiteral("TypeID")).setValue(c.DefaultCallTypeID);
    if (c.DefaultCallMethodID != -1)
        call.field(QStringLiteral("MethodID")).setValue(c.DefaultCallMethodID);
    // One whole-second time serves as InputDate, as TimeStamp and, later in createFirstAction, as
    // the first action's InputDate; m_callInputTime keeps it until then.
    m_callInputTime = stampInputTime();
    call.field(QStringLiteral("InputDate")).setValue(m_callInputTime);
    call.field(QStringLiteral("TimeStamp")).setValue(m_callInputTime);
}

void TCallForm::prepareViewMode()
{
    switchMode(false);
}

void TCallForm::DoneButtonClick()
{
    Dataset &call = calls();
    // The actions are passed as well, since this post may lead to the first action being created
    // through newCallPosted.
    FormParts::BusySaving busy{&call, &actions()};
    // The data module re-reads the calls and finds this one again; a new one gets its first
    // action through newCallPosted().
    if (call.isEditing())
        call.post();
    // Reached only if the post did not throw.
    close();
}

void TCallForm::newCallPosted(const QVariant &callKey)
{
    // Only a window that was adding reacts; in view mode a posted call changes nothing here.
    if (!isAdding())
        return;
    // The entry has ended: the saved call is shown like any other until "Calls" opens the
    // fields for the next one or the window closes.
    prepareViewMode();
    // View mode is set first, so the window has left add mode even if creating the action throws.
    if (m_ctx.parameters.AutoGenerateAction)
        createFirstAction(callKey);
}

void TCallForm::createFirstAction(const QVariant &callKey)
{
    Dataset &call = calls();
    Dataset &action = actions();
    // The new call is still the current row, just posted, whatever the list shows once it is
    // re-read; it is known by its key (its input time is shared by every call entered in the
    // same second).
    if (callKey.isNull() || call.isEmpty() ||
        call.field(QStringLiteral("CallID")).value().toLongLong() != callKey.toLongLong())
        return;
    // The actions follow the new call even while the displays are suspended.
    action.requery();
    // From here every path either posts the new row or cancels it.
    action.insert();
    try {
        auto copy = [&](const char *to, const char *from) {
            action.field(QLatin1String(to)).setValue(call.field(QLatin1String(from)).value());
        };
        // Each pair copies the call's value into the action's field of the same name, taken from
        // the call as it stands after its post.
        copy("CallID", "CallID");
        copy("OwnerID", "OwnerID");
        copy("OrgID", "OrgID");
        copy("ContactID", "ContactID");
        copy("MethodID", "MethodID");
        copy("DueDate", "DueDate");
        copy("StatusID", "StatusID");
        // The call's stamp, not a new one, matches the LastInputTime set when the call was
        // prepared; by that time the action is found after its post.
        action.field(QStringLiteral("InputDate")).setValue(m_callInputTime);
        action.field(QStringLiteral("InputBy")).setValue(m_ctx.session().UserName);
        copy("Notes", "Notes");
        action.post();   // the data module finds it again by LastInputTime
    } catch (...) {
        // The call is saved; its action is not. Nothing is left half-entered, and the window
        // shows the saved call rather than fields open on it.
        action.cancel();
        // The failure is thrown on after the cancel, so the caller still sees it.
        throw;
    }
}

void TCallForm::CancelButtonClick()
{
    Dataset &action = actions();
    // A new action open in the action editor is cancelled through that editor, so its own cancel
    // steps run too. If no TActionsForm is open, qobject_cast gives null and the step is skipped.
    if (action.state() == Dataset::State::Insert)
        if (auto *actionForm = qobject_cast<TActionsForm *>(m_ctx.main.ActionsForm.data()))
            actionForm->CancelButtonClick();
    // With AutoGenerateAction on, any action still being edited is dropped as well.
    if (m_ctx.parameters.AutoGenerateAction && action.isEditing())
        action.cancel();
    if (calls().isEditing())
        calls().cancel();
    close();
}

CallClosing TCallForm::closing() const
{
    // A new CallClosing is built for each use, over the calls, ADOQuery1 and the closed status ID.
    return CallClosing(calls(), *m_ctx.dm.ADOQuery1, m_ctx.constants.StatusClosedID);
}

void TCallForm::CloseCallButtonClick()
{
    Dataset &call = calls();
    // Only an existing call can be closed (editing it would start a new row on an empty list).
    if (!call.isActive() || call.isEmpty() || call.state() == Dataset::State::Insert)
        return;
    Prompter &prompter = Prompter::instance();
    // While the browser shows completed items the close is refused with a message, and the window
    // stays open.
    if (browserCompleted()) {
        prompter.message(tr("Uncheck \"Show Completed\" on main Calls Actions form\r\n"
                            "                          before closing calls"),
                         Prompter::Kind::Information);
        return;
    }
    // AllowCompleteCall decides both the question asked and whether open actions block the close.
    const bool allowComplete = m_ctx.parameters.AllowCompleteCall;
    const QString question =
        allowComplete ? tr("Close this call and any open Actions are you sure?\r\n"
                           "      You cannot undo this operation")
                      : tr("Close this call, are you sure?\r\nYou cannot undo this operation");
    // Declining leaves the window open and nothing changed.
    if (!prompter.confirm(question))
        return;
    // The browser lists only open actions while "Show Completed" is unticked; the rule looks at
    // the status as well, so the answer is right whatever the list holds.
    const bool openActions = closing().hasOpenActions(actions());
    // For example, a call with open actions and AllowCompleteCall off is refused; with it on, its
    // open actions close with it.
    if (openActions && !allowComplete) {
        prompter.message(tr("This Call has Actions Open\r\n You cannot close this call"),
                         Prompter::Kind::Information);
        return;
    }
    // An empty hook falls back to the resolution dialog.
    const int resolution = chooseResolution ? chooseResolution() : ChooseResolutionType();
    // The call and its open actions close together or not at all: a refused save of the call
    // (another workstation changed it meanwhile) leaves its actions open.
    closing().close(resolution, openActions, Clock::now());
    // Re-reads the actions once they may have closed with the call, so the grid shows their new
    // status.
    if (allowComplete)
        actions().requery();
    close();
}

int TCallForm::ChooseResolutionType()
{
    // The dialog is deleted when the method returns; ResTypeForm names it while it runs.
    const std::unique_ptr<TResTypeForm> form(new TResTypeForm(m_ctx.dm, this));
    ResTypeForm = form.get();
    form->exec();
    // The choice is read from the data module, not from the dialog object.
    return TResTypeForm::chosenValueID(m_ctx.dm);
}

bool TCallForm::isNotesColumn(int column) const
{
    // Bounds are checked first, so -1 (no current cell) or a column past the list is never Notes;
    // the name is compared without regard to case.
    const QList<GridColumn> shown = ActionsDBGridPlus->columns();
    return column >= 0 && column < shown.size() &&
           shown[column].fieldName.compare(kNotes, Qt::CaseInsensitive) == 0;
}

void TCallForm::showActionNotes()
{
    // Shows the notes of the action current in ActionsByCallIDDataSource.
    TMemoPopupForm::showNotes(this, *m_ctx.dm.ActionsByCallIDDataSource);
}

bool TCallForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a Notes cell opens the notes window, as a click does.
    if (watched == ActionsDBGridPlus && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter counts the same, since KeypadModifier is masked out; any other modifier,
        // for example Shift+Enter, lets the key pass on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            isNotesColumn(ActionsDBGridPlus->currentColumn())) {
            runGuarded([this] { showActionNotes(); });
            // Returning true consumes the key, so the grid does not also act on Enter.
            return true;
        }
    }
    // Every other event goes on to the base filter.
    return RecordEditorForm::eventFilter(watched, event);
}
