#pragma once

#include "NamedStatement.h"

#include <QString>

// The statements of the program's fixed reports.
namespace ReportStatements {

// The captions of the call's five user fields: the values of their category, in no set order.
QString userFieldCaptions();

// The captions, and each report of the dispatch table as a run sends it ("Turnaround report"):
// its definition's query with the clause of a run over 01-01-2004 00:01:00 to 12-31-2004
// 23:59:00, or of call number 42.
NamedStatements all();

} // namespace ReportStatements
