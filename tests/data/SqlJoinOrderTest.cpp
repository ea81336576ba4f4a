#include "DemoDataGenerator.h"
#include "SqlDialect.h"
#include "SqlJoinOrder.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// The rows of a statement in SQLite's own dialect, five columns joined by "|".
QStringList rowsOf(Engine &e, const QString &sql)
{
    QStringList out;
    QSqlQuery q = e.run(sql);
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                   q.value(2).toString(), q.value(3).toString(),
                                                   q.value(4).toString());
    return out;
}

struct Rewrite
{
    const char *sql;
    const char *expected;   // nullptr: unchanged
};

TEST(SqlJoinOrder, RightJoinsBecomeLeftJoinsWithTheirOperandsSwapped)
{
    const Rewrite cases[] = {
        {"SELECT a.x FROM a RIGHT JOIN b ON a.k = b.k WHERE b.y = 1",
         "SELECT a.x FROM b LEFT JOIN a ON a.k = b.k WHERE b.y = 1"},
        {"SELECT a.x FROM a RIGHT OUTER JOIN b ON a.k = b.k",
         "SELECT a.x FROM b LEFT JOIN a ON a.k = b.k"},
        // A join that becomes the right operand of a LEFT JOIN joins the chain.
        {"SELECT a.x FROM a LEFT JOIN c ON a.j = c.j RIGHT JOIN b AS bb ON a.k = bb.k ORDER BY a.x",
         "SELECT a.x FROM b AS bb LEFT JOIN a ON a.k = bb.k LEFT JOIN c ON a.j = c.j ORDER BY a.x"},
        // Nested groups, as reports write them.
        {"SELECT v.d FROM v RIGHT JOIN ((o RIGHT JOIN p ON o.id = p.o) RIGHT JOIN (c LEFT JOIN \"t x\" ON c.t = \"t x\".id) "
         "ON p.id = c.p) ON v.id = c.m",
         "SELECT v.d FROM ((c LEFT JOIN \"t x\" ON c.t = \"t x\".id) LEFT JOIN p ON p.id = c.p LEFT JOIN o ON o.id = p.o) "
         "LEFT JOIN v ON v.id = c.m"},
        // A group of LEFT JOINs alone, its conditions quoted.
        {"SELECT c.x FROM c LEFT JOIN (a LEFT JOIN \"p 2\" ON (a.\"o\" = \"p 2\".id)) ON c.id = a.c WHERE c.y = 1",
         "SELECT c.x FROM c LEFT JOIN a ON c.id = a.c LEFT JOIN \"p 2\" ON (a.\"o\" = \"p 2\".id) WHERE c.y = 1"},
        // Conditions with parentheses, strings that look like keywords, parameters.
        {"SELECT a.x FROM a RIGHT JOIN b ON (a.k = b.k AND b.s <> 'RIGHT JOIN x') WHERE b.o = :OrgID;",
         "SELECT a.x FROM b LEFT JOIN a ON (a.k = b.k AND b.s <> 'RIGHT JOIN x') WHERE b.o = :OrgID;"},
        // A parameter named like a keyword is a value.
        {"SELECT a.x FROM a RIGHT JOIN b ON a.k = :Left",
         "SELECT a.x FROM b LEFT JOIN a ON a.k = :Left"},
        // Left alone.
        {"SELECT * FROM a RIGHT JOIN b ON a.k = b.k", nullptr},
        {"SELECT a.x FROM a, b RIGHT JOIN c ON b.k = c.k", nullptr},
        {"SELECT a.x FROM a RIGHT JOIN (SELECT k FROM b) s ON a.k = s.k", nullptr},
        {"SELECT a.x FROM a LEFT JOIN b ON a.k = b.k", nullptr},
        // Groups whose rows a chain would change: an inner join inside, the outer condition on
        // the group's second table, a condition that is no equality of columns or that leaves
        // the join's left side out.
        {"SELECT c.x FROM c LEFT JOIN (a JOIN p ON a.o = p.id) ON c.id = a.c", nullptr},
        {"SELECT c.x FROM c LEFT JOIN (a LEFT JOIN p ON a.o = p.id) ON c.id = p.c", nullptr},
        {"SELECT c.x FROM c LEFT JOIN (a LEFT JOIN p ON a.o = p.id OR p.id IS NULL) ON c.id = a.c", nullptr},
        {"SELECT c.x FROM c LEFT JOIN (a LEFT JOIN p ON a.o = p.id) ON c.id = a.c AND a.s = 'x'", nullptr},
        {"SELECT c.x FROM c LEFT JOIN (a LEFT JOIN p ON c.o = p.id) ON c.id = a.c", nullptr},
        {"SELECT 'RIGHT' FROM a", nullptr},
    };
    for (const Rewrite &c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        EXPECT_EQ(SqlJoinOrder::forSqlite(sql), c.expected ? QString::fromLatin1(c.expected) : sql) << c.sql;
    }
}

