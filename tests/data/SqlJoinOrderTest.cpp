#include "SqlDialect.h"
#include "SqlJoinOrder.h"
#include "TestDatabase.h"

#include <QSqlQuery>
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

} // namespace
