/*
 * Checks SqlDialect's rewriting of Jet-style SQL into SQLite and PostgreSQL text, and SqlOrderBy's
 * reading of ORDER BY clauses. kCases pairs each Jet input with the exact expected text for both
 * engines, compared as whole strings, so blanks, line breaks and letter case all count. Further
 * tests check that unreadable text throws DbError, that parameters are listed once each in order,
 * that statements are counted ignoring separators inside strings and comments, that typed LIKE
 * text stays inside its string, and where NULL sorts for each ORDER BY term.
 */
#include "DbError.h"
#include "SqlDialect.h"
#include "SqlOrderBy.h"

#include <gtest/gtest.h>

namespace {

// One translation example: a label for the trace, the Jet input, and the expected SQLite and
// PostgreSQL outputs.
struct Case
{
    const char *what;
    const char *jet;
    const char *sqlite;
    const char *postgres;
};

// Worked example from the first row: Jet's #07-31-2000 13:36:05# is month-day-year and becomes
// '2000-07-31 13:36:05.000', a quoted text for SQLite and a TIMESTAMP literal for PostgreSQL. The
// PostgreSQL outputs fold and quote identifiers in lower case, keep names given with AS in their
// own spelling, add NULLS FIRST to ascending and NULLS LAST to descending ORDER BY terms that lack
// one, and add ESCAPE '' to LIKE without an ESCAPE.
const Case kCases[] = {
    {"date literal in month-day-year order",
     "WHERE tblCall.InputDate >=  #07-31-2000 13:36:05# ",
     "WHERE tblCall.InputDate >=  '2000-07-31 13:36:05.000' ",
     "WHERE \"tblcall\".\"inputdate\" >=  TIMESTAMP '2000-07-31 13:36:05.000' "},
    {"double-quoted string with a single quote inside",
     "WHERE ValueCategory=\"O'Brien \"\"Ltd\"\"\"",
     "WHERE ValueCategory='O''Brien \"Ltd\"'",
     "WHERE \"valuecategory\"='O''Brien \"Ltd\"'"},
    {"plus next to a string literal joins texts",
     "Select PersonID,[FirstName] +'  '+ [LastName] as Name",
     "Select PersonID,\"FirstName\" ||'  '|| \"LastName\" as Name",
     "Select \"personid\",\"firstname\" ||'  '|| \"lastname\" as \"Name\""},
    {"plus between two text columns joins texts",
     "SELECT [FirstName]+[LastName]",
     "SELECT \"FirstName\"||\"LastName\"",
     "SELECT \"firstname\"||\"lastname\""},
    {"plus between numbers stays an addition",
     "SELECT CallID + 1, ThresholdTime+0.5 FROM tblCall",
     "SELECT CallID + 1, ThresholdTime+0.5 FROM tblCall",
     "SELECT \"callid\" + 1, \"thresholdtime\"+0.5 FROM \"tblcall\""},
    {"boolean literals",
     "WHERE IsDefault = true AND IsSys = False",
     "WHERE IsDefault = 1 AND IsSys = 0",
     "WHERE \"isdefault\" = TRUE AND \"issys\" = FALSE"},
    {"difference of two date-time columns is real days",
     "ORDER BY tblCall.[ResolvedDate]-tblCall.[InputDate] DESC",
     "ORDER BY (julianday(tblCall.\"ResolvedDate\") - julianday(tblCall.\"InputDate\")) DESC",
     "ORDER BY CAST(EXTRACT(EPOCH FROM (\"tblcall\".\"resolveddate\" - \"tblcall\".\"inputdate\")) "
     "/ 86400 AS double precision) DESC NULLS LAST"},
    {"difference with blanks and bare names",
     "SELECT ResolvedDate - InputDate AS TurnAround",
     "SELECT (julianday(ResolvedDate) - julianday(InputDate)) AS TurnAround",
     "SELECT CAST(EXTRACT(EPOCH FROM (\"resolveddate\" - \"inputdate\")) / 86400 AS double precision) "
     "AS \"TurnAround\""},
    {"minus between a date and a number is left alone",
     "SELECT DueDate - 1, CallID-InputDate",
     "SELECT DueDate - 1, CallID-InputDate",
     "SELECT \"duedate\" - 1, \"callid\"-\"inputdate\""},
    {"parameters are kept, colons in strings and dates are not parameters",
     "WHERE (OrgID = :OrgID) AND Notes LIKE '%10:15%' AND DueDate < #01-02-2003 10:15:00#",
     "WHERE (OrgID = :OrgID) AND Notes LIKE '%10:15%' AND DueDate < '2003-01-02 10:15:00.000'",
     "WHERE (\"orgid\" = :OrgID) AND \"notes\" LIKE '%10:15%' ESCAPE '' AND \"duedate\" < TIMESTAMP "
     "'2003-01-02 10:15:00.000'"},
    {"identifiers in any case",
     "select CallId from tblcall where statusID <> 7",
     "select CallId from tblcall where statusID <> 7",
     "select \"callid\" from \"tblcall\" where \"statusid\" <> 7"},
    {"a qualified column of a select list is named after its column",
     "SELECT DISTINCT tblCall.InputDate, [tblPerson].[LastName], tblCall.*, tblCall.CallID AS ID, "
     "Max(tblCall.DueDate), (SELECT tblPerson.FirstName FROM tblPerson) FROM tblCall",
     "SELECT DISTINCT tblCall.InputDate AS \"InputDate\", \"tblPerson\".\"LastName\" AS \"LastName\", "
     "tblCall.*, tblCall.CallID AS ID, Max(tblCall.DueDate), (SELECT tblPerson.FirstName AS \"FirstName\" "
     "FROM tblPerson) FROM tblCall",
     "SELECT DISTINCT \"tblcall\".\"inputdate\", \"tblperson\".\"lastname\", \"tblcall\".*, "
     "\"tblcall\".\"callid\" AS \"ID\", Max(\"tblcall\".\"duedate\"), (SELECT \"tblperson\".\"firstname\" "
     "FROM \"tblperson\") FROM \"tblcall\""},
    {"a name given with AS keeps its spelling wherever the statement mentions it",
     "SELECT o.FirstName AS OwnerFirst, CAST(CallID AS integer) FROM tblPerson AS CallOwner, "
     "tblPerson o WHERE [callowner].PersonID = 1 ORDER BY ownerfirst",
     "SELECT o.FirstName AS OwnerFirst, CAST(CallID AS integer) FROM tblPerson AS CallOwner, "
     "tblPerson o WHERE \"callowner\".PersonID = 1 ORDER BY ownerfirst",
     "SELECT o.\"firstname\" AS \"OwnerFirst\", CAST(\"callid\" AS integer) FROM \"tblperson\" AS "
     "\"CallOwner\", \"tblperson\" o WHERE \"CallOwner\".\"personid\" = 1 ORDER BY \"OwnerFirst\" "
     "NULLS FIRST"},
    {"NULL sorts below every value: first ascending, last descending, unless a term says otherwise",
     "ORDER BY OrganizationName, DueDate DESC, tblCall.CallID ASC, InputDate NULLS LAST, "
     "Coalesce(DueDate, InputDate) desc nulls first;",
     "ORDER BY OrganizationName, DueDate DESC, tblCall.CallID ASC, InputDate NULLS LAST, "
     "Coalesce(DueDate, InputDate) desc nulls first;",
     "ORDER BY \"organizationname\" NULLS FIRST, \"duedate\" DESC NULLS LAST, "
     "\"tblcall\".\"callid\" ASC NULLS FIRST, \"inputdate\" NULLS LAST, "
     "Coalesce(\"duedate\", \"inputdate\") desc nulls first;"},
    {"every ORDER BY is told where NULL goes: nested, in a window, before LIMIT, not in a string",
     "SELECT (SELECT Max(DueDate) FROM tblCall ORDER BY DueDate DESC LIMIT 1), "
     "row_number() OVER (PARTITION BY OrgID ORDER BY InputDate) AS n FROM tblCall "
     "WHERE Notes <> 'order by x' ORDER BY (DueDate)\r\n LIMIT 50",
     "SELECT (SELECT Max(DueDate) FROM tblCall ORDER BY DueDate DESC LIMIT 1), "
     "row_number() OVER (PARTITION BY OrgID ORDER BY InputDate) AS n FROM tblCall "
     "WHERE Notes <> 'order by x' ORDER BY (DueDate)\r\n LIMIT 50",
     "SELECT (SELECT Max(\"duedate\") FROM \"tblcall\" ORDER BY \"duedate\" DESC NULLS LAST "
     "LIMIT 1), row_number() OVER (PARTITION BY \"orgid\" ORDER BY \"inputdate\" NULLS FIRST) AS \"n\" FROM "
     "\"tblcall\" WHERE \"notes\" <> 'order by x' ORDER BY (\"duedate\") NULLS FIRST\r\n LIMIT 50"},
    {"line breaks and double blanks survive",
     "SELECT OrgID, OrganizationName from tblOrganization  WHERE\r\nPhone LIKE '%01%' ",
     "SELECT OrgID, OrganizationName from tblOrganization  WHERE\r\nPhone LIKE '%01%' ",
     "SELECT \"orgid\", \"organizationname\" from \"tblorganization\"  WHERE\r\n\"phone\" LIKE '%01%' ESCAPE '' "},
    {"a LIKE pattern has no escape character: a backslash is text on both engines",
     "WHERE Notes LIKE '%C:\\temp\\%' OR Notes LIKE :Typed OR Notes Like '%a' + 'b' "
     "OR Notes LIKE '%!%%' ESCAPE '!'",
     "WHERE Notes LIKE '%C:\\temp\\%' OR Notes LIKE :Typed OR Notes Like '%a' || 'b' "
     "OR Notes LIKE '%!%%' ESCAPE '!'",
     "WHERE \"notes\" LIKE '%C:\\temp\\%' ESCAPE '' OR \"notes\" LIKE :Typed ESCAPE '' OR "
     "\"notes\" Like '%a' || 'b' OR \"notes\" LIKE '%!%%' ESCAPE '!'"},
};

TEST(SqlDialect, TranslatesEachFormForBothEngines)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        // Comparing std::string values makes a mismatch print both full statements.
        EXPECT_EQ(SqlDialect::translate(QString::fromUtf8(c.jet), SqlTarget::SQLite).toStdString(),
                  c.sqlite);
        EXPECT_EQ(SqlDialect::translate(QString::fromUtf8(c.jet), SqlTarget::PostgreSQL).toStdString(),
                  c.postgres);
    }
}

