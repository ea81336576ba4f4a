/*
 * Builds the "Calls and Actions" window: an organisation bar above a vertical splitter, with a
 * calls grid over an actions grid, all bound to datasets of the shared data module. The "Show
 * Completed" and "All Orgs" boxes drive two steps. RebuildLists rewrites and reopens the calls and
 * actions statements, and holdAddCommands disables the main window's add commands unless the lists
 * show the open calls of one organisation. Scroll listeners on the organisation, calls and actions
 * datasets keep the three position labels current. With "All Orgs" ticked, moving to a call also
 * moves to its organisation. The constructor builds every widget before FormCreate, which reads
 * the boxes, opens the lists and refreshes the labels.
 */
#include "TCallsActionsForm.h"

#include "BandedGrid.h"
#include "BusyCursor.h"
#include "CallsStatements.h"
#include "ControlErrors.h"
#include "Dataset.h"
#include "DataSource.h"
#include "DBNavigator.h"
#include "DBText.h"
#include "Prompter.h"
#include "RecordPosition.h"
#include "RecordKeys.h"
#include "RecordPositionIndicator.h"
#include "RunGuarded.h"
#include "TMemoPopupForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A bold heading; each bar ends with one, just before its commands.
QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The bands of the two grids: the urgency mark, the notes, who, what and when.
GridBand urgencyBand(const QString &column)
{
    // A single fixed column, 34 wide, named after the grid's urgency column; setUpGrid finds this
    // band by that name to paint and label the urgency of each row.
    GridBand band;
    band.accessibleName = QCoreApplication::translate("TCallsActionsForm", "Urgency");
    band.width = 34;
    band.fixed = true;
    band.lines[0] = {BandColumn{column, QString(), QString(), 34, false}};
    return band;
}

// Both grids get the same five bands; only the id, organisation name and owner fields differ. Each
// band has up to two stacked lines, and each line's widths add up to its band's width: for
// example, Org has 60 + 190 = 250 on the first line and 125 + 125 = 250 on the second, and Date
// has 143 + 143 = 286 above a single 286-wide column.
QList<GridBand> gridBands(const QString &urgencyColumn, const QString &recordBand,
                          const QString &idField, const QString &orgNameField,
                          const QString &ownerField)
{
    auto tr = [](const char *text) {
        return QCoreApplication::translate("TCallsActionsForm", text);
    };
    using C = BandColumn;
    C id = C::field(idField, 60);
    id.identifier = true;

    // The notes band is captioned with the record kind, "Call" or "Action", rather than "Notes".
    GridBand notes{recordBand, {}, 170, false, {}};
    notes.lines[0] = {C::field(QStringLiteral("Notes"), 170)};

    GridBand org{tr("Org"), {}, 250, false, {}};
    org.lines[0] = {id, C::field(orgNameField, 190, tr("Org Name"))};
    org.lines[1] = {C::field(ownerField, 125), C::field(QStringLiteral("ContactName"), 125)};

    GridBand info{tr("Info"), {}, 160, false, {}};
    info.lines[0] = {C::field(QStringLiteral("Method"), 80),
                     C::field(QStringLiteral("Status"), 80)};
    info.lines[1] = {C::field(QStringLiteral("PhoneExternal"), 160, tr("Contact Phone"))};

    GridBand date{tr("Date"), {}, 286, false, {}};
    date.lines[0] = {C::field(QStringLiteral("InputDate"), 143, tr("When Input")),
                     C::field(QStringLiteral("DueDate"), 143, tr("When Due"))};
    date.lines[1] = {C::field(QStringLiteral("ResolvedDate"), 286, tr("When Resolved"))};

    return {urgencyBand(urgencyColumn), notes, org, info, date};
}

} // namespace

// These names tie the urgency band built in gridBands to the lookup of it in setUpGrid, so both
// places must use the same constant.
const QString TCallsActionsForm::kCallsUrgencyColumn = QStringLiteral("CallsUrgencydxDBGridColumn");
const QString TCallsActionsForm::kActionsUrgencyColumn =
    QStringLiteral("ActionsUrgencydxDBGridColumn");

