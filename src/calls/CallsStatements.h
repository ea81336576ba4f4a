#pragma once

#include "NamedStatement.h"

#include <QString>

// The statements of the calls windows and commands.
namespace CallsStatements {

// The statements of the shared calls and actions datasets, by the two boxes of the browser:
// completed calls and actions are left out unless "Show Completed" is ticked, and the calls
// follow the current organisation unless "All Orgs" is ticked. A row whose StatusID is null
// counts as not open and is left out with the closed ones.
QString callsList(bool showCompleted, bool allOrgs, int statusClosedId);
QString actionsList(bool showCompleted, int statusClosedId);

// Every call's number with its organisation: "Find Call By CallID" looks a call up there.
QString callNumbersWithOrganisations();
// The actions of one call, closed with it.
QString actionsOfCallBeingClosed(int callId);

// The categories whose values caption the five user fields of the call and action editors.
QString callUserFieldCategory();
QString actionUserFieldCategory();

NamedStatements all();

} // namespace CallsStatements
