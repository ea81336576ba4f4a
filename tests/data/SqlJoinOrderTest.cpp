#include "SqlDialect.h"
#include "SqlJoinOrder.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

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
        // A join that becomes the right operand keeps to itself.
        {"SELECT a.x FROM a LEFT JOIN c ON a.j = c.j RIGHT JOIN b AS bb ON a.k = bb.k ORDER BY a.x",
         "SELECT a.x FROM b AS bb LEFT JOIN (a LEFT JOIN c ON a.j = c.j) ON a.k = bb.k ORDER BY a.x"},
        // Nested groups, as reports write them.
        {"SELECT v.d FROM v RIGHT JOIN ((o RIGHT JOIN p ON o.id = p.o) RIGHT JOIN (c LEFT JOIN \"t x\" ON c.t = \"t x\".id) "
         "ON p.id = c.p) ON v.id = c.m",
         "SELECT v.d FROM ((c LEFT JOIN \"t x\" ON c.t = \"t x\".id) LEFT JOIN (p LEFT JOIN o ON o.id = p.o) "
         "ON p.id = c.p) LEFT JOIN v ON v.id = c.m"},
        // Conditions with parentheses, strings that look like keywords, parameters.
        {"SELECT a.x FROM a RIGHT JOIN b ON (a.k = b.k AND b.s <> 'RIGHT JOIN x') WHERE b.o = :OrgID;",
         "SELECT a.x FROM b LEFT JOIN a ON (a.k = b.k AND b.s <> 'RIGHT JOIN x') WHERE b.o = :OrgID;"},
        // Left alone.
        {"SELECT * FROM a RIGHT JOIN b ON a.k = b.k", nullptr},
        {"SELECT a.x FROM a, b RIGHT JOIN c ON b.k = c.k", nullptr},
        {"SELECT a.x FROM a RIGHT JOIN (SELECT k FROM b) s ON a.k = s.k", nullptr},
        {"SELECT a.x FROM a LEFT JOIN b ON a.k = b.k", nullptr},
        {"SELECT 'RIGHT' FROM a", nullptr},
    };
    for (const Rewrite &c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        EXPECT_EQ(SqlJoinOrder::rightJoinsAsLeft(sql), c.expected ? QString::fromLatin1(c.expected) : sql) << c.sql;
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
    const QString rewritten = SqlJoinOrder::rightJoinsAsLeft(native);
    ASSERT_FALSE(rewritten.contains(QLatin1String("RIGHT"))) << rewritten.toStdString();
    auto rows = [&](const QString &sql) {
        QStringList out;
        QSqlQuery q = e->run(sql);
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString(),
                                                       q.value(4).toString());
        return out;
    };
    const QStringList expected{"bare||||", "contact without org|||No Org|", "with contact|a1|Acme|Ann Lee|",
                               "with contact|a2|Acme|Ann Lee|"};
    EXPECT_EQ(rows(native), expected);
    EXPECT_EQ(rows(rewritten), expected);
}

} // namespace
