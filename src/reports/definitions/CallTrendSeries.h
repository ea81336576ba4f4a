#pragma once

#include "ReportChart.h"
#include "ReportTable.h"
#include "ReportTally.h"

#include <QDate>
#include <QDateTime>
#include <map>
#include <optional>
#include <vector>

// Calls opened and closed in each calendar month of a range, and the median turnaround of the
// calls closed in it. A call counts as opened in the month of its input date and as closed in
// the month of its resolved date, each only when that date lies in the range; its turnaround
// is its resolved date less its input date, in days.
//
// The months run from the first with a call to the last, empty ones between them included.
class CallTrendSeries final : public ReportTally
{
public:
    struct Month
    {
        QDate first;                    // the month's first day
        qint64 opened = 0;
        qint64 closed = 0;
        std::optional<double> median;   // days; none when no call closed in the month
    };

    CallTrendSeries(const QDateTime &from, const QDateTime &to);

    // The row's InputDate, ResolvedDate and TurnAround.
    void add(const ReportContext &context) override;
    // Takes one call directly.
    void addCall(const QDateTime &input, const QDateTime &resolved, std::optional<double> turnaround);

    std::vector<Month> months() const;
    // Over the whole range: the calls opened, closed and their median turnaround.
    Month total() const;

    ChartData chart() const;
    // A row per month, then the total (printed only). Months print "Feb 2004", turnarounds as
    // the other statistics print them.
    std::vector<ReportTable::Row> tableRows() const;

    static std::optional<double> median(std::vector<double> values);

private:
    struct Figures
    {
        qint64 opened = 0;
        std::vector<double> turnarounds;   // one per call closed
    };
    bool inRange(const QDateTime &when) const;

    QDateTime m_from;
    QDateTime m_to;
    std::map<int, Figures> m_byMonth;   // by year * 12 + month - 1
};
