#include "BrowserCallLocator.h"

#include "BandedGrid.h"
#include "CallSearch.h"
#include "CallsCommands.h"
#include "CallsContext.h"
#include "Dataset.h"
#include "TCallsActionsForm.h"

#include <QCoreApplication>

namespace {

bool beingEdited(const Dataset *dataset)
{
    return dataset && dataset->isEditing();
}

// The search reads the calls as they are now; a list read before may not hold the row yet
// (another workstation logged it meanwhile): read once more before giving up.
bool locateAfresh(Dataset &dataset, const QString &field, int key)
{
    if (dataset.locate(field, key))
        return true;
    dataset.refresh();
    return dataset.locate(field, key);
}

} // namespace

bool BrowserCallLocator::anyBeingEdited() const
{
    const TDataModule1 &dm = m_ctx.dm;
    return beingEdited(dm.OrgADOQuery) || beingEdited(dm.CallsByOrgIDADOQuery) ||
           beingEdited(dm.ActionsByCallIDADOQuery);
}

BrowserCallLocator::Outcome BrowserCallLocator::show(const CallSearchHit &hit) const
{
    // A row being typed stays where it is, and so does everything it depends on.
    if (anyBeingEdited())
        return Outcome::BeingEdited;

    TKELDMainMDIForm &main = m_ctx.main;
    auto *browser = qobject_cast<TCallsActionsForm *>(main.CallsActionsForm.data());
    if (!browser) {
        CallsCommands::CallsActions1Execute(m_ctx);
        browser = qobject_cast<TCallsActionsForm *>(main.CallsActionsForm.data());
        if (!browser)
            return Outcome::NotFound;
    }

    // The browser lists open calls only unless "Show Completed" is ticked, and a call without
    // an organisation only under "All Orgs".
    const bool open = hit.statusId != 0 && hit.statusId != m_ctx.constants.StatusClosedID;
    if (!open)
        browser->setShowCompleted(true);
    if (hit.orgId == 0)
        browser->setAllOrgs(true);
    if (anyBeingEdited())
        return Outcome::BeingEdited;

    TDataModule1 &dm = m_ctx.dm;
    // Under "All Orgs" the calls do not follow the organisation; the call takes its
    // organisation along when it becomes current.
    if (!browser->allOrgs() && !locateAfresh(*dm.OrgADOQuery, QStringLiteral("OrgId"), hit.orgId))
        return Outcome::NotFound;
    if (!locateAfresh(*dm.CallsByOrgIDADOQuery, QStringLiteral("CallID"), hit.callId))
        return Outcome::NotFound;

    main.activateChild(browser);
    browser->CallsdxDBGrid->setFocus(Qt::OtherFocusReason);
    return Outcome::Shown;
}

QString BrowserCallLocator::describe(Outcome outcome, const CallSearchHit &hit)
{
    auto tr = [](const char *text) {
        return QCoreApplication::translate("BrowserCallLocator", text);
    };
    const QString call =
        hit.callRef.trimmed().isEmpty() ? QString::number(hit.callId) : hit.callRef;
    switch (outcome) {
    case Outcome::Shown:
        return {};
    case Outcome::BeingEdited:
        return tr("Call %1 cannot be shown while an organisation, call or action is being "
                  "edited: save or cancel it first.").arg(call);
    case Outcome::NotFound:
        return tr("Call %1 is not in the Calls and Actions list any more: it may have been "
                  "deleted since the search.").arg(call);
    }
    return {};
}
