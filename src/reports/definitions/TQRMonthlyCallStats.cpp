/*
 * Reports the statistics figures per month of input. A calculated MonthYear field is filled for
 * each row as it is read, and the report groups on it with a page per month. The month footer
 * receives the figures CallStatistics adds, which restart after each month. Detail rows stay
 * hidden, and the CSV has one line per month.
 */
#include "TQRMonthlyCallStats.h"

#include "CallStatistics.h"
#include "Dataset.h"
#include "ReportDesign.h"
#include "StatisticsQuery.h"

namespace {

const QString kMonthGroup = QStringLiteral("MonthGroup");

} // namespace

// Fixed abbreviations keep the group key and the heading independent of the locale.
const std::array<QString, 12> TQRMonthlyCallStats::MonthAbbreviations{
    QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};

QString TQRMonthlyCallStats::monthYear(const QDate &date)
{
    if (!date.isValid())
        return {};
    // For a valid date, month() runs from 1 to 12, so month - 1 indexes the array; 2004-02-10
    // gives "Feb 2004".
    return MonthAbbreviations[size_t(date.month() - 1)] + u' ' + QString::number(date.year());
}

QString TQRMonthlyCallStats::designSql() { return QString::fromLatin1(kStatisticsSql); }

TQRMonthlyCallStats::TQRMonthlyCallStats(Engine &engine)
    : ReportDocument(engine, designSql(), false)
{
    // The group breaks whenever this text changes, so Feb 2004 and Feb 2005 stay apart. The rows
    // must arrive in input-date order for each month to form a single group.
    m_query->addCalculatedField(QStringLiteral("MonthYear"), FieldType::Text, 20);
    m_query->listen(&Dataset::calcFields, m_query.get(), &TQRMonthlyCallStats::ReportADOQueryCalcFields);
    ReportDesign::addFrame(m_definition, QStringLiteral("Monthly Call Statistics"),
                           ReportPageFrame::RangeLine::With);

    ReportGroup &month = m_definition.addGroupOnField(kMonthGroup, QStringLiteral("MonthYear"));
    month.setStartOnNewPage(true);
    // The header prints with the month's first row current, so it names that row's month.
    ReportBand &header = month.header();
    header.setHeight(ReportDesign::kLineHeight + 8);
    header.addField(QStringLiteral("MonthYear"), {0, 2, 200, ReportDesign::kLineHeight + 2})
        .setName(QStringLiteral("MonthYearLabel"))
        .setFont(ReportDesign::headingFont());

    m_definition.detail().setVisible(false);
    // A CSV line per month: the month, then its figures.
    m_definition.addCsvColumn(QStringLiteral("MonthYearLabel"), QStringLiteral("Month"));
    // MonthFooter: the month's figures, all four starting afresh for the next month.
    CallStatistics::add(m_definition, month.footer(), QStringLiteral("MaxTurnAroundQRExpr"), kMonthGroup);
}

void TQRMonthlyCallStats::ReportADOQueryCalcFields(Dataset &query)
{
    query.field(QStringLiteral("MonthYear"))
        .setValue(monthYear(query.field(QStringLiteral("InputDate")).asDateTime().date()));
}
