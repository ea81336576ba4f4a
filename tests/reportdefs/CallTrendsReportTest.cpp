#include "CallTrendSeries.h"
#include "ReportDefsFixture.h"

namespace {

class CallTrendsReportTest : public ReportDefsFixture
{
protected:
    static QDateTime at(int year, int month, int day, int hour = 9)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, 0));
    }
    void add(const QString &ref, const QDateTime &input, std::optional<QDateTime> resolved = std::nullopt)
    {
        Call c{ref, input, resolved ? QStringLiteral("Closed") : QStringLiteral("Open")};
        c.resolved = resolved;
        addCall(c);
    }
    // The report as the runner makes it for the range: calls opened or closed in it.
    std::unique_ptr<ReportDocument> trends(const QDateTime &from, const QDateTime &to)
    {
        auto doc = prepare("TQRCallTrends",
                           QStringLiteral(" WHERE (tblCall.InputDate >= %1 AND tblCall.InputDate <= %2) OR "
                                          "(tblCall.ResolvedDate >= %1 AND tblCall.ResolvedDate <= %2)")
                               .arg(literal(from), literal(to)));
        doc->setRange(from, to);
        return doc;
    }
};

// Opened in the month of input, closed in the month of resolution, each only inside the range,
// across a year end; the median of an even number of turnarounds is the mean of the middle two;
// a month with nothing between two with calls is shown empty.
TEST_F(CallTrendsReportTest, MonthsCountOpenedAndClosedCallsInTheRangeWithTheirMedianTurnaround)
{
    add("A", at(2003, 11, 1), at(2003, 11, 20));           // opened before the range
    add("B", at(2003, 11, 20), at(2003, 12, 2));           // 12 days
    add("C", at(2003, 12, 31, 23), at(2004, 1, 1, 1));     // two hours, over the year end
    add("D", at(2003, 12, 10));                            // still open
    add("E", at(2004, 1, 5), at(2004, 1, 6, 21));          // 1.5 days
    add("G", at(2004, 3, 5), at(2004, 4, 10));             // closed after the range
    add("F", at(2004, 4, 2));                              // after the range
    add("H", at(2003, 10, 2), at(2003, 10, 3));            // before it

    const auto doc = trends(at(2003, 11, 15, 0), QDateTime(QDate(2004, 3, 31), QTime(23, 59)));
    const RenderedReport report = doc->render();
    ASSERT_EQ(report.pageCount(), 1);

    const std::vector<QStringList> months{
        {"Nov 2003", "1", "1", "19 Days 00:00 hh:mm"},
        {"Dec 2003", "2", "1", "12 Days 00:00 hh:mm"},
        {"Jan 2004", "1", "2", "0 Days 19:00 hh:mm"},
        {"Feb 2004", "0", "0", ""},
        {"Mar 2004", "1", "0", ""},
    };
    EXPECT_EQ(report.csv().captions, (QStringList{"Month", "Calls Opened", "Calls Closed", "Median Turnaround"}));
    EXPECT_EQ(report.csv().rows, months);

    // The table under the chart: the months, then the whole range (19, 12, 1.5 and 1/12 days).
    QStringList table{"Month", "Calls Opened", "Calls Closed", "Median Turnaround"};
    for (const QStringList &m : months)
        table << m;
    table << QStringList{"Total", "5", "4", "6 Days 18:00 hh:mm"};
    const QStringList body = bodyTexts(*doc, report.page(0));
    ASSERT_GE(body.size(), table.size());
    EXPECT_EQ(body.mid(body.size() - table.size()), table);
    const TextItem *heading = nullptr;
    double chartBottom = 0;
    for (const PagePrimitive &p : report.page(0).items()) {
        if (const auto *t = std::get_if<TextItem>(&p); t && t->text == "Month" && !heading)
            heading = t;
        if (const auto *t = std::get_if<TextItem>(&p); t && (t->text == "Nov" || t->text == "2004"))
            chartBottom = std::max(chartBottom, t->box.bottom());
    }
    ASSERT_TRUE(heading);
    EXPECT_GT(heading->box.top(), chartBottom);   // the table is under the chart
    for (const char *legend : {"Calls opened", "Calls closed", "Median turnaround (days)"})
        EXPECT_TRUE(body.contains(QString::fromLatin1(legend))) << legend;
}

TEST_F(CallTrendsReportTest, ARangeWithoutCallsSaysSoOnItsOnePage)
{
    add("A", at(2003, 11, 1), at(2003, 11, 20));
    const auto doc = trends(at(2005, 1, 1, 0), at(2005, 12, 31, 23));
    const RenderedReport report = doc->render();
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(report.csv().rows.empty());
    const QStringList body = bodyTexts(*doc, report.page(0));
    EXPECT_TRUE(body.contains("No call was opened or closed in this range."));
    EXPECT_EQ(body.mid(body.size() - 4), (QStringList{"Total", "0", "0", ""}));
}

TEST(CallTrendSeriesTest, TheMedianIsTheMiddleValueOrTheMeanOfTheMiddleTwo)
{
    EXPECT_EQ(CallTrendSeries::median({}), std::nullopt);
    EXPECT_EQ(CallTrendSeries::median({4}), 4);
    EXPECT_EQ(CallTrendSeries::median({9, 1, 5}), 5);
    EXPECT_EQ(CallTrendSeries::median({9, 1, 5, 3}), 4);
    EXPECT_EQ(CallTrendSeries::median({-2, -1}), -1.5);
}

} // namespace