// Each urgency helper is built over the dataset of its own grid, the shared urgency table and the
// closed status id, before any widget exists. The splitter takes the calls part first, so calls
// sit above actions. FormCreate runs last, because it reads the boxes and the position labels
// created here.
TCallsActionsForm::TCallsActionsForm(const CallsContext &ctx, QWidget *parent)
    : QWidget(parent),
      m_ctx(ctx),
      m_callsUrgency(*ctx.dm.CallsByOrgIDADOQuery, *ctx.dm.UrgencyADOTable,
                     ctx.constants.StatusClosedID),
      m_actionsUrgency(*ctx.dm.ActionsByCallIDADOQuery, *ctx.dm.UrgencyADOTable,
                       ctx.constants.StatusClosedID)
{
    setObjectName(QStringLiteral("CallsActionsForm"));
    setWindowTitle(tr("Calls and Actions"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    createOrgBar(layout);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    auto *callsPart = new QWidget(Splitter1);
    auto *actionsPart = new QWidget(Splitter1);
    createCallsPart(callsPart);
    createActionsPart(actionsPart);
    layout->addWidget(Splitter1, 1);
    ControlErrors::showThroughPrompter(this);

    createKeys();
    resize(sizeHint());
    FormCreate();
}

QSize TCallsActionsForm::sizeHint() const
{
    // Room for the bands side by side and a handful of calls and actions.
    const QFontMetrics metrics = fontMetrics();
    // Width is the larger of 980 and 120 average characters; height is the larger of 600 and 36
    // lines. For example, an average character width of 9 gives max(980, 1080) = 1080, and a line
    // height of 16 gives max(600, 576) = 600.
    return {qMax(980, 120 * metrics.averageCharWidth()), qMax(600, 36 * metrics.height())};
}

TCallsActionsForm::~TCallsActionsForm() = default;

// ---- layout ---------------------------------------------------------------------------------

QToolButton *TCallsActionsForm::commandButton(const char *command, const char *objectName)
{
    // The button mirrors the main window's command of that name. If there is no such command, the
    // button is returned with no action, text or icon.
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (QAction *action = m_ctx.main.action(QLatin1String(command))) {
        button->setDefaultAction(action);
        // A command hidden for an archive takes its button with it.
        button->setVisible(action->isVisible());
        // The button is hidden or shown again each time the command reports a change, not only at
        // creation.
        connect(action, &QAction::changed, button,
                [button, action] { button->setVisible(action->isVisible()); });
    }
    return button;
}

RecordPositionIndicator *TCallsActionsForm::positionLabel(const char *objectName,
                                                          DataSource *source,
                                                          const QString &description)
{
    // It follows its rows by itself, state changes included: "Adding" goes when a new row is
    // dropped as much as when it is saved.
    auto *label = new RecordPositionIndicator(source, this);
    label->setObjectName(QLatin1String(objectName));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Wide enough for six digits on each side of the slash, so the label does not jump as the
    // numbers grow.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000000/000000")));
    // The label's text is the position itself; this says what it is the position of.
    label->setAccessibleDescription(description);
    return label;
}

void TCallsActionsForm::createOrgBar(QBoxLayout *into)
{
    OrgDBNavigator = new DBNavigator(this);
    OrgDBNavigator->setObjectName(QStringLiteral("OrgDBNavigator"));
    OrgDBNavigator->setAccessibleName(tr("Organisations"));
    OrgDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons);
    OrgDBNavigator->setDataSource(m_ctx.dm.OrgDataSource);

    RefreshAllButton = commandButton("RefreshAll", "RefreshAllButton");

    AutoWidthCheckBox = new QCheckBox(tr("A&uto Width"), this);
    AutoWidthCheckBox->setObjectName(QStringLiteral("AutoWidthCheckBox"));
    AutoWidthCheckBox->setChecked(true);

    OrganizationNameDBText = new DBText(this);
    OrganizationNameDBText->setObjectName(QStringLiteral("OrganizationNameDBText"));
    OrganizationNameDBText->setDataSource(m_ctx.dm.OrgDataSource);
    OrganizationNameDBText->setDataField(QStringLiteral("OrganizationName"));
    // A label's accessible name is what a screen reader reads out: here the name shown.
    OrganizationNameDBText->setAccessibleName(QString());
    OrganizationNameDBText->setAccessibleDescription(tr("Organisation Name"));
    OrganizationNameDBText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    OrganizationNameDBText->setMinimumWidth(180);

    FindOrgButton = new QToolButton(this);
    FindOrgButton->setObjectName(QStringLiteral("FindOrgButton"));
    FindOrgButton->setAutoRaise(true);
    const QString findHint = tr("Find Org by Name (Ctrl-F)");
    FindOrgButton->setToolTip(findHint);
    FindOrgButton->setAccessibleName(findHint);
    // The icon is borrowed from the main window's "Find1" command when that command exists and has
    // one; otherwise the button shows plain text.
    if (QAction *find = m_ctx.main.action(QStringLiteral("Find1")); find && !find->icon().isNull())
        FindOrgButton->setIcon(find->icon());
    else
        FindOrgButton->setText(tr("Find"));
    connect(FindOrgButton, &QToolButton::clicked, this,
            [this] { runGuarded([this] { FindOrg(); }); });

    OrgPositionLabel = positionLabel("OrgPositionLabel", m_ctx.dm.OrgDataSource,
                                     tr("Organisation position"));

    CloseButton = new QToolButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoRaise(true);
    CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    CloseButton->setToolTip(tr("Close"));
    CloseButton->setAccessibleName(tr("Close"));
    connect(CloseButton, &QToolButton::clicked, this, [this] { runGuarded([this] { close(); }); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(OrgDBNavigator);
    bar->addWidget(RefreshAllButton);
    bar->addWidget(AutoWidthCheckBox);
    bar->addWidget(OrganizationNameDBText, 1);
    bar->addWidget(FindOrgButton);
    bar->addWidget(OrgPositionLabel);
    bar->addWidget(title(tr("Orgs"), this));
    bar->addWidget(CloseButton);
    into->addLayout(bar);
}

void TCallsActionsForm::createCallsPart(QWidget *into)
{
    CallsDBNavigator = new DBNavigator(this);
    CallsDBNavigator->setObjectName(QStringLiteral("CallsDBNavigator"));
    CallsDBNavigator->setAccessibleName(tr("Calls"));
    CallsDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons);
    CallsDBNavigator->setDataSource(m_ctx.dm.CallsByOrgIDDataSource);

    CallsPositionLabel = positionLabel("CallsPositionLabel", m_ctx.dm.CallsByOrgIDDataSource,
                                       tr("Calls position"));
    FindCallByCallIDButton = commandButton("FindCallByCallID", "FindCallByCallIDButton");

    ShowCompletedCheckBox = new QCheckBox(tr("Show Completed"), this);
    ShowCompletedCheckBox->setObjectName(QStringLiteral("ShowCompletedCheckBox"));
    AllOrgsCheckBox = new QCheckBox(tr("All Orgs"), this);
    AllOrgsCheckBox->setObjectName(QStringLiteral("AllOrgsCheckBox"));
    // Both boxes lead to the same rebuild. QCheckBox emits toggled only on a real change, so
    // setting a box to its current value rebuilds nothing.
    for (QCheckBox *box : {ShowCompletedCheckBox, AllOrgsCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { runGuarded([this] { boxesChanged(); }); });

    CallsZoomViewButton = commandButton("CallsZoomView", "CallsZoomViewButton");
    CallsAddNewButton = commandButton("CallsAddNew", "CallsAddNewButton");

    CallsdxDBGrid = new BandedGrid(this);
    CallsdxDBGrid->setObjectName(QStringLiteral("CallsdxDBGrid"));
    CallsdxDBGrid->setAccessibleName(tr("Calls"));
    setUpGrid(CallsdxDBGrid, m_ctx.dm.CallsByOrgIDDataSource,
              gridBands(kCallsUrgencyColumn, tr("Call"), QStringLiteral("CallID"),
                        QStringLiteral("OrganizationNameLookUp"), QStringLiteral("CallOwner")),
              kCallsUrgencyColumn, m_callsUrgency);

    auto *bar = new QHBoxLayout;
    bar->addWidget(CallsDBNavigator);
    bar->addWidget(CallsPositionLabel);
    bar->addWidget(FindCallByCallIDButton);
    bar->addWidget(ShowCompletedCheckBox);
    bar->addWidget(AllOrgsCheckBox);
    bar->addStretch(1);
    bar->addWidget(title(tr("Calls"), this));
    bar->addWidget(CallsZoomViewButton);
    bar->addWidget(CallsAddNewButton);

    auto *part = new QVBoxLayout(into);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(2);
    part->addLayout(bar);
    part->addWidget(CallsdxDBGrid, 1);
}

void TCallsActionsForm::createActionsPart(QWidget *into)
{
    ActionsDBNavigator = new DBNavigator(this);
    ActionsDBNavigator->setObjectName(QStringLiteral("ActionsDBNavigator"));
    ActionsDBNavigator->setAccessibleName(tr("Actions"));
    ActionsDBNavigator->setVisibleButtons(DBNavigator::kMoveButtons);
    ActionsDBNavigator->setDataSource(m_ctx.dm.ActionsByCallIDDataSource);

    ActionsPositionLabel = positionLabel("ActionsPositionLabel", m_ctx.dm.ActionsByCallIDDataSource,
                                         tr("Actions position"));
    ActionsZoomViewButton = commandButton("ActionsZoomView", "ActionsZoomViewButton");
    ActionsAddNewButton = commandButton("ActionsAddNew", "ActionsAddNewButton");

    ActionsdxDBGrid = new BandedGrid(this);
    ActionsdxDBGrid->setObjectName(QStringLiteral("ActionsdxDBGrid"));
    ActionsdxDBGrid->setAccessibleName(tr("Actions"));
    setUpGrid(ActionsdxDBGrid, m_ctx.dm.ActionsByCallIDDataSource,
              gridBands(kActionsUrgencyColumn, tr("Action"), QStringLiteral("ActionID"),
                        QStringLiteral("OrgName"), QStringLiteral("ActionOwner")),
              kActionsUrgencyColumn, m_actionsUrgency);

    auto *bar = new QHBoxLayout;
    bar->addWidget(ActionsDBNavigator);
    bar->addWidget(ActionsPositionLabel);
    bar->addStretch(1);
    bar->addWidget(title(tr("Actions"), this));
    bar->addWidget(ActionsZoomViewButton);
    bar->addWidget(ActionsAddNewButton);

    auto *part = new QVBoxLayout(into);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(2);
    part->addLayout(bar);
    part->addWidget(ActionsdxDBGrid, 1);
}

// The urgency helper is captured by reference; this works because it is a member of this form and
// lives as long as the grid. The painting hook draws only the cell whose column equals the urgency
// band's index, and the unbound text supplies that cell's text for each row. Clicking the "Notes"
// heading, or asking for a menu on a Notes cell, opens the notes of the current row. The Auto
// Width box drives each grid it was set up with.
void TCallsActionsForm::setUpGrid(BandedGrid *grid, DataSource *source,
                                  const QList<GridBand> &bands, const QString &urgencyColumn,
                                  const UrgencyColumn &urgency)
{
    grid->setBands(bands);
    grid->setDataSource(source);
    grid->setAutoWidth(AutoWidthCheckBox->isChecked());
    const int urgencyBand = grid->bandOf(urgencyColumn);
    grid->DrawColumnCell = [&urgency, urgencyBand](QPainter &painter, const QRect &rect,
                                                   int column, const QModelIndex &index,
                                                   QStyle::State) {
        if (column == urgencyBand)
            urgency.paint(painter, rect, index.row());
    };
    grid->setUnboundText(
        [&urgency](int row, const BandColumn &) { return urgency.cellAt(row).text; });
    auto notes = [this, grid](const QString &column) {
        if (column == QLatin1String("Notes"))
            runGuarded([this, grid] { showNotes(*grid); });
    };
    connect(grid, &BandedGrid::headingClicked, this, notes);
    connect(grid, &BandedGrid::cellMenuRequested, this, notes);
    connect(AutoWidthCheckBox, &QCheckBox::toggled, grid, &BandedGrid::setAutoWidth);
}

void TCallsActionsForm::createKeys()
{
    // Ctrl+F finds an organisation; Ctrl with the keys that carry "<" and ">" moves to the prior
    // and next organisation, with Shift too to the first and last.
    RecordKeys::Actions keys;
    keys.find = [this] { runGuarded([this] { FindOrg(); }); };
    keys.move = [this](DBNavigator::Button button) {
        runGuarded([this, button] { OrgDBNavigator->doAction(button); });
    };
    RecordKeys::install(this, keys);
}

void TCallsActionsForm::FormCreate()
{
    TDataModule1 &dm = m_ctx.dm;
    // The organisation listener refreshes all three labels, because the calls and actions lists
    // move with the organisation.
    dm.OrgADOQuery->listen(&Dataset::afterScroll, this, [this](Dataset &) { refreshOrgPositions(); });
    // A calls scroll may first move the organisation (with All Orgs ticked) before its own label
    // is refreshed.
    dm.CallsByOrgIDADOQuery->listen(&Dataset::afterScroll, this, [this](Dataset &calls) {
        followCallOrganisation(calls);
        refreshCallsPosition();
    });
    dm.ActionsByCallIDADOQuery->listen(&Dataset::afterScroll, this,
                                       [this](Dataset &) { refreshActionsPosition(); });
    // The lists are built here for the boxes as they start, unticked. The setChecked below
    // rebuilds them again only for an archive, because only then does the box actually change.
    runGuarded([this] { RebuildLists(); });
    refreshOrgPositions();
    applyInvertGrids(m_ctx.main.InvertGrids());
    connect(&m_ctx.main, &TKELDMainMDIForm::invertGridsChanged, this,
            &TCallsActionsForm::applyInvertGrids);
    // The add commands are held or released to match the boxes before the archive setting can tick
    // Show Completed, which holds them again through boxesChanged.
    holdAddCommands();
    // An archive is looked at whole: completed calls too (which rebuilds the lists).
    ShowCompletedCheckBox->setChecked(m_ctx.archive());
}

bool TCallsActionsForm::showCompleted() const
{
    return ShowCompletedCheckBox->isChecked();
}

bool TCallsActionsForm::allOrgs() const
{
    return AllOrgsCheckBox->isChecked();
}

void TCallsActionsForm::setShowCompleted(bool show)
{
    ShowCompletedCheckBox->setChecked(show);
}

void TCallsActionsForm::setAllOrgs(bool all)
{
    AllOrgsCheckBox->setChecked(all);
}

void TCallsActionsForm::boxesChanged()
{
    // The commands are settled first, then the lists are rebuilt, then the labels are refreshed so
    // they describe the new rows.
    holdAddCommands();
    RebuildLists();
    refreshOrgPositions();
}

void TCallsActionsForm::holdAddCommands()
{
    // New calls and actions only while the lists show the open calls of one organisation.
    const bool hold = showCompleted() || allOrgs();
    // Commands the main window lacks are skipped. Holding and releasing are done in this form's
    // name, so another holder's hold is left alone.
    for (const char *name : {"CallsAddNew", "ActionsAddNew"}) {
        QAction *command = m_ctx.main.action(QLatin1String(name));
        if (!command)
            continue;
        if (hold)
            m_ctx.main.holdDisabled(command, this);
        else
            m_ctx.main.releaseDisabled(command, this);
    }
}

void TCallsActionsForm::RebuildLists()
{
    // The busy cursor covers the whole close, rewrite and reopen of both datasets.
    BusyCursor busy;
    TDataModule1 &dm = m_ctx.dm;
    const int closed = m_ctx.constants.StatusClosedID;

    Dataset &calls = *dm.CallsByOrgIDADOQuery;
    Dataset &actions = *dm.ActionsByCallIDADOQuery;
    // The actions go first, so that the calls closing and opening again do not re-run the
    // actions' old statement on the way.
    actions.close();
    calls.close();
    // Old parameters are cleared before the new statement, so no OrgID is left over when switching
    // to All Orgs; OrgID is added back only for a single organisation.
    calls.clearParams();
    calls.setSql(CallsStatements::callsList(showCompleted(), allOrgs(), closed));
    // All organisations: no parameter and no master. One: the calls follow the organisation.
    dm.linkCallsToOrganisations(!allOrgs());
    if (!allOrgs())
        calls.addParam(QStringLiteral("OrgID"), FieldType::Integer);
    calls.open();

    // The actions always take the CallID parameter, whatever the boxes say; only their completed
    // filter changes.
    actions.clearParams();
    actions.setSql(CallsStatements::actionsList(showCompleted(), closed));
    actions.addParam(QStringLiteral("CallID"), FieldType::Integer);
    actions.open();
}

// The calls field is "OrgID" and the organisation field is "OrgId", and both spellings are looked
// up as written. The organisation is located only when the call has one and it differs from the
// current organisation. For example, a call of organisation 7 while 3 is current locates 7, while
// a call of 7 with 7 already current does nothing, so there is no extra organisation scroll.
void TCallsActionsForm::followCallOrganisation(const Dataset &calls)
{
    // With "All Orgs" ticked the calls list spans organisations: the current organisation
    // follows the current call.
    Dataset &orgs = *m_ctx.dm.OrgADOQuery;
    if (!allOrgs() || !orgs.isActive() || calls.isEmpty())
        return;
    const Field *orgField = calls.findField(QStringLiteral("OrgID"));
    const QVariant orgOfCall = orgField ? orgField->value() : QVariant();
    const Field *current = orgs.findField(QStringLiteral("OrgId"));
    // An empty organisation list counts as no current organisation, so any call with an
    // organisation triggers the locate.
    const QVariant currentOrg = current && !orgs.isEmpty() ? current->value() : QVariant();
    if (!orgOfCall.isNull() && (currentOrg.isNull() || currentOrg.toInt() != orgOfCall.toInt()))
        orgs.locate(QStringLiteral("OrgId"), orgOfCall);
}

void TCallsActionsForm::refreshOrgPositions()
{
    OrgPositionLabel->refresh();
    refreshCallsPosition();
    refreshActionsPosition();
}

void TCallsActionsForm::refreshCallsPosition()
{
    CallsPositionLabel->refresh();
}

void TCallsActionsForm::refreshActionsPosition()
{
    ActionsPositionLabel->refresh();
}

void TCallsActionsForm::applyInvertGrids(bool invert)
{
    CallsdxDBGrid->setInvertSelection(invert);
    ActionsdxDBGrid->setInvertSelection(invert);
}

// Unticking All Orgs first rebuilds the lists through toggled, so the calls follow the
// organisation that is found. If the main window has no find routine, only that untick happens.
void TCallsActionsForm::FindOrg()
{
    if (allOrgs())
        AllOrgsCheckBox->setChecked(false);
    if (m_ctx.main.findInDataSource)
        m_ctx.main.findInDataSource(this, *m_ctx.dm.OrgDataSource);
}

// Nothing is shown for a grid with no source, or a closed or empty dataset, so the popup always
// has a current row.
void TCallsActionsForm::showNotes(BandedGrid &grid)
{
    DataSource *source = grid.dataSource();
    const Dataset *rows = source ? source->dataset() : nullptr;
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    TMemoPopupForm::showNotes(this, *source);
}

void TCallsActionsForm::closeEvent(QCloseEvent *event)
{
    // A call or an action being edited needs the lists: the window only gets out of the way.
    if (m_ctx.main.CallForm || m_ctx.main.ActionsForm) {
        event->ignore();
        // Inside an MDI area it is the frame that gets minimised; a bare widget is minimised
        // itself.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->showMinimized();
        else
            showMinimized();
        return;
    }
    event->accept();
}

void TCallsActionsForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows caused by the window system, such as restoring, keep whatever split the user left.
    if (event->spontaneous())
        return;
    // The calls take the upper half of the window.
    if (QLayout *l = layout())
        l->activate();
    const int handle = Splitter1->handleWidth();
    // Upper ends at the window's middle, and the lower part gets the rest less the handle; each is
    // at least 1. For example, a window 600 high with the splitter at y 30, 566 high, and a 5-wide
    // handle gives upper 300 − 30 = 270 and lower 566 − 270 − 5 = 291.
    const int upper = qMax(height() / 2 - Splitter1->y(), 1);
    const int lower = qMax(Splitter1->height() - upper - handle, 1);
    Splitter1->setSizes({upper, lower});
}