// Unclosed single-quoted, double-quoted and bracketed text, an unclosed date, a date with month 13
// and day 45, and a date that is not a date at all.
TEST(SqlDialect, RefusesTextItCannotRead)
{
    const char *bad[] = {"SELECT 'open", "SELECT \"open", "SELECT [Name FROM t",
                         "WHERE InputDate > #01-02-2003", "WHERE InputDate > #13-45-2003#",
                         "WHERE InputDate > #hello#"};
    for (const char *sql : bad) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(SqlDialect::translate(QString::fromUtf8(sql), SqlTarget::SQLite), DbError);
    }
}

// :orgid repeats :OrgID in other letter case, so names match ignoring case and keep their first
// spelling. The colon inside the quoted ':NotMe' and the times inside the date literal are not
// parameters.
TEST(SqlDialect, ParameterNamesInOrderOnceEach)
{
    EXPECT_EQ(SqlDialect::parameterNames(QStringLiteral(
                  "SELECT * FROM tblCall WHERE OrgID = :OrgID AND Notes LIKE ':NotMe' "
                  "AND InputDate > #01-01-2001 10:00:00# AND CallID = :CallID OR OrgID = :orgid")),
              (QStringList{QStringLiteral("OrgID"), QStringLiteral("CallID")}));
}