// Every call is listed, with or without its contact, organisation, method or actions, and the
// same rows come either way.
TEST(SqlJoinOrder, ReportJoinGivesTheSameRowsAsWritten)
{
    TestDatabase db;
    auto e = db.open();
    e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme')"));
    e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (1, 'Ann', 'Lee')"));
    e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (NULL, 'No', 'Org')"));
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, ContactID, Notes) VALUES (1, 1, 'with contact')"));
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, ContactID, Notes) VALUES (1, 2, 'contact without org')"));
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, Notes) VALUES (NULL, 'bare')"));
    e->execute(QStringLiteral("INSERT INTO tblAction (CallID, Notes) VALUES (1, 'a1')"));
    e->execute(QStringLiteral("INSERT INTO tblAction (CallID, Notes) VALUES (1, 'a2')"));
    const QString jet = QStringLiteral(
        "SELECT tblCall.Notes, tblAction.Notes AS ActionNotes, tblOrganization.OrganizationName, "
        "[tblPerson].[FirstName] + ' ' + [tblPerson].[LastName] AS ContactName, tblValuesList.Description AS Method "
        "FROM tblValuesList RIGHT JOIN ((tblOrganization RIGHT JOIN tblPerson ON tblOrganization.OrgID = tblPerson.OrgID) "
        "RIGHT JOIN (tblCall LEFT JOIN tblAction ON tblCall.CallID = tblAction.CallID) "
        "ON tblPerson.PersonID = tblCall.ContactID) ON tblValuesList.ValueID = tblCall.MethodID "
        "ORDER BY tblCall.Notes, tblAction.Notes");
    const QString native = SqlDialect::translate(jet, SqlTarget::SQLite);
    const QString rewritten = SqlJoinOrder::forSqlite(native);
    ASSERT_FALSE(rewritten.contains(QLatin1String("RIGHT"))) << rewritten.toStdString();
    const QStringList expected{"bare||||", "contact without org|||No Org|", "with contact|a1|Acme|Ann Lee|",
                               "with contact|a2|Acme|Ann Lee|"};
    EXPECT_EQ(rowsOf(*e, native), expected);
    EXPECT_EQ(rowsOf(*e, rewritten), expected);
}

// The chain holds the rows of the nested groups it was written from: calls with and without
// actions, actions with and without an owner, contacts with and without an organisation.
TEST(SqlJoinOrder, AChainOfLeftJoinsGivesTheRowsOfTheNestedGroups)
{
    TestDatabase db;
    auto e = db.open();
    for (const char *sql : {
             "INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme')",
             "INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (1, 'Ann', 'Lee')",
             "INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (NULL, 'No', 'Org')",
             "INSERT INTO tblCall (ContactID, Notes) VALUES (1, 'c1')",
             "INSERT INTO tblCall (ContactID, Notes) VALUES (2, 'c2')",
             "INSERT INTO tblCall (ContactID, Notes) VALUES (NULL, 'c3')",
             "INSERT INTO tblAction (CallID, OwnerID, Notes) VALUES (1, 2, 'a1')",
             "INSERT INTO tblAction (CallID, OwnerID, Notes) VALUES (1, NULL, 'a2')",
             "INSERT INTO tblAction (CallID, OwnerID, Notes) VALUES (2, 1, 'a3')",
         })
        e->execute(QString::fromLatin1(sql));
    const QString nested = QStringLiteral(
        "SELECT tblCall.Notes, tblAction.Notes, o.LastName, tblPerson.LastName, tblOrganization.OrganizationName "
        "FROM (tblCall LEFT JOIN (tblAction LEFT JOIN tblPerson AS o ON tblAction.OwnerID = o.PersonID) "
        "ON tblCall.CallID = tblAction.CallID) LEFT JOIN (tblPerson LEFT JOIN tblOrganization "
        "ON tblOrganization.OrgID = tblPerson.OrgID) ON tblPerson.PersonID = tblCall.ContactID "
        "ORDER BY tblCall.Notes, tblAction.Notes");
    const QString chain = SqlJoinOrder::forSqlite(nested);
    ASSERT_NE(chain, nested);
    ASSERT_FALSE(chain.contains(QLatin1String("JOIN ("))) << chain.toStdString();
    const QStringList expected{"c1|a1|Org|Lee|Acme", "c1|a2||Lee|Acme", "c2|a3|Lee|Org|", "c3||||"};
    EXPECT_EQ(rowsOf(*e, nested), expected);
    EXPECT_EQ(rowsOf(*e, chain), expected);
}

