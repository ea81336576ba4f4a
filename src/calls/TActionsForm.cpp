/*
 * Builds the action editor on the shared ActionsByCallIDDataSource: a heading with the action's
 * number, its reference and its call's number, then an "Action Details" page of choosers,
 * read-only displays, the notes memo and the Close Action button. prepareAddMode fills a freshly
 * inserted row from constants, the current call and the session, while prepareViewMode only leaves
 * add mode. followActionOrganisation keeps the organisation list on the action's OrgID; it runs on
 * each record or dataset change and on an OrgID edit, which also empties the contact chooser. Done
 * posts any pending edit and closes. Close Action, after a confirmation, marks the current row
 * closed.
 */
#include "TActionsForm.h"

#include "CallsStatements.h"
#include "Clock.h"
#include "DBEdit.h"
#include "DBLookupCombo.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataSource.h"
#include "Dataset.h"
#include "EditorParts.h"
#include "Prompter.h"
#include "RunGuarded.h"
#include "SlotFailure.h"
#include "TDBDateTimePanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FormParts::ChooserBinding;

namespace {

constexpr int kAdministrators = 4;   // the rights level of "CallAdmins"

} // namespace

// The base gets the dataset, the field shown in the tool bar, the user-field category and its
// label query, the main window slots for this window (ActionsForm) and the other editor
// (CallForm), and the one command held disabled while this window is open.
TActionsForm::TActionsForm(const CallsContext &ctx, QWidget *parent)
    : RecordEditorForm(ctx,
                       {"ActionsForm", tr("Action"), ctx.dm.ActionsByCallIDDataSource,
                        QStringLiteral("ActionID"), CallsStatements::actionUserFieldCategory(),
                        "ValuesListActionUserADOQuery", &TKELDMainMDIForm::ActionsForm, &TKELDMainMDIForm::CallForm,
                        {QStringLiteral("CallsAddNew")}},
                       parent)
{
    TDataModule1 &dm = ctx.dm;
    DataSource *action = dm.ActionsByCallIDDataSource;
    ValuesListActionUserADOQuery = labelQuery();

    // ---- heading
    ActionIDDBText = new DBText(this);
    ActionIDDBText->setObjectName(QStringLiteral("ActionIDDBText"));
    ActionIDDBText->setDataSource(action);
    ActionIDDBText->setDataField(QStringLiteral("ActionID"));
    ActionRefDBEdit = new DBEdit(this);
    ActionRefDBEdit->setObjectName(QStringLiteral("ActionRefDBEdit"));
    ActionRefDBEdit->setDataSource(action);
    ActionRefDBEdit->setDataField(QStringLiteral("ActionRef"));
    CallIDDBText = new DBText(this);
    CallIDDBText->setObjectName(QStringLiteral("CallIDDBText"));
    // The call's number is read from the calls dataset rather than from the action row, so it
    // shows the call current in CallsByOrgIDDataSource.
    CallIDDBText->setDataSource(dm.CallsByOrgIDDataSource);
    CallIDDBText->setDataField(QStringLiteral("CallID"));
    for (DBText *display : {ActionIDDBText, CallIDDBText}) {
        display->setFrameShape(QFrame::StyledPanel);
        display->setMinimumWidth(60);
        display->setEnabled(false);
        FormParts::describeByValue(display);
    }
    auto *heading = new QHBoxLayout;
    heading->addWidget(FormParts::captionFor(ActionIDDBText, tr("ActionID:"), this));
    heading->addWidget(ActionIDDBText);
    heading->addSpacing(8);
    heading->addWidget(FormParts::captionFor(ActionRefDBEdit, tr("Action Reference:"), this));
    heading->addWidget(ActionRefDBEdit, 1);
    heading->addSpacing(8);
    heading->addWidget(FormParts::captionFor(CallIDDBText, tr("CallID:"), this));
    heading->addWidget(CallIDDBText);
    heading->addSpacing(8);
    heading->addWidget(FormParts::titleLabel(tr("Action"), this));
    // Index 1 places the heading after the first item of the base's main layout.
    mainLayout()->insertLayout(1, heading);

    // ---- "Action Details"
    ActionDetailsPage = new QWidget(PageControl1);
    ActionDetailsPage->setObjectName(QStringLiteral("ActionDetailsPage"));
    QWidget *page = ActionDetailsPage;
    auto *choosers = new QGridLayout;
    const auto owner = addOwnerRow(choosers, 0, page);
    const auto organisation = EditorParts::addZoomChooserRow(
        choosers, 1, 0, page,
        ChooserBinding{tr("Organisation:"), action, QStringLiteral("OrgName"),
                    dm.AllOrgsNameDataSource, QStringLiteral("OrgId"),
                    QStringLiteral("OrganizationName"),
                    tr("Show the organisation in Organisations and People")},
        QStringLiteral("Organisation"), [this] {
            // The organisation is found by the action's own OrgID, not the call's.
            EditorParts::zoomToOrganisation(
                m_ctx.main, EditorParts::currentKey(actions(), QStringLiteral("OrgID")));
        });
    const auto contact = EditorParts::addZoomChooserRow(
        choosers, 2, 0, page,
        ChooserBinding{tr("Contact:"), action, QStringLiteral("ContactID"),
                    dm.PersonNameByActionOrgIDDataSource, QStringLiteral("PersonID"),
                    QStringLiteral("Name"), tr("Show the contact in People")},
        QStringLiteral("Contact"), [this] {
            // Both the action's and the call's ContactID are passed, together with the OrgId
            // current in OrgADOQuery.
            EditorParts::zoomToContact(
                m_ctx.main,
                {EditorParts::currentKey(actions(), QStringLiteral("ContactID")),
                 EditorParts::currentKey(calls(), QStringLiteral("ContactID"))},
                EditorParts::currentKey(*m_ctx.dm.OrgADOQuery, QStringLiteral("OrgId")));
        });
    TKELDMainMDIForm &main = ctx.main;
    const auto method = FormParts::addValuesChooserRow(
        choosers, 3, 0, page,
        ChooserBinding{tr("Action Method:"), action, QStringLiteral("MethodID"),
                    dm.ValuesListMethodDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Call Method values")},
        main.action(QStringLiteral("ValuesListCallMethod")), QStringLiteral("Method"));
    // The due date row is given the configured DueDateDuration.
    DueDateDBDateTimePanel = EditorParts::addDueDateRow(choosers, 4, page, action, ctx.parameters.DueDateDuration);
    const auto status = FormParts::addValuesChooserRow(
        choosers, 5, 0, page,
        ChooserBinding{tr("Status:"), action, QStringLiteral("StatusID"),
                    dm.ValuesListStatusDataSource, QStringLiteral("ValueID"),
                    QStringLiteral("Description"), tr("Status values")},
        main.action(QStringLiteral("ValuesListStatus")), QStringLiteral("Status"));
    // Column 1, the choosers themselves, takes the spare width.
    choosers->setColumnStretch(1, 1);

    // The row helpers hand back chooser and button pairs. They are kept in the named members,
    // which the mode switch and the rights check below use.
    OwnerDBLookupCombo = owner.chooser;
    OwnerZoomButton = owner.button;
    OrganisationDBLookupCombo = organisation.chooser;
    OrganisationZoomButton = organisation.button;
    ContactDBLookupCombo = contact.chooser;
    ContactZoomButton = contact.button;
    MethodDBLookupCombo = method.chooser;
    MethodValuesButton = method.button;
    StatusDBLookupCombo = status.chooser;
    StatusValuesButton = status.button;

    auto *displays = new QGridLayout;
    PhoneExternalDBText = FormParts::addDisplayRow(displays, 0, 0, page, tr("Phone:"), action,
                                                     QStringLiteral("PhoneExternal"));
    EmailDBText = FormParts::addDisplayRow(displays, 1, 0, page, tr("Email:"), action,
                                             QStringLiteral("Email"));
    // Room for an address as people have them, not the start of one.
    EmailDBText->setMinimumWidth(EmailDBText->fontMetrics().horizontalAdvance(
        QStringLiteral("firstname.lastname@organisation-name.example")));
    OrgPhoneDBText = FormParts::addDisplayRow(displays, 2, 0, page, tr("Org Phone:"), action,
                                                QStringLiteral("OrgPhoneLookUp"));
    InputDateDBText = FormParts::addDisplayRow(displays, 3, 0, page, tr("When Input:"), action,
                                                 QStringLiteral("InputDate"));
    ResolvedDateDBText = FormParts::addDisplayRow(displays, 4, 0, page, tr("When Resolved:"),
                                                    action, QStringLiteral("ResolvedDate"));
    InputByDBText = FormParts::addDisplayRow(displays, 5, 0, page, tr("Input By:"), action,
                                               QStringLiteral("InputBy"));
    displays->setColumnStretch(1, 1);
    // Row 6, below the last display, takes the spare height, so the displays stay at the top.
    displays->setRowStretch(6, 1);

    NotesDBMemo = new DBMemo(page);
    NotesDBMemo->setObjectName(QStringLiteral("NotesDBMemo"));
    NotesDBMemo->setDataSource(action);
    NotesDBMemo->setDataField(QStringLiteral("Notes"));
    NotesDBMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotesDBMemo->setFixedHeight(120);


    CloseActionButton = new QPushButton(tr("Clo&se Action"), this);
    CloseActionButton->setObjectName(QStringLiteral("CloseActionButton"));
    CloseActionButton->setAccessibleName(tr("Close Action"));
    connect(CloseActionButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { CloseActionButtonClick(); }); });

    auto *columns = new QHBoxLayout;
    // The choosers get three parts of the width for the displays' two.
    columns->addLayout(choosers, 3);
    columns->addSpacing(12);
    columns->addLayout(displays, 2);
    auto *details = new QVBoxLayout(ActionDetailsPage);
    details->addLayout(columns);
    details->addWidget(NotesDBMemo);
    details->addLayout(makeButtonRow(CloseActionButton));
    // At index 0, Action Details comes before any tab the base made; it is made current, so the
    // window opens on it.
    PageControl1->insertTab(0, ActionDetailsPage, tr("Action Details"));
    PageControl1->setCurrentWidget(ActionDetailsPage);

    // ---- modes, rights, the contact list
    setModeControls({ActionRefDBEdit, OwnerDBLookupCombo, OrganisationDBLookupCombo,
                     MethodDBLookupCombo, ContactDBLookupCombo, StatusDBLookupCombo,
                     DueDateDBDateTimePanel},
                    NotesDBMemo, ActionDetailsPage, CloseActionButton);
    // Only users at the administrators' rights level or above see the buttons that open the Method
    // and Status values lists.
    const bool administrator = ctx.session().RightsLevel >= kAdministrators;
    MethodValuesButton->setVisible(administrator);
    StatusValuesButton->setVisible(administrator);

    // Finding the organisation may read; a failure goes on from whatever moved the actions.
    const auto follow = [this] { SlotFailure::keep([this] { followActionOrganisation(); }); };
    connect(action, &DataSource::recordChanged, this, follow);
    connect(action, &DataSource::dataSetChanged, this, follow);
    // Called once now, so the list matches the action that is already current when the window
    // opens.
    followActionOrganisation();
    // Another organisation chosen for the action: the contact chooser lists its people and
    // shows no contact until one is chosen (the action's ContactID stays as it is till then).
    action->dataset()->listen(&Dataset::afterFieldChange, this, [this](Field &f) {
        // Only an OrgID change matters, and the name is compared without regard to case.
        if (f.name().compare(QLatin1String("OrgID"), Qt::CaseInsensitive) != 0)
            return;
        followActionOrganisation();
        resetContactChooser();
    });
    // Cancelling a new or changed action lands on the last action.
    action->dataset()->listen(&Dataset::afterCancel, this, [](Dataset &d) {
        // On an empty list there is no row to move to, so the position is left as it is.
        if (!d.isEmpty())
            d.last();
    });

    // The notes come first from the keyboard, then the choosers in their order.
    setTabOrder(NotesDBMemo, OwnerDBLookupCombo);
    // Must come after every control exists, since it sets keys, labels, position and first focus
    // across them.
    finishConstruction();
    // The size is at least 720 by 470, or larger if the layout asks for more, and stays fixed;
    // event() below removes the sizing border to match.
    setFixedSize(sizeHint().expandedTo(QSize(720, 470)));
}

