/*
 * Builds the "Live Calls By Owner" window and runs it. A saved query, parameterised by a person
 * key, feeds a read-only grid and a navigator. The owner combo supplies the key when "&Show Calls
 * for:" is pressed. The title label is redrawn from the OwnerName field whenever the source
 * reports a record, dataset or active-state change. A double click or Enter on the grid moves the
 * shared organisation and calls datasets to the chosen call and then closes the window. Closing
 * always shuts the query and clears the main window's pointer to this window once.
 */
#include "TLiveCallsByUserForm.h"

#include "ControlErrors.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DataSource.h"
#include "DBNavigator.h"
#include "FormParts.h"
#include "RecordKeys.h"
#include "RunGuarded.h"
#include "TDBGridPlus.h"
#include "UnboundLookupCombo.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 17;

// The column of the result that holds the owner's display name, read for the title.
const QString kOwnerName = QStringLiteral("OwnerName");
// The saved query's parameter, filled from the owner combo's key before each run.
const QString kPersonID = QStringLiteral("prmPersonID");

// A null dataset counts as not browsing, so a missing shared dataset blocks locating just like one
// being edited.
bool browsing(const Dataset *dataset)
{
    return dataset && dataset->state() == Dataset::State::Browse;
}

// The keypad modifier is masked out, so the keypad Enter counts as well. Shift+Return or
// Ctrl+Return are rejected because another modifier remains.
bool isEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TLiveCallsByUserForm::TLiveCallsByUserForm(const DirectoryContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("LiveCallsByUserForm"));
    setWindowTitle(tr("Live Calls By Owner"));
    setAccessibleName(tr("Live Calls By Owner"));

    // The query runs on the same engine as the shared owner list, so both see the same database.
    LiveCallsByUserADOStoredProc = new Dataset(ctx.dm.OwnerADOQuery->engine(), this);
    LiveCallsByUserADOStoredProc->setObjectName(QStringLiteral("LiveCallsByUserADOStoredProc"));
    LiveCallsByUserADOStoredProc->setSavedQueryName(QStringLiteral("QryLiveCallsByUser"));
    LiveCallsByUserADOStoredProc->addParam(kPersonID, FieldType::Integer);
    // The display format is set again after every open or requery.
    LiveCallsByUserADOStoredProc->listen(&Dataset::afterOpen, this,
                                         [this](Dataset &) { showDatesAsDates(); });
    LiveCallsByUserDataSource = new DataSource(LiveCallsByUserADOStoredProc, this);
    LiveCallsByUserDataSource->setObjectName(QStringLiteral("LiveCallsByUserDataSource"));
    LiveCallsByUserDataSource->setAutoEdit(false);

    // ---- tool bar: navigator, then the title kept just before the close button at the right
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons(DBNavigator::kMoveButtons | DBNavigator::Refresh);
    DBNavigator1->setDataSource(LiveCallsByUserDataSource);

    TitleLabel = new QLabel(tr("Pending Calls"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);

    // The close button goes through close(), so the same closeEvent runs as for Esc or a located
    // call.
    CloseToolButton =
        FormParts::closeToolButton(this, [this] { runGuarded([this] { close(); }); });

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);
    bar->addWidget(TitleLabel);
    bar->addWidget(CloseToolButton);

    // ---- the calls
    DBGrid1 = new TDBGridPlus(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(tr("Dbl Click locate before zooming"));
    DBGrid1->setAccessibleName(tr("Pending Calls"));
    DBGrid1->setAccessibleDescription(tr("Dbl Click locate before zooming"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDefaultRowHeight(kRowHeight);
    DBGrid1->setRowSizingAllowed(true);
    DBGrid1->setDataSource(LiveCallsByUserDataSource);
    DBGrid1->setColumns({
        GridColumn{QStringLiteral("CallID"), QString(), 50, true, {}},
        GridColumn{QStringLiteral("CallRef"), QString(), 70, true, {}},
        GridColumn{QStringLiteral("OrganizationName"), QString(), 150, true, {}},
        GridColumn{QStringLiteral("ContactName"), QString(), 120, true, {}},
        GridColumn{QStringLiteral("DueDate"), QString(), 0, true, {}},     // as wide as a date
        GridColumn{QStringLiteral("Notes"), QString(), 220, true, {}},
        GridColumn{QStringLiteral("InputDate"), QString(), 0, true, {}},
        GridColumn{QStringLiteral("Method"), QString(), 70, true, {}},
        GridColumn{QStringLiteral("Type"), QString(), 70, true, {}},
    });
    // The window closes after the double click even when no call could be located.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded([this] { locateCall(); }); });

    // ---- bottom strip: the button and the owner list
    ShowCallsButton = new QPushButton(tr("&Show Calls for:"), this);
    ShowCallsButton->setObjectName(QStringLiteral("ShowCallsButton"));
    ShowCallsButton->setAccessibleName(FormParts::plainCaption(ShowCallsButton->text()));
    connect(ShowCallsButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { ShowCallsButtonClick(); }); });

    OwnerCombo = new UnboundLookupCombo(this);
    OwnerCombo->setObjectName(QStringLiteral("OwnerCombo"));
    OwnerCombo->setAccessibleName(tr("Owner"));
    OwnerCombo->setKeyField(QStringLiteral("PersonID"));
    OwnerCombo->setListField(QStringLiteral("Name"));
    OwnerCombo->setListSource(ctx.dm.OwnerDataSource);

    auto *strip = new QHBoxLayout;
    strip->addWidget(ShowCallsButton);
    strip->addWidget(OwnerCombo);
    strip->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(strip);
    ControlErrors::showThroughPrompter(this);

    // The title follows the owner of the current row, also when a result comes back empty.
    for (auto signal : {&DataSource::recordChanged, &DataSource::dataSetChanged})
        connect(LiveCallsByUserDataSource, signal, this, &TLiveCallsByUserForm::refreshTitle);
    connect(LiveCallsByUserDataSource, &DataSource::activeChanged, this,
            &TLiveCallsByUserForm::refreshTitle);

    // All key presses of the window's widgets pass through handleKey first; returning true
    // swallows the key.
    RecordKeys::install(this, [this](QObject *watched, QKeyEvent *key) {
        return handleKey(watched, key);
    });
    OwnerCombo->setFocus(Qt::OtherFocusReason);
}