// Every column of every row, in the order the statement gives them.
QStringList allColumnsOf(Engine &e, const QString &sql)
{
    QStringList out;
    QSqlQuery q = e.run(sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << values.join(u'|');
    }
    return out;
}

// Calls with their contact, organisation and actions, ordered by organisation as the calls and
// actions report is, in SQLite's dialect.
QString callsByOrganisation(const QString &where)
{
    return SqlDialect::translate(
        QStringLiteral(
            "SELECT tblAction.ActionID, tblAction.Notes AS ActionNotes, tblAction.InputDate AS ActionInputDate, "
            "tblCall.CallID, tblCall.Notes, [tblPerson].[FirstName] + ' ' + [tblPerson].[LastName] AS ContactName, "
            "tblOrganization.OrganizationName, tblValuesList.Description AS Method "
            "FROM tblValuesList RIGHT JOIN ((tblOrganization RIGHT JOIN tblPerson ON tblOrganization.OrgID = tblPerson.OrgID) "
            "RIGHT JOIN (tblCall LEFT JOIN tblAction ON tblCall.CallID = tblAction.CallID) "
            "ON tblPerson.PersonID = tblCall.ContactID) ON tblValuesList.ValueID = tblCall.MethodID ") +
            where +
            QStringLiteral(" ORDER BY tblOrganization.OrganizationName, tblCall.CallID, tblAction.InputDate, tblAction.ActionID"),
        SqlTarget::SQLite);
}

} // namespace

// On a generated file with calls of every kind (no contact, a contact without an organisation,
// organisations whose names differ only in case, calls without actions, actions of equal time)
// the arms give the rows of the sorted statement, in its order.
TEST(SqlJoinOrder, OrderedArmsGiveTheRowsOfTheSortInItsOrder)
{
    TestDatabase db;
    auto e = db.open();
    DemoDataOptions o;
    o.orgs = 15;
    o.people = 40;
    o.calls = 300;
    o.actionsPerCall = 2;
    o.seed = 11;
    o.until = QDate(2026, 6, 30);
    const DemoDataSummary made = DemoDataGenerator::generate(*e, o);
    ASSERT_EQ(made.calls, 300);
    for (const char *sql : {
             "INSERT INTO tblOrganization (OrganizationName) VALUES ('acme widgets')",
             "INSERT INTO tblOrganization (OrganizationName) VALUES ('ACME WIDGETS')",
             "INSERT INTO tblOrganization (OrganizationName) VALUES (NULL)",
             "INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (NULL, 'No', 'Org')",
             "INSERT INTO tblPerson (OrgID, FirstName, LastName) "
             "SELECT OrgID, 'Ann', 'Case' FROM tblOrganization WHERE OrganizationName = 'acme widgets' OR OrganizationName IS NULL",
             "INSERT INTO tblCall (ContactID, Notes, InputDate) "
             "SELECT PersonID, 'extra ' || LastName, '2025-01-01 10:00:00.000' FROM tblPerson WHERE LastName IN ('Org', 'Case')",
             "INSERT INTO tblCall (ContactID, Notes, InputDate) VALUES (NULL, 'no contact', '2025-02-01 10:00:00.000')",
             "INSERT INTO tblAction (CallID, Notes, InputDate) "
             "SELECT CallID, 'same time ' || n.n, '2025-03-01 09:00:00.000' FROM tblCall, "
             "(SELECT 1 AS n UNION ALL SELECT 2) AS n WHERE tblCall.Notes LIKE 'extra %'",
         })
        e->run(QString::fromLatin1(sql));
    for (const QString where : {QString(), QStringLiteral("WHERE tblCall.InputDate >= #01-01-2025 00:00:00#")}) {
        const QString sorted = callsByOrganisation(where);
        const auto arms = SqlJoinOrder::orderedArms(sorted);
        ASSERT_TRUE(arms) << sorted.toStdString();
        EXPECT_TRUE(arms->statement.contains(QLatin1String("UNION ALL")));
        const QStringList expected = allColumnsOf(*e, sorted);
        ASSERT_GT(expected.size(), 150);
        EXPECT_EQ(allColumnsOf(*e, arms->statement), expected) << where.toStdString();
        // The first table's rows in range, to choose between the two.
        QSqlQuery count = e->run(arms->firstTableRows);
        ASSERT_TRUE(count.next());
        QSqlQuery calls = e->run(QStringLiteral("SELECT count(*) FROM tblCall ") +
                                 SqlDialect::translate(where, SqlTarget::SQLite));
        ASSERT_TRUE(calls.next());
        EXPECT_EQ(count.value(0).toInt(), calls.value(0).toInt());
    }
}

