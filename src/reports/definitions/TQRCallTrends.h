#pragma once

#include "ReportDocument.h"

// Calls opened and closed per month of a range as bars, the median turnaround of each month as
// a line, and the same figures in a table under the chart; the CSV export is that table's months.
class TQRCallTrends : public ReportDocument
{
public:
    explicit TQRCallTrends(Engine &engine);
    // The design text of its query, before a run's clause.
    static QString designSql();
};
