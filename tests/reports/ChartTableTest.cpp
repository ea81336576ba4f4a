#include "ReportChart.h"
#include "ReportFixture.h"
#include "ReportTable.h"
#include "ReportTally.h"
#include "TextMeasurer.h"

namespace {

using ChartTableTest = ReportFixture;

// The calls' refs, one row each, gathered over the run.
class RefTally final : public ReportTally
{
public:
    void add(const ReportContext &context) override { refs << context.value(QStringLiteral("CallRef")).toString(); }
    QStringList refs;
};

std::vector<ReportTable::Row> rowsOf(const ReportContext &context)
{
    std::vector<ReportTable::Row> rows;
    for (const QString &ref : context.tally<RefTally>(QStringLiteral("Refs")).refs)
        rows.push_back({{ref, ref.toLower()}});
    rows.push_back({{QStringLiteral("Total"), QString::number(rows.size())}, false});
    return rows;
}

// A summary of a table of the tallied rows with a label under it.
ReportDefinition tableReport()
{
    ReportDefinition d;
    d.addAggregate(ReportAggregate::tally(QStringLiteral("Refs"), [] { return std::make_unique<RefTally>(); }));
    d.detail().setVisible(false);
    ReportBand &summary = d.summary();
    ReportTable &table = summary.add(ReportTable::create(
        {0, 10}, 12, {{QStringLiteral("Ref"), 100}, {QStringLiteral("Lower"), 100, Qt::AlignRight}}, &rowsOf));
    summary.addLabel(QStringLiteral("Below"), {0, 30, 100, 12});
    summary.setHeight(50);
    d.setCsvLineBand(summary);
    d.setCsvTable(table);
    return d;
}

// The table is as tall as its rows and pushes down what is below it; a table longer than a page
// goes on over the next ones with no row lost or doubled; the CSV holds the exported rows once
// (a run's tally is its own: the layout and the export each start afresh).
TEST_F(ChartTableTest, ATableGrowsWithItsRowsAcrossPagesAndIsTheCsv)
{
    const struct
    {
        int calls;
        int pages;
    } cases[] = {{0, 1}, {3, 1}, {150, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calls);
        e->execute(QStringLiteral("DELETE FROM tblCall"));
        addCalls(c.calls);
        const ReportDefinition d = tableReport();
        const RenderedReport report = render(d);
        EXPECT_EQ(report.pageCount(), c.pages);
        QStringList texts;
        for (const QStringList &page : textsByPage(report))
            texts << page;
        QStringList expected{"Ref", "Lower"};
        for (int i = 1; i <= c.calls; ++i)
            expected << QStringLiteral("R%1").arg(i) << QStringLiteral("r%1").arg(i);
        expected << "Total" << QString::number(c.calls) << "Below";
        EXPECT_EQ(texts, expected);

        const RenderedPage &last = report.page(report.pageCount() - 1);
        const TextItem *total = findText(last, QStringLiteral("Total"));
        const TextItem *below = findText(last, QStringLiteral("Below"));
        ASSERT_TRUE(total && below);
        EXPECT_GE(below->box.top(), total->box.bottom() + 8 - 0.01);   // 8: the designed gap

        EXPECT_EQ(report.csv().captions, (QStringList{"Ref", "Lower"}));
        ASSERT_EQ(report.csv().rows.size(), size_t(c.calls));
        if (c.calls > 0) {
            EXPECT_EQ(report.csv().rows.back(), (QStringList{QStringLiteral("R%1").arg(c.calls),
                                                             QStringLiteral("r%1").arg(c.calls)}));
        }
    }
}

TEST(ReportChartTest, ScalesGoUpInRoundStepsToAtLeastTheLargestValue)
{
    const struct
    {
        double maximum;
        int steps;
        double smallest;
        double step;
        double top;
    } cases[] = {
        {0, 5, 1, 1, 1},          // nothing: one step
        {2, 5, 1, 1, 2},          // counts never step below one
        {7, 5, 1, 2, 8},
        {10, 5, 1, 2, 10},        // a round maximum is the top
        {1234, 5, 1, 500, 1500},
        {19, 4, 0.01, 5, 20},
        {0.3, 4, 0.01, 0.1, 0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.maximum);
        const auto [step, top] = ReportChart::niceScale(c.maximum, c.steps, c.smallest);
        EXPECT_DOUBLE_EQ(step, c.step);
        EXPECT_NEAR(top, c.top, 1e-9);
    }
}

// Bars stand on the axis at heights in proportion to their values; the line has a marker at
// each value it has and no segment across a missing one; the labels of the categories, their
// groups, the legend and both scales print.
TEST(ReportChartTest, BarsAreInProportionAndTheLineBreaksWhereAValueIsMissing)
{
    ChartData data;
    data.categories = {"Nov", "Dec", "Jan", "Feb"};
    data.categoryGroups = {"2003", "2003", "2004", "2004"};
    data.bars = {{"Opened", {1.0, 4.0, 2.0, 0.0}, QColor(Qt::darkBlue)}};
    data.line = ChartData::Series{"Median", {3.0, std::nullopt, 1.0, 2.0}};
    data.barScaleTitle = "Calls";
    data.lineScaleTitle = "Days";
    const auto chart = ReportChart::create({0, 0, 400, 250}, [data](const ReportContext &) { return data; });

    TestStore db;
    const std::unique_ptr<Engine> e = db.open();
    Dataset rows(e.get());
    rows.setSql(QStringLiteral("SELECT CallID FROM tblCall"));
    rows.open();
    const ReportContext context(rows, nullptr, QDateTime());
    TextMeasurer measurer;
    std::vector<PagePrimitive> out;
    chart->layOutInto(context, measurer, out);

    std::vector<QRectF> bars;
    int markers = 0;
    int blackLines = 0;
    QStringList texts;
    for (const PagePrimitive &p : out) {
        if (const auto *r = std::get_if<RectItem>(&p)) {
            if (r->fill == QColor(Qt::darkBlue) && r->box.height() > 9.5)
                bars.push_back(r->box);
            else if (r->fill == QColor(Qt::white))
                ++markers;
        } else if (const auto *l = std::get_if<LineItem>(&p)) {
            if (l->colour == QColor(Qt::black) && l->width > 1)
                ++blackLines;
        } else if (const auto *t = std::get_if<TextItem>(&p)) {
            texts << t->text;
        }
    }
    ASSERT_EQ(bars.size(), 3u);   // no bar for nothing
    EXPECT_NEAR(bars[1].height(), 4 * bars[0].height(), 0.01);
    EXPECT_NEAR(bars[2].height(), 2 * bars[0].height(), 0.01);
    EXPECT_NEAR(bars[0].bottom(), bars[1].bottom(), 0.01);
    EXPECT_EQ(markers, 3 + 1);      // three values, and the legend's sample
    EXPECT_EQ(blackLines, 1 + 1);   // Jan to Feb, and the legend's sample
    for (const char *text : {"Nov", "Dec", "Jan", "Feb", "2003", "2004", "Opened", "Median", "Calls", "Days", "0", "4"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    const QRectF box = QRectF(0, 0, 400, 250).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const PagePrimitive &p : out)   // (a line's bounds have no width or height)
        EXPECT_TRUE(box.contains(boundsOf(p).topLeft()) && box.contains(boundsOf(p).bottomRight()))
            << boundsOf(p).x() << "," << boundsOf(p).y() << " " << boundsOf(p).width() << "x" << boundsOf(p).height();
}

} // namespace