// Statements the arms would not give in the same order, or whose rows they might not all
// hold, are left alone.
TEST(SqlJoinOrder, OrderedArmsOnlyForAnOrderReachedByForeignKeys)
{
    const char *const from =
        " FROM tblCall LEFT JOIN tblPerson ON tblPerson.PersonID = tblCall.ContactID"
        " LEFT JOIN tblOrganization ON tblOrganization.OrgID = tblPerson.OrgID ";
    const struct
    {
        const char *select, *rest;
        bool arms;
    } cases[] = {
        {"SELECT tblCall.CallID, tblOrganization.OrganizationName", "ORDER BY tblOrganization.OrganizationName, tblCall.CallID", true},
        {"SELECT tblCall.CallID, tblPerson.LastName AS Contact", "ORDER BY tblPerson.LastName ASC", true},
        {"SELECT tblCall.CallID, tblOrganization.OrganizationName", "ORDER BY tblCall.CallID", false},
        {"SELECT tblCall.CallID", "ORDER BY tblOrganization.OrganizationName", false},
        {"SELECT tblCall.CallID, tblOrganization.OrganizationName", "ORDER BY tblOrganization.OrganizationName DESC", false},
        {"SELECT DISTINCT tblCall.CallID, tblOrganization.OrganizationName", "ORDER BY tblOrganization.OrganizationName", false},
        {"SELECT count(*), tblOrganization.OrganizationName", "GROUP BY tblOrganization.OrganizationName ORDER BY tblOrganization.OrganizationName", false},
        {"SELECT tblCall.CallID, tblOrganization.OrganizationName", "ORDER BY tblOrganization.OrganizationName LIMIT 5", false},
        {"SELECT *", "ORDER BY tblOrganization.OrganizationName", false},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromLatin1(c.select) + QString::fromLatin1(from) + QString::fromLatin1(c.rest);
        EXPECT_EQ(SqlJoinOrder::orderedArms(sql).has_value(), c.arms) << sql.toStdString();
    }
    // A join on a column that is not a foreign key to the next table, or not a LEFT JOIN.
    for (const char *sql : {
             "SELECT tblCall.CallID, tblOrganization.OrganizationName FROM tblCall LEFT JOIN tblPerson "
             "ON tblPerson.PersonID = tblCall.ContactID LEFT JOIN tblOrganization ON tblOrganization.OrgID = tblPerson.PersonTypeID "
             "ORDER BY tblOrganization.OrganizationName",
             "SELECT tblCall.CallID, tblOrganization.OrganizationName FROM tblCall LEFT JOIN tblPerson "
             "ON tblPerson.PersonID = tblCall.ContactID JOIN tblOrganization ON tblOrganization.OrgID = tblPerson.OrgID "
             "ORDER BY tblOrganization.OrganizationName",
             "SELECT tblCall.CallID, tblOrganization.OrganizationName FROM tblCall LEFT JOIN tblPerson "
             "ON tblPerson.PersonID = tblCall.ContactID AND tblPerson.LastName = 'x' LEFT JOIN tblOrganization "
             "ON tblOrganization.OrgID = tblPerson.OrgID ORDER BY tblOrganization.OrganizationName",
         })
        EXPECT_FALSE(SqlJoinOrder::orderedArms(QString::fromLatin1(sql))) << sql;
    // A WHERE clause on a joined table: the arms hold, the count of the first table would not.
    const auto joinedWhere = SqlJoinOrder::orderedArms(
        QStringLiteral("SELECT tblCall.CallID, tblOrganization.OrganizationName") + QString::fromLatin1(from) +
        QStringLiteral("WHERE tblPerson.LastName = 'x' ORDER BY tblOrganization.OrganizationName"));
    ASSERT_TRUE(joinedWhere);
    EXPECT_TRUE(joinedWhere->firstTableRows.isEmpty());
}
