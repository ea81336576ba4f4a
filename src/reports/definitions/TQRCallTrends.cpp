/*
 * Builds a chart-and-table report of monthly call trends over the run's range from the shared
 * statistics query. Detail rows print nothing, and a tally aggregate named CallTrendSeries
 * collects them. The summary chart and the summary table both read that same tally when the
 * summary prints, so they show the same figures, and the table is also what the CSV export writes.
 */
#include "TQRCallTrends.h"

#include "CallTrendSeries.h"
#include "ReportChart.h"
#include "ReportDesign.h"
#include "ReportTable.h"
#include "StatisticsQuery.h"

namespace {

const QString kSeries = QStringLiteral("CallTrendSeries");
constexpr double kChartHeight = 330;
constexpr double kRowHeight = 13;

} // namespace

QString TQRCallTrends::designSql() { return QString::fromLatin1(kStatisticsSql); }

TQRCallTrends::TQRCallTrends(Engine &engine) : ReportDocument(engine, designSql(), false)
{
    ReportDesign::addFrame(m_definition, QStringLiteral("Call Trends"), ReportPageFrame::RangeLine::With);
    // Every run tallies afresh over the range it was given.
    m_definition.addAggregate(ReportAggregate::tally(kSeries, [this] {
        return std::make_unique<CallTrendSeries>(rangeFrom(), rangeTo());
    }));
    m_definition.detail().setVisible(false);

    const double width = m_definition.body().width();
    ReportBand &summary = m_definition.summary();
    // The chart spans the full body width and starts 8 below the top of the summary.
    summary.add(ReportChart::create({0, 8, width, kChartHeight}, [](const ReportContext &context) {
                    return context.tally<CallTrendSeries>(kSeries).chart();
                }))
        .setName(QStringLiteral("TrendChart"))
        .setFont(ReportDesign::valueFont());
    const double month = 110;
    // The month column takes 110 and the three figure columns share the rest equally; on a body
    // width of 530, each figure column is (530 - 110) / 3 = 140.
    const double figure = (width - month) / 3;
    ReportTable &table = summary.add(ReportTable::create(
        {0, kChartHeight + 24}, kRowHeight,
        {{QStringLiteral("Month"), month},
         {QStringLiteral("Calls Opened"), figure, Qt::AlignRight},
         {QStringLiteral("Calls Closed"), figure, Qt::AlignRight},
         {QStringLiteral("Median Turnaround"), figure, Qt::AlignRight}},
        [](const ReportContext &context) { return context.tally<CallTrendSeries>(kSeries).tableRows(); }));
    table.setName(QStringLiteral("TrendTable"))
        .setFont(ReportDesign::valueFont())
        .setHeadingFont(ReportDesign::captionFont());
    // The summary is sized for the chart, the 24 gap above the table, one row and 4 more: 330 + 24
    // + 13 + 4 = 371.
    summary.setHeight(kChartHeight + 24 + kRowHeight + 4);
    m_definition.setCsvLineBand(summary);
    m_definition.setCsvTable(table);
}
