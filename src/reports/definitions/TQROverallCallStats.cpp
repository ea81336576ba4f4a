/*
 * Prints one block of call statistics over the run's range. Detail rows stay hidden, and
 * CallStatistics places its figures in the summary band, so they cover all the rows.
 */
#include "TQROverallCallStats.h"

#include "CallStatistics.h"
#include "ReportDesign.h"
#include "StatisticsQuery.h"

QString TQROverallCallStats::designSql() { return QString::fromLatin1(kStatisticsSql); }

TQROverallCallStats::TQROverallCallStats(Engine &engine)
    : ReportDocument(engine, designSql(), false)
{
    ReportDesign::addFrame(m_definition, QStringLiteral("Overall Call Statistics in Date Range"),
                           ReportPageFrame::RangeLine::With);
    // The rows print nothing, but every one of them counts.
    m_definition.detail().setVisible(false);
    CallStatistics::add(m_definition, m_definition.summary(), QStringLiteral("MaxTurnaroundQRExpr"));
}
