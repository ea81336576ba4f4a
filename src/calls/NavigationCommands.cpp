/*
 * Holds commands that move the shared datasets. RefreshAll reads the lookup lists and the
 * organisation, call and action chain again, and returns each dataset to the row it was on.
 * FindCallByCallID asks for a call number and makes that call current, switching organisation when
 * it has to. Datasets being edited are neither requeried nor moved.
 */
#include "NavigationCommands.h"

#include "BusyCursor.h"
#include "CallsStatements.h"
#include "WholeNumber.h"

#include "Prompter.h"
#include "ScratchQuery.h"
#include "TDataModule1.h"
#include "TKELDStatusBar.h"


namespace NavigationCommands {
namespace {

int currentKey(Dataset &d, const QString &field)
{
    if (!d.isActive() || d.isEmpty())
        return 0;
    return d.field(field).asInteger();
}

// A locate that finds nothing leaves the dataset on its first row; a dataset being edited is
// not touched at all.
void refind(Dataset &d, const QString &field, int key)
{
    if (!d.isActive() || d.state() != Dataset::State::Browse)
        return;
    if (!d.locate(field, key) && !d.isEmpty())
        d.first();
}

} // namespace

void RequeryIfBrowsing(Dataset &dataset)
{
    if (dataset.isActive() && dataset.state() == Dataset::State::Browse)
        dataset.requery();
}

void RefreshAll(TDataModule1 &dm, TKELDStatusBar *bar)
{
    // The busy cursor and the status message last until the function returns. Without a status
    // bar, no message is shown.
    BusyCursor busy;
    std::optional<TKELDStatusBar::ScopedMessage> message;
    if (bar)
        message.emplace(bar, QStringLiteral("Refreshing Data please wait"));
    for (Dataset *d : {dm.UrgencyADOTable, dm.ValueCategoryADOTable, dm.ValuesListCallTypeADOQuery,
                       dm.ValuesListPersonTypeADOQuery, dm.ValuesListResolutionTypeADOQuery,
                       dm.ValuesListCountryADOQuery, dm.ValuesListMethodADOQuery,
                       dm.ValuesListStatusADOQuery, dm.OwnerADOQuery, dm.AllPeopleNameADOQuery})
        RequeryIfBrowsing(*d);
    // The keys are read before any requery, so each dataset can be returned to its row afterwards.
    // A closed or empty dataset gives 0.
    const int org = currentKey(*dm.OrgADOQuery, QStringLiteral("OrgId"));
    const int call = currentKey(*dm.CallsByOrgIDADOQuery, QStringLiteral("CallID"));
    const int action = currentKey(*dm.ActionsByCallIDADOQuery, QStringLiteral("ActionID"));
    // Organisations first: the calls follow the organisation, the actions the call.
    RequeryIfBrowsing(*dm.OrgADOQuery);
    refind(*dm.OrgADOQuery, QStringLiteral("OrgId"), org);
    RequeryIfBrowsing(*dm.CallsByOrgIDADOQuery);
    refind(*dm.CallsByOrgIDADOQuery, QStringLiteral("CallId"), call);
    RequeryIfBrowsing(*dm.ActionsByCallIDADOQuery);
    refind(*dm.ActionsByCallIDADOQuery, QStringLiteral("ActionID"), action);
}

std::optional<int> parseCallId(const QString &text)
{
    return parseWholeNumber(text);
}

bool locateCall(TDataModule1 &dm, int callId)
{
    // This is the quick path: the call is already among the calls listed.
    if (dm.CallsByOrgIDADOQuery->isActive() && dm.CallsByOrgIDADOQuery->locate(QStringLiteral("CallId"), callId))
        return true;
    int orgId = 0;
    {
        // The scratch query lists every call with its organisation. Its block ends before the
        // organisation moves.
        ScratchQuery scratch(*dm.ADOQuery1, CallsStatements::callNumbersWithOrganisations());
        scratch.query().open();
        if (!scratch.query().locate(QStringLiteral("CallId"), callId))
            return false;
        orgId = scratch.query().field(QStringLiteral("OrgID")).asInteger();
    }
    // The calls follow the organisation, so after this move the call is looked for again. The
    // result is false when the calls list is closed or leaves the call out, for example a closed
    // call while completed calls are hidden.
    dm.OrgADOQuery->locate(QStringLiteral("OrgID"), orgId);
    return dm.CallsByOrgIDADOQuery->isActive() &&
           dm.CallsByOrgIDADOQuery->locate(QStringLiteral("CallId"), callId);
}

void FindCallByCallID(TDataModule1 &dm)
{
    QString typed;
    if (!Prompter::instance().input(QStringLiteral("User Input"), QStringLiteral("Enter CallID"), &typed))
        return;
    const auto callId = parseCallId(typed);
    if (!callId) {
        // Text that is not a whole number is refused before any query runs.
        Prompter::instance().message(QStringLiteral("Please enter a valid whole number"));
        return;
    }
    BusyCursor busy;
    locateCall(dm, *callId);
}

} // namespace NavigationCommands
