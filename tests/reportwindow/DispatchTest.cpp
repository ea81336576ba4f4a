/*
 * Checks ReportDispatch's table of report keys for order, class names, parameter kinds and titles,
 * and checks that lookups match keys exactly. It also checks the SQL clause each key builds from a
 * date range or a call number. Last, it runs a range clause against a test database to confirm
 * which seconds fall inside the bounds.
 */
#include "ReportDispatch.h"
#include "TestStore.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Bounds at one minute past midnight and one minute before midnight; the clauses write them month
// first between '#' signs.
const QDateTime kFrom{QDate(2004, 1, 5), QTime(0, 1)};
const QDateTime kTo{QDate(2004, 1, 31), QTime(23, 59)};

TEST(ReportDispatch, TableHoldsTheKeysInOrderWithTheirDefinitions)
{
    using P = ReportParameter;
    const std::vector<std::tuple<QString, QString, P>> expected{
        {"CallStat", "TQuickReport1", P::Range},
        {"OrgCallStat", "TQuickReport1", P::Range},
        {"Turnaround", "TQRTurnaround", P::Range},
        {"LiveCallsByDate", "TQRLiveCallsByDate", P::None},
        {"LiveCallsByOwner", "TQRLiveCallsByOwner", P::None},
        {"CallsActions", "TQRCallsActions", P::Range},
        {"OverallCallStatistics", "TQROverallCallStats", P::Range},
        {"CallStatisticsByMonth", "TQRMonthlyCallStats", P::Range},
        {"CallTrends", "TQRCallTrends", P::Range},
        {"CallByID", "TQRCallByID", P::CallId},
    };
    const auto &table = ReportDispatch::table();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].key, std::get<0>(expected[i]));
        EXPECT_EQ(table[i].className, std::get<1>(expected[i]));
        EXPECT_EQ(table[i].parameter, std::get<2>(expected[i]));
        // find returns a pointer to the table's own entry, not to a copy.
        EXPECT_EQ(ReportDispatch::find(table[i].key), &table[i]);
    }
    // Only "OrgCallStat" changes its definition's title.
    for (const auto &entry : table)
        EXPECT_EQ(entry.title, entry.key == "OrgCallStat"
                                   ? QStringLiteral("Calls By Organisation in Date Range")
                                   : QString())
            << entry.key.toStdString();
}