TActionsForm::~TActionsForm() = default;

// Both queries are dereferenced on every call, so the data module must hold them for as long as
// the window lives.
Dataset &TActionsForm::actions() const { return *m_ctx.dm.ActionsByCallIDADOQuery; }
Dataset &TActionsForm::calls() const { return *m_ctx.dm.CallsByOrgIDADOQuery; }

bool TActionsForm::event(QEvent *event)
{
    // Inside the main window's frame: no sizing border and nothing to maximise.
    if (event->type() == QEvent::ParentChange) {
        // Only an MDI frame as the new parent gets these flags; any other parent is left alone.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    }
    return RecordEditorForm::event(event);
}

void TActionsForm::prepareAddMode()
{
    Dataset &action = actions();
    // Add mode opens the fields for a new row only, never for an existing action.
    if (action.state() != Dataset::State::Insert) {
        prepareViewMode();
        return;
    }
    switchMode(true);
    const LoadedConstants &c = m_ctx.constants;
    // A constant of -1 means no default is configured, and the field keeps what the insert gave
    // it.
    if (c.DefaultStatusID != -1)
        action.field(QStringLiteral("StatusID")).setValue(c.DefaultStatusID);
    if (c.DefaultCallMethodID != -1)
        action.field(QStringLiteral("MethodID")).setValue(c.DefaultCallMethodID);
    const Dataset &call = calls();
    auto fromCall = [&](const char *name) {
        // Copies the call's field of the same name; for example, fromCall("OwnerID") puts the
        // current call's OwnerID into the action's OwnerID.
        action.field(QLatin1String(name)).setValue(EditorParts::currentKey(call, QLatin1String(name)));
    };
    fromCall("OwnerID");
    action.field(QStringLiteral("InputBy")).setValue(m_ctx.session().UserName);
    // The same whole-second time becomes the data module's LastInputTime, by which the row is
    // found again after its post.
    action.field(QStringLiteral("InputDate")).setValue(stampInputTime());
    // A new OrgID empties the contact chooser; the call's contact then shows in it.
    fromCall("OrgID");
    fromCall("CallID");
    // ContactID must follow OrgID: the other way round, the OrgID listener would empty the chooser
    // after the contact was set.
    fromCall("ContactID");
    // Brings the organisation list to the new action's OrgID.
    followActionOrganisation();
}

void TActionsForm::prepareViewMode()
{
    switchMode(false);
}

void TActionsForm::DoneButtonClick()
{
    Dataset &action = actions();
    FormParts::BusySaving busy{&action};
    if (action.isEditing())
        action.post();   // the data module re-reads the actions and finds this one again
    // If post throws, the window is not closed; otherwise it closes whether or not anything was
    // posted.
    close();
}

void TActionsForm::CloseActionButtonClick()
{
    Dataset &action = actions();
    // Only an existing action can be closed (editing it would start a new row on an empty list).
    if (!action.isActive() || action.isEmpty() || action.state() == Dataset::State::Insert)
        return;
    Prompter &prompter = Prompter::instance();
    // While the browser shows completed items the close is refused with a message, and the window
    // stays open.
    if (browserCompleted()) {
        prompter.message(tr("Uncheck \"Show Completed\" on main Calls Actions form\r\n"
                            "                          before closing Actions"),
                         Prompter::Kind::Information);
        return;
    }
    if (prompter.confirm(tr("Close this Action are you sure?\r\nYou cannot undo this operation"))) {
        // The configured closed status and the current time go in through one edit and one post.
        action.edit();
        action.field(QStringLiteral("StatusID")).setValue(m_ctx.constants.StatusClosedID);
        action.field(QStringLiteral("ResolvedDate")).setValue(Clock::now());
        action.post();
    }
    // The window closes after the question whether or not the user confirmed.
    close();
}

void TActionsForm::resetContactChooser()
{
    // Signals are blocked, so the chooser shows no item (index -1) without announcing a change.
    const QSignalBlocker quiet(ContactDBLookupCombo);
    ContactDBLookupCombo->setCurrentIndex(-1);
}

void TActionsForm::followActionOrganisation()
{
    Dataset &orgs = *m_ctx.dm.AllOrgsNameADOQuery;
    const QVariant org = EditorParts::currentKey(actions(), QStringLiteral("OrgID"));
    // Nothing to follow when the action has no organisation or the list is not open; a list being
    // edited is left where it is.
    if (org.isNull() || !orgs.isActive() || orgs.isEditing())
        return;
    const QVariant shown = EditorParts::currentKey(orgs, QStringLiteral("OrgId"));
    // The list is moved only when it sits elsewhere or on no key, with keys compared as integers.
    // For example, with an action OrgID of 12, a list on 12 is left alone, while a list on 7
    // locates 12.
    if (shown.isNull() || shown.toInt() != org.toInt())
        orgs.locate(QStringLiteral("OrgId"), org);
}
