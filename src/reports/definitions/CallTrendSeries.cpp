/*
 * Tallies calls into calendar months for the trend report. add() reads a row's input date,
 * resolved date and turnaround, and addCall() counts the call as opened in its input month and as
 * closed in its resolved month, each only when that date lies in the range. months() walks every
 * month key from the first tallied to the last, filling the gaps with zeros. chart() and
 * tableRows() both read that list, and tableRows() adds total() as a last row. Medians are always
 * taken over the stored turnarounds themselves.
 */
#include "CallTrendSeries.h"

#include "DateTimeText.h"
#include "ReportContext.h"
#include "TQRMonthlyCallStats.h"
#include "Turnaround.h"

#include <algorithm>

namespace {

// Counts months from year 0, so neighbouring months differ by one even across a year end: Dec 2003
// gives 2003*12+11 = 24047 and Jan 2004 gives 24048.
int monthKey(const QDate &date) { return date.year() * 12 + date.month() - 1; }
// Undoes monthKey: 24048 / 12 = 2004 and 24048 % 12 + 1 = 1, so 1 Jan 2004.
QDate monthOf(int key) { return QDate(key / 12, key % 12 + 1, 1); }

// A date counts from the start of its day. Any other value, null included, gives an invalid
// date-time, which inRange rejects.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return {};
}

} // namespace

CallTrendSeries::CallTrendSeries(const QDateTime &from, const QDateTime &to) : m_from(from), m_to(to) {}

// An invalid bound leaves that side of the range open. An invalid date is never in range.
bool CallTrendSeries::inRange(const QDateTime &when) const
{
    return when.isValid() && (!m_from.isValid() || when >= m_from) && (!m_to.isValid() || when <= m_to);
}

void CallTrendSeries::add(const ReportContext &context)
{
    const QVariant turnaround = context.value(QStringLiteral("TurnAround"));
    bool numeric = false;
    const double days = turnaround.toDouble(&numeric);
    addCall(dateTimeOf(context.value(QStringLiteral("InputDate"))),
            dateTimeOf(context.value(QStringLiteral("ResolvedDate"))),
            numeric && !turnaround.isNull() ? std::optional<double>(days) : std::nullopt);
}

void CallTrendSeries::addCall(const QDateTime &input, const QDateTime &resolved,
                              std::optional<double> turnaround)
{
    // Opened and closed are judged apart: a call input before the range but resolved inside it
    // counts only as closed.
    if (inRange(input))
        ++m_byMonth[monthKey(input.date())].opened;
    if (inRange(resolved)) {
        // Derived as the difference of the two dates in days. With no valid input date it stays
        // empty, and value_or(0) records the call as 0.
        if (!turnaround && input.isValid())
            turnaround = DateTimeText::toDays(resolved) - DateTimeText::toDays(input);
        m_byMonth[monthKey(resolved.date())].turnarounds.push_back(turnaround.value_or(0));
    }
}

// Takes its vector by value so nth_element may reorder the copy. For an even count, every element
// before middle is <= upper, so their maximum is the lower middle value. For example, {4,1,3,2}
// gives middle 2, upper 3 and lower 2, so the median is 2.5.
std::optional<double> CallTrendSeries::median(std::vector<double> values)
{
    if (values.empty())
        return std::nullopt;
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + qsizetype(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + qsizetype(middle));
    return (lower + upper) / 2;
}

std::vector<CallTrendSeries::Month> CallTrendSeries::months() const
{
    std::vector<Month> out;
    if (m_byMonth.empty())
        return out;
    // Every key between the first and the last is visited, so empty months appear with zero counts
    // and no median.
    for (int key = m_byMonth.begin()->first; key <= m_byMonth.rbegin()->first; ++key) {
        Month month{monthOf(key)};
        const auto found = m_byMonth.find(key);
        if (found != m_byMonth.end()) {
            month.opened = found->second.opened;
            month.closed = qint64(found->second.turnarounds.size());
            month.median = median(found->second.turnarounds);
        }
        out.push_back(month);
    }
    return out;
}

CallTrendSeries::Month CallTrendSeries::total() const
{
    Month all;
    std::vector<double> turnarounds;
    // Pools the raw turnarounds, so the total's median is taken over all closed calls rather than
    // over the monthly medians.
    for (const auto &[key, figures] : m_byMonth) {
        all.opened += figures.opened;
        turnarounds.insert(turnarounds.end(), figures.turnarounds.begin(), figures.turnarounds.end());
    }
    all.closed = qint64(turnarounds.size());
    all.median = median(std::move(turnarounds));
    return all;
}

ChartData CallTrendSeries::chart() const
{
    ChartData chart;
    ChartData::Series opened{QStringLiteral("Calls opened"), {}, QColor(0x1f, 0x3a, 0x5f)};
    ChartData::Series closed{QStringLiteral("Calls closed"), {}, QColor(0xb8, 0xcc, 0xe4)};
    ChartData::Series median{QStringLiteral("Median turnaround (days)"), {}, Qt::white};
    for (const Month &month : months()) {
        // Month 1 to 12 indexes the abbreviations 0 to 11. The year goes into categoryGroups
        // beside each month.
        chart.categories << TQRMonthlyCallStats::MonthAbbreviations[size_t(month.first.month() - 1)];
        chart.categoryGroups << QString::number(month.first.year());
        opened.values.push_back(double(month.opened));
        closed.values.push_back(double(month.closed));
        // A month without closed calls pushes an empty median.
        median.values.push_back(month.median);
    }
    chart.bars = {opened, closed};
    chart.line = median;
    chart.barScaleTitle = QStringLiteral("Calls");
    chart.lineScaleTitle = QStringLiteral("Days");
    chart.emptyText = QStringLiteral("No call was opened or closed in this range.");
    return chart;
}

std::vector<ReportTable::Row> CallTrendSeries::tableRows() const
{
    // An empty median leaves the turnaround cell blank.
    auto cells = [](const QString &label, const Month &month) {
        return QStringList{label, QString::number(month.opened), QString::number(month.closed),
                           month.median ? FormatTurnaround(*month.median) : QString()};
    };
    std::vector<ReportTable::Row> rows;
    for (const Month &month : months())
        rows.push_back({cells(TQRMonthlyCallStats::monthYear(month.first), month)});
    // The total row is built with false as the row's second member, which sets it apart from the
    // month rows.
    rows.push_back({cells(QStringLiteral("Total"), total()), false});
    return rows;
}