TLiveCallsByUserForm::~TLiveCallsByUserForm() = default;

void TLiveCallsByUserForm::showDatesAsDates()
{
    // A field the result lacks is skipped instead of failing the open.
    for (const QString &name : {QStringLiteral("DueDate"), QStringLiteral("InputDate")})
        if (Field *f = LiveCallsByUserADOStoredProc->findField(name))
            f->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
}

void TLiveCallsByUserForm::refreshTitle()
{
    const Dataset &result = *LiveCallsByUserADOStoredProc;
    if (!result.isActive())
        return;     // no result yet, or none after a failure: the title stays as it is
    // Example: an active result with no rows gives "Pending Calls For " with nothing after it. A
    // row owned by a named person appends that name.
    const QString owner = result.isEmpty() ? QString() : result.field(kOwnerName).asString();
    TitleLabel->setText(tr("Pending Calls For ") + owner);
}

void TLiveCallsByUserForm::ShowCallsButtonClick()
{
    Dataset &result = *LiveCallsByUserADOStoredProc;
    // Held for the whole run, so the displays come back even when open() or requery() throws.
    const FormParts::BusySaving busy{&result};
    result.setParamValue(kPersonID, OwnerCombo->keyValue());
    try {
        // An open result is requeried with the new parameter; the first run opens it.
        if (result.isActive())
            result.requery();
        else
            result.open();
    } catch (...) {
        // No result rather than the previous owner's calls under a new choice.
        result.close();
        throw;
    }
}

void TLiveCallsByUserForm::locateCall()
{
    {
        Dataset &result = *LiveCallsByUserADOStoredProc;
        const FormParts::BusySaving busy{&result};
        TDataModule1 &dm = m_ctx.dm;
        // An organisation, call or action being edited elsewhere stays where it is.
        if (result.isActive() && !result.isEmpty() && browsing(dm.OrgADOQuery) &&
            browsing(dm.CallsByOrgIDADOQuery) && browsing(dm.ActionsByCallIDADOQuery)) {
            const int orgId = result.field(QStringLiteral("OrgID")).asInteger();
            const int callId = result.field(QStringLiteral("CallID")).asInteger();
            // A failure is reported here: the window closes all the same.
            runGuarded([&] {
                dm.OrgADOQuery->locate(QStringLiteral("OrgId"), orgId);
                // The calls now list the organisation found (or still the one before).
                if (browsing(dm.CallsByOrgIDADOQuery))
                    dm.CallsByOrgIDADOQuery->locate(QStringLiteral("CallID"), callId);
            });
        }
    }
    close();
}

void TLiveCallsByUserForm::closeEvent(QCloseEvent *event)
{
    // The query is shut under a guard, so a failure while closing is reported and the close still
    // goes ahead.
    runGuarded([this] { LiveCallsByUserADOStoredProc->close(); });
    event->accept();
    // Guards against a repeated close event clearing the main window's pointer a second time.
    if (!m_closed) {
        m_closed = true;
        // Whichever live-calls window closes, the main window forgets the newest one.
        m_ctx.main.LiveCallsByUserForm.clear();
    }
}

bool TLiveCallsByUserForm::handleKey(QObject *watched, QKeyEvent *key)
{
    // Ctrl+Esc is left alone. Plain Esc is also passed on when escapeBelongsTo says the watched
    // object uses it itself.
    if (key->key() == Qt::Key_Escape && !(key->modifiers() & Qt::ControlModifier)) {
        if (RecordKeys::escapeBelongsTo(watched))
            return false;
        runGuarded([this] { close(); });
        return true;
    }
    // Enter only locates when the grid has focus; elsewhere, for example in the owner combo, it
    // passes on.
    if (watched == DBGrid1 && isEnter(key)) {
        runGuarded([this] { locateCall(); });
        return true;
    }
    const auto move = RecordKeys::moveButton(key);
    if (!move)
        return false;
    // A recognised move key is always consumed, even with no result to move in, so the grid never
    // handles it on its own.
    if (LiveCallsByUserADOStoredProc->isActive())
        runGuarded([&] { DBNavigator1->doAction(*move); });
    return true;
}