// The trends count calls closed in the range as well as those opened in it.
TEST(ReportDispatch, CallTrendsBoundsInputAndResolvedDates)
{
    const auto *entry = ReportDispatch::find(QStringLiteral("CallTrends"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReportDispatch::clause(*entry, ReportRunParameters::range(kFrom, kTo)),
              QStringLiteral(" WHERE (tblCall.InputDate >=  #01-05-2004 00:01:00#  AND tblCall.InputDate "
                             "<=  #01-31-2004 23:59:00# ) OR (tblCall.ResolvedDate >=  #01-05-2004 "
                             "00:01:00#  AND tblCall.ResolvedDate <=  #01-31-2004 23:59:00# )"));
}

TEST(ReportDispatch, KeysMatchExactlyWithLetterCaseCounting)
{
    // Case changes, leading or trailing spaces, prefixes, longer names and the empty string all
    // fail to match.
    for (const char *name : {"callstat", "CALLSTAT", "Callstat", " CallStat", "CallStat ",
                             "CallByIdentifier", "CallBy", "", "Call By ID"})
        EXPECT_EQ(ReportDispatch::find(QString::fromLatin1(name)), nullptr) << name;
}

TEST(ReportDispatch, RangeClauseIsSixPiecesWithTheLiteralsBlanks)
{
    const auto *entry = ReportDispatch::find(QStringLiteral("CallsActions"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ReportDispatch::clause(*entry, ReportRunParameters::range(kFrom, kTo)),
              QStringLiteral(" WHERE tblCall.InputDate >=  #01-05-2004 00:01:00#  AND "
                             "tblCall.InputDate <=  #01-31-2004 23:59:00#  ORDER BY "
                             "tblOrganization.OrganizationName, tblCall.CallID, tblAction.InputDate, "
                             "tblAction.ActionID"));
}

TEST(ReportDispatch, EveryKeyBuildsItsOwnClause)
{
    const auto range = ReportRunParameters::range(kFrom, kTo);
    // The shared middle of every range clause, including the doubled spaces around each literal.
    const QString bounds = QStringLiteral(" #01-05-2004 00:01:00#  AND tblCall.InputDate <=  "
                                          "#01-31-2004 23:59:00#  ");
    const std::vector<std::pair<QString, QString>> cases{
        {"CallStat", " WHERE tblCall.InputDate >= " + bounds +
                         "ORDER BY tblCall.statusID, tblOrganization.OrganizationName"},
        {"OrgCallStat", " WHERE tblCall.InputDate >= " + bounds +
                            "ORDER BY tblCall.statusID, tblOrganization.OrganizationName"},
        {"Turnaround", " AND tblCall.InputDate >= " + bounds +
                           "ORDER BY tblCall.[ResolvedDate]-tblCall.[InputDate] DESC"},
        {"LiveCallsByDate", " ORDER BY tblCall.InputDate"},
        {"LiveCallsByOwner", " ORDER BY [tblPerson_1].[LastName], tblCall.DueDate"},
        {"OverallCallStatistics", " WHERE tblCall.InputDate >= " + bounds + "Order By tblCall.InputDate"},
        {"CallStatisticsByMonth", " WHERE tblCall.InputDate >= " + bounds + "Order By tblCall.InputDate"},
    };
    for (const auto &[key, clause] : cases) {
        const auto *entry = ReportDispatch::find(key);
        ASSERT_NE(entry, nullptr) << key.toStdString();
        EXPECT_EQ(ReportDispatch::clause(*entry, range), clause) << key.toStdString();
    }
}

TEST(ReportDispatch, CallClauseWritesTheNumberInPlainDecimal)
{
    const auto *entry = ReportDispatch::find(QStringLiteral("CallByID"));
    ASSERT_NE(entry, nullptr);
    // Values print with no grouping separators, including both int extremes. The minimum is
    // written as -2147483647 - 1 because 2147483648 does not fit in an int.
    const std::vector<std::pair<int, QString>> cases{
        {42, " WHERE tblCall.CallID = 42"},
        {-3, " WHERE tblCall.CallID = -3"},
        {7, " WHERE tblCall.CallID = 7"},
        {2147483647, " WHERE tblCall.CallID = 2147483647"},
        {-2147483647 - 1, " WHERE tblCall.CallID = -2147483648"},
    };
    for (const auto &[id, clause] : cases)
        EXPECT_EQ(ReportDispatch::clause(*entry, ReportRunParameters::call(id)), clause);
}

// The bounds as the range dialog opens them select calls to the second, both ends included.
TEST(ReportDispatch, RangeBoundsIncludeBothEndsToTheSecond)
{
    TestStore db;
    auto e = db.open();
    const QDate day(2004, 1, 20);
    // Times on either side of each bound: 00:00:59 falls before the 00:01:00 start, and 23:59:01
    // falls after the 23:59:00 end, so the bounds are exact to the second.
    const std::vector<std::pair<QTime, bool>> calls{
        {QTime(0, 0, 30), false}, {QTime(0, 0, 59), false}, {QTime(0, 1, 0), true},
        {QTime(12, 0), true},     {QTime(23, 59, 0), true}, {QTime(23, 59, 1), false},
        {QTime(23, 59, 30), false}};
    for (const auto &[time, inside] : calls)
        e->execute(QStringLiteral("INSERT INTO tblCall (CallRef, InputDate) VALUES (:r, :i)"),
                   {{QStringLiteral("r"), time.toString(QStringLiteral("HH:mm:ss.zzz"))},
                    {QStringLiteral("i"), QDateTime(day, time)}});
    const auto *entry = ReportDispatch::find(QStringLiteral("OverallCallStatistics"));
    const QString clause = ReportDispatch::clause(
        *entry, ReportRunParameters::range(QDateTime(day, QTime(0, 1)), QDateTime(day, QTime(23, 59))));
    QSqlQuery q = e->select(QStringLiteral("SELECT tblCall.CallRef FROM tblCall\n") + clause);
    QStringList selected;
    while (q.next())
        selected << q.value(0).toString();
    QStringList expected;
    for (const auto &[time, inside] : calls)
        if (inside)
            expected << time.toString(QStringLiteral("HH:mm:ss.zzz"));
    // The clause orders by input date, and the calls were inserted in time order, so the selected
    // list is in the same order as the expected one.
    EXPECT_EQ(selected, expected);
}

} // namespace
