/*
 * Tests DemoDataGenerator::generate on each engine with a fixed seed. The summary counts must
 * equal the options. Every row written must match, as text, what the same options write into a
 * fresh TestDatabase. Queries then verify that the generated keys point where they should. A
 * second test checks that after generation, an ordinary insert on each table gets a key above
 * every key the generator wrote. rowsOf flattens results to comparable strings, so values the two
 * engines return in different types compare alike.
 */
#include "DemoDataGenerator.h"
#include "EngineFixture.h"

#include <QDateTime>
#include <QSqlRecord>

namespace
{

// The fixture only adds the options builder; the database e and the helpers scalar and open come
// from EngineTest.
class DemoData : public EngineTest
{
protected:
    // Enough actions for more than one statement's worth of rows on a server.
    static DemoDataOptions small(quint64 seed)
    {
        DemoDataOptions o;
        o.orgs = 12;
        o.people = 50;
        // 600 calls at 2 actions each is why the summary is expected to report 1200 actions.
        o.calls = 600;
        o.actionsPerCall = 2;
        o.seed = seed;
        // A fixed seed and a fixed until date give both runs the same inputs, so their rows can be
        // compared one for one.
        o.until = QDate(2026, 6, 30);
        return o;
    }
};

// The rows of a statement, one line each, with date-times in one form whatever the engine
// hands back.
QStringList rowsOf(Engine &engine, const QString &jet)
{
    QSqlQuery q = engine.select(jet);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Null is written as <null> so it cannot match an empty string from the other engine.
            if (v.isNull())
                values << QStringLiteral("<null>");
            else if (v.typeId() == QMetaType::QDateTime)
                values << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            else
                values << v.toString();
        }
        rows << values.join(u'|');
    }
    return rows;
}

TEST_P(DemoData, GivesTheRowsOfTheFileEngineWithSoundReferences)
{
    DemoDataSummary s;
    EXPECT_NO_DB_ERROR(s = DemoDataGenerator::generate(*e, small(4)));
    EXPECT_EQ(s.orgs, 12);
    EXPECT_EQ(s.people, 50);
    EXPECT_EQ(s.calls, 600);
    EXPECT_EQ(s.actions, 1200);

    // The reference is a separate TestDatabase filled with the same options, so the comparison
    // fails if e writes even one value differently.
    TestDatabase reference;
    auto r = reference.open();
    EXPECT_NO_DB_ERROR(DemoDataGenerator::generate(*r, small(4)));
    // Every statement orders by the key, so row order is the same on both engines.
    const char *const statements[] = {
        "SELECT OrgID, OrgTypeID, OrganizationName, PostCode, InputDate FROM tblOrganization "
        "ORDER BY OrgID",
        "SELECT PersonID, OrgID, PersonTypeID, FirstName, LastName, EMail FROM tblPerson "
        "ORDER BY PersonID",
        "SELECT CallID, OwnerID, OrgID, ContactID, StatusID, InputDate, ResolvedDate, Notes "
        "FROM tblCall ORDER BY CallID",
        "SELECT ActionID, CallID, OwnerID, InputBy, OrgID, ContactID, StatusID, InputDate, Notes "
        "FROM tblAction ORDER BY ActionID",
    };
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        const QStringList rows = rowsOf(*e, QLatin1String(sql));
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows, rowsOf(*r, QLatin1String(sql)));
    }

    // Each key went to the row it was drawn for: a row given another's key would point at the
    // wrong organisation, call or person.
    const std::pair<const char *, const char *> broken[] = {
        {"call's contact in another organisation",
         "SELECT count(*) FROM tblCall c INNER JOIN tblPerson p ON p.PersonID = c.ContactID "
         "WHERE p.OrgID <> c.OrgID"},
        {"action's contact in another organisation",
         "SELECT count(*) FROM tblAction a INNER JOIN tblPerson p ON p.PersonID = a.ContactID "
         "WHERE p.OrgID <> a.OrgID"},
        {"action before its call",
         "SELECT count(*) FROM tblAction a INNER JOIN tblCall c ON c.CallID = a.CallID "
         "WHERE a.InputDate < c.InputDate"},
        {"call without actions",
         "SELECT count(*) FROM tblCall c WHERE NOT EXISTS "
         "(SELECT 1 FROM tblAction a WHERE a.CallID = c.CallID)"},
        {"call owned by someone outside the staff's organisation",
         "SELECT count(*) FROM tblCall c INNER JOIN tblPerson p ON p.PersonID = c.OwnerID "
         "WHERE p.OrgID <> (SELECT min(OrgID) FROM tblOrganization)"},
    };
    // Each query counts rows that break one rule; zero means none do.
    for (const auto &[what, sql] : broken)
        EXPECT_EQ(scalar(QLatin1String(sql)).toInt(), 0) << what;
}

TEST_P(DemoData, AnOrdinaryInsertAfterwardsGetsAFreshKey)
{
    EXPECT_NO_DB_ERROR(DemoDataGenerator::generate(*e, small(9)));
    // The newest person and that person's organisation supply references, so the inserts below
    // pass the foreign-key checks.
    const QVariant person = scalar(QStringLiteral("SELECT max(PersonID) FROM tblPerson"));
    const QVariantMap params{
        {QStringLiteral("person"), person},
        {QStringLiteral("org"), scalar(QStringLiteral("SELECT OrgID FROM tblPerson WHERE "
                                                      "PersonID = :p"),
                                       {{QStringLiteral("p"), person}})},
        {QStringLiteral("call"), scalar(QStringLiteral("SELECT max(CallID) FROM tblCall"))},
        {QStringLiteral("name"), QStringLiteral("After the demo")},
    };
    const struct
    {
        const char *table, *key, *insert;
    } cases[] = {
        {"tblOrganization", "OrgID", "INSERT INTO tblOrganization (OrganizationName) VALUES (:name)"},
        {"tblPerson", "PersonID",
         "INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (:org, :name, :name)"},
        {"tblCall", "CallID",
         "INSERT INTO tblCall (OrgID, ContactID, OwnerID, Notes, InputDate) "
         "VALUES (:org, :person, :person, :name, #06-30-2026 12:00:00#)"},
        {"tblAction", "ActionID",
         "INSERT INTO tblAction (CallID, OrgID, Notes, InputDate) "
         "VALUES (:call, :org, :name, #06-30-2026 12:05:00#)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // For each table, the insert gives no key. The largest key must grow, so a new row takes a
        // key above all those the generator wrote, rather than a lower one or a collision.
        const QString maxKey = QStringLiteral("SELECT max(%1) FROM %2")
                                   .arg(QLatin1String(c.key), QLatin1String(c.table));
        const qint64 before = scalar(maxKey).toLongLong();
        EXPECT_NO_DB_ERROR(e->execute(QLatin1String(c.insert), params));
        EXPECT_GT(scalar(maxKey).toLongLong(), before);
    }
}

INSTANTIATE_FOR_BOTH_ENGINES(DemoData);

} // namespace