// Semicolons inside strings, quoted or bracketed names and comments do not separate statements.
// Empty statements between semicolons and text that is only comments count as none.
TEST(SqlDialect, CountsTheStatementsOfAText)
{
    const struct {
        const char *sql;
        int statements;
    } cases[] = {
        {"SELECT 1", 1},
        {"SELECT 1;  -- done\n", 1},
        {"SELECT ';' AS a, \"x;y\" AS b, [c;d] FROM t /* ; */", 1},
        {"SELECT 1; DELETE FROM tblCall", 2},
        {"SELECT 1;;SELECT 2;", 2},
        {"  ; -- nothing\n", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlDialect::statementCount(QString::fromUtf8(c.sql)), c.statements) << c.sql;
}

// escapeLikeText doubles the typed single quote, so the string literal still ends where the code
// closes it. The typed % and _ come out of both steps unchanged.
TEST(SqlDialect, TypedTextCannotBreakOutOfItsString)
{
    const QString typed = QStringLiteral("O'Brien%_x");
    const QString sql = QStringLiteral("SELECT * FROM tblPerson WHERE LastName LIKE '%") +
                        SqlDialect::escapeLikeText(typed) + QStringLiteral("%'");
    EXPECT_EQ(SqlDialect::translate(sql, SqlTarget::SQLite),
              QStringLiteral("SELECT * FROM tblPerson WHERE LastName LIKE '%O''Brien%_x%'"));
}

// The datasets read NULL's place from the statement they run: the same on both engines for a
// term that does not say it, as it says otherwise.
TEST(SqlOrderBy, ReadsWhereEachTermPutsMissingValues)
{
    // Each pair is (descending, nullsFirst) for one term in order. An ascending term with no NULLS
    // clause reads as nulls first and a DESC one as nulls last, matching the defaults the dialect
    // writes for PostgreSQL, so both engines agree.
    const struct
    {
        const char *jet;
        std::vector<std::pair<bool, bool>> descendingNullsFirst;
    } cases[] = {
        {"SELECT * FROM tblCall ORDER BY DueDate", {{false, true}}},
        {"SELECT * FROM tblCall ORDER BY tblCall.DueDate DESC, [CallID] ASC",
         {{true, false}, {false, true}}},
        {"SELECT * FROM tblCall ORDER BY DueDate NULLS LAST, CallID desc nulls first",
         {{false, false}, {true, true}}},
    };
    for (const auto &c : cases) {
        // Reading the translated text for both targets shows the added NULLS clauses do not change
        // what is read.
        for (const SqlTarget target : {SqlTarget::SQLite, SqlTarget::PostgreSQL}) {
            const QString native = SqlDialect::translate(QString::fromUtf8(c.jet), target);
            SCOPED_TRACE(native.toStdString());
            // findOuter yields an optional whose terms offset marks where the terms start; mid()
            // hands only that tail to columns().
            const auto clause = SqlOrderBy::findOuter(native);
            ASSERT_TRUE(clause);
            const auto columns = SqlOrderBy::columns(QStringView(native).mid(clause->terms));
            ASSERT_TRUE(columns);
            std::vector<std::pair<bool, bool>> read;
            for (const SqlOrderBy::Column &col : *columns)
                read.emplace_back(col.descending, col.nullsFirst);
            EXPECT_EQ(read, c.descendingNullsFirst);
        }
    }
    // NULLS without FIRST or LAST, or with another word, makes columns() give no result rather
    // than a guess.
    for (const char *unreadable :
         {"DueDate NULLS", "DueDate NULLS MIDDLE", "DueDate DESC NULLS, CallID"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_FALSE(SqlOrderBy::columns(QString::fromLatin1(unreadable)));
    }
}

// The datasets count and number the rows without the outer ORDER BY: the last one outside
// parentheses, strings and comments. A statement that ends inside a string has none.
TEST(SqlOrderBy, FindsTheOuterClauseOutsideStringsAndComments)
{
    // without is the expected withoutOuter result, and nullptr means the statement has no outer
    // clause, in which case withoutOuter returns the text unchanged.
    const struct
    {
        const char *sql;
        const char *without;    // nullptr: no clause
        QStringList columns;
    } cases[] = {
        {"SELECT a FROM (SELECT b FROM u ORDER BY b) ORDER BY t.a DESC",
         "SELECT a FROM (SELECT b FROM u ORDER BY b) ", {"t.a"}},
        {"SELECT a FROM t /* ORDER BY x */ ORDER\n BY \"a\"\"b\" -- it's\n, c",
         "SELECT a FROM t /* ORDER BY x */ ", {"a\"b", "c"}},
        {"SELECT a FROM t WHERE n = 'ORDER BY x' -- ORDER BY y", nullptr, {}},
        {"SELECT a FROM t WHERE n = 'open ORDER BY a", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        const auto clause = SqlOrderBy::findOuter(sql);
        ASSERT_EQ(clause.has_value(), c.without != nullptr);
        EXPECT_EQ(SqlOrderBy::withoutOuter(sql), c.without ? QString::fromUtf8(c.without) : sql);
        if (!clause)
            continue;
        const auto columns = SqlOrderBy::columns(QStringView(sql).mid(clause->terms));
        ASSERT_TRUE(columns);
        QStringList names;
        for (const SqlOrderBy::Column &col : *columns)
            names << (col.table.isEmpty() ? QString() : col.table + u'.') + col.column;
        EXPECT_EQ(names, c.columns);
    }
}

} // namespace
