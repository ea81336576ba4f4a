/*
 * Tests call search on both engines. The fixture seeds two organisations, an owner, a contact and
 * five calls with one action. Each test passes typed text through SearchQuery::parse into
 * CallSearch::find and compares the returned call ids, in order. Other tests change rows through
 * several connections and expect the index to follow at once, check who may write the index, make
 * it stale and mend it with CallSearchIndex::rebuild, and strip the index from a database so the
 * schema upgrade must restore it.
 */
#include "CallSearch.h"
#include "CallSearchIndex.h"
#include "DatabaseCheck.h"
#include "DbError.h"
#include "EngineFixture.h"
#include "PgConnection.h"
#include "PostgresSchema.h"
#include "SchemaVersion.h"
#include "SqlExec.h"
#include "SqliteEngine.h"
#include "SqliteFunctions.h"
#include "SqliteSchema.h"
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Shared fixture: the seeded ids are kept in fields so each case can name the calls it expects.
class CallSearchTest : public EngineTest
{
protected:
    // A zero org or contact and an empty reference are stored as NULL. Every call gets m_owner as
    // owner, so the owner must exist before the first call. All calls share one input date, and
    // the expected newest-first lists run in descending call id. The new call's id is read back as
    // the highest CallID.
    int addCall(int org, int contact, const QString &notes, const QString &ref = QString())
    {
        e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, ContactID, OwnerID, Notes, CallRef, InputDate) "
                                  "VALUES (:o, :c, :w, :n, :r, #06-01-2026 09:00:00#)"),
                   {{QStringLiteral("o"), org ? QVariant(org) : QVariant()},
                    {QStringLiteral("c"), contact ? QVariant(contact) : QVariant()},
                    {QStringLiteral("w"), m_owner},
                    {QStringLiteral("n"), notes},
                    {QStringLiteral("r"), ref.isEmpty() ? QVariant() : QVariant(ref)}});
        return scalar(QStringLiteral("SELECT max(CallID) FROM tblCall")).toInt();
    }
    // Adds an action to an existing call; an empty reference is stored as NULL. Its text counts
    // towards the parent call's matches.
    void addAction(int call, const QString &notes, const QString &ref = QString())
    {
        e->execute(QStringLiteral("INSERT INTO tblAction (CallID, Notes, ActionRef, InputDate) "
                                  "VALUES (:c, :n, :r, #06-02-2026 09:00:00#)"),
                   {{QStringLiteral("c"), call},
                    {QStringLiteral("n"), notes},
                    {QStringLiteral("r"), ref.isEmpty() ? QVariant() : QVariant(ref)}});
    }
    // Returns only the call ids, in the order find gave them. limit caps the page; before is the
    // last call id of the previous page, and 0 asks for the first page.
    QList<int> found(Engine &engine, const QString &typed, int limit = 50, int before = 0)
    {
        QList<int> ids;
        for (const CallSearchHit &h : CallSearch::find(engine, SearchQuery::parse(typed), limit, before))
            ids << h.callId;
        return ids;
    }
    // Shorthand that searches through the fixture's own connection with the default page size.
    QList<int> found(const QString &typed) { return found(*e, typed); }

    // Six calls of two organisations, with actions, contacts and an owner.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skipped engine gets no seed data, and its tests return early.
        if (IsSkipped())
            return;
        cafe = addOrg(QStringLiteral("Café Élan"));
        works = addOrg(QStringLiteral("Northern Works"));
        // Olive Owens owns every call, so her names match all five calls.
        m_owner = addPerson(works, QStringLiteral("Olive"), QStringLiteral("Owens"));
        // The contact is linked to c1 only; her accented surname lets the tests check accent
        // folding.
        const int ann = addPerson(cafe, QStringLiteral("Ann"), QStringLiteral("Åberg"));
        c1 = addCall(cafe, ann, QStringLiteral("The boiler in the plant room shows a fault."), QStringLiteral("R-100"));
        c2 = addCall(works, 0, QStringLiteral("Printer jams on tray two."));
        // c2's own notes never mention a boiler. It matches "boiler" and "pressure" only through
        // this action and its reference A-7.
        addAction(c2, QStringLiteral("Engineer found the BOILER pressure low."), QStringLiteral("A-7"));
        c3 = addCall(works, 0, QStringLiteral("Room booking: plant the new trees."));
        // c4 has no organisation and no contact. "Boilermaker" is a different whole word, so only
        // the prefix query "boil*" reaches it.
        c4 = addCall(0, 0, QStringLiteral("Boilermaker asked for a quote; façade repair."));
        // c5 shares the café's name but has no boiler, which tests that all words must match:
        // "CAFÉ boiler" finds c1 only.
        c5 = addCall(cafe, 0, QStringLiteral("Nothing about heating at all."));
    }

    // Filled by SetUp; zero until then.
    int cafe = 0, works = 0, m_owner = 0;
    int c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
};

// Words anywhere in a call's or its actions' notes and references, its organisation's name and
// its contact's and owner's names, case and accents ignored; all words must match; phrases keep
// their order; a star matches the start of a word; the newest call first.
TEST_P(CallSearchTest, FindsCallsByEveryWordNewestFirst)
{
    // Worked cases: unquoted "plant room" finds c3, whose notes have both words apart and in
    // another order, but the quoted phrase finds only c1. "heating boiler" is empty because no
    // single call holds both words. Blank input finds nothing.
    const QList<std::pair<QString, QList<int>>> cases{
        {QStringLiteral("boiler"), {c2, c1}},
        {QStringLiteral("BOILER"), {c2, c1}},
        {QStringLiteral("boil*"), {c4, c2, c1}},
        {QStringLiteral("cafe elan"), {c5, c1}},
        {QStringLiteral("CAFÉ boiler"), {c1}},
        {QStringLiteral("facade"), {c4}},
        {QStringLiteral("aberg"), {c1}},
        {QStringLiteral("owens"), {c5, c4, c3, c2, c1}},
        {QStringLiteral("\"plant room\""), {c1}},
        {QStringLiteral("plant room"), {c3, c1}},
        {QStringLiteral("\"room plant\""), {}},
        {QStringLiteral("r-100"), {c1}},
        {QStringLiteral("A-7 pressure"), {c2}},
        {QStringLiteral("heating boiler"), {}},
        {QStringLiteral("   "), {}},
    };
    // The typed text is printed with a failing case so the case can be told apart.
    for (const auto &[typed, expected] : cases)
        EXPECT_EQ(found(typed), expected) << typed.toStdString();
}

// Whatever is typed reaches the engine as words only: the query languages' operators and
// stray quotes give results or none, never an engine error.
TEST_P(CallSearchTest, TypedTextNeverBecomesQuerySyntax)
{
    // Operators, stray quotes and SQL fragments from both query languages; none may make find
    // throw.
    for (const char *typed : {"\"", "boiler OR printer", "NOT boiler", "boiler AND", "NEAR(boiler room)",
                              "*", "boiler*)", "-boiler", "col:boiler", "'; DROP TABLE tblCall; --",
                              "boiler & printer | !x", "\\\\'", "(((", "^boiler", "\"plant room"})
        EXPECT_NO_THROW(found(QString::fromUtf8(typed))) << typed;
    // An unclosed quote still acts as a phrase: c3 has both words but not side by side, so only c1
    // is found.
    EXPECT_EQ(found(QStringLiteral("\"plant room")), QList<int>{c1});
    // c2 holds both "boiler" and "printer" through its action, so an OR operator would find it.
    // The empty result shows "or" was required as a word.
    EXPECT_EQ(found(QStringLiteral("boiler OR printer")), QList<int>{});   // "or" is a word
    // The DROP TABLE text left all five seeded calls in place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblCall")).toInt(), 5);
}

// Pages of results: each continues after the last call of the one before.
TEST_P(CallSearchTest, ResultsComeAPageAtATime)
{
    // Three pages of two: each later call passes the last id of the page before, and the third
    // page holds only c1.
    EXPECT_EQ(found(*e, QStringLiteral("owens"), 2), (QList<int>{c5, c4}));
    EXPECT_EQ(found(*e, QStringLiteral("owens"), 2, c4), (QList<int>{c3, c2}));
    EXPECT_EQ(found(*e, QStringLiteral("owens"), 2, c2), (QList<int>{c1}));
    // "pressure" occurs only in c2's action. The hit still names c2's organisation, and its
    // snippet wraps the matched word in the kMarkStart and kMarkEnd characters.
    const auto hits = CallSearch::find(*e, SearchQuery::parse(QStringLiteral("pressure")), 5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].organisation, QStringLiteral("Northern Works"));
    EXPECT_TRUE(hits[0].snippet.contains(QString(QChar(CallSearch::kMarkStart)) + QStringLiteral("pressure") +
                                         QChar(CallSearch::kMarkEnd), Qt::CaseInsensitive))
        << hits[0].snippet.toStdString();
    // bracketed is expected to show those marks as square brackets.
    EXPECT_TRUE(CallSearch::bracketed(hits[0].snippet).contains(QStringLiteral("[pressure]")));
}

// The index follows every change, whoever makes it, at once for every other connection: a
// call's notes, an action added, moved or deleted, an organisation or person renamed, a call
// deleted. It then still matches the calls exactly.
TEST_P(CallSearchTest, TheIndexFollowsEveryChangeAtOnce)
{
    // Stan, a CallUsers member, makes the edits. The searches run on a separate Boss connection,
    // so each result shows the change reached another connection straight away.
    addUser(QStringLiteral("Stan"), QStringLiteral("pw-1234"), {QStringLiteral("CallUsers")});
    auto staff = open(QStringLiteral("Stan"), QStringLiteral("pw-1234"));
    auto other = open(QStringLiteral("Boss"));
    staff->execute(QStringLiteral("UPDATE tblCall SET Notes = 'Kettle descaled' WHERE CallID = :c"),
                   {{QStringLiteral("c"), c5}});
    EXPECT_EQ(found(*other, QStringLiteral("kettle")), QList<int>{c5});
    staff->execute(QStringLiteral("INSERT INTO tblAction (CallID, Notes) VALUES (:c, 'Zebra crossing paint')"),
                   {{QStringLiteral("c"), c3}});
    EXPECT_EQ(found(*other, QStringLiteral("zebra")), QList<int>{c3});
    // Moving the action must drop it from c3's entry and add it to c4's.
    e->execute(QStringLiteral("UPDATE tblAction SET CallID = :c WHERE Notes = 'Zebra crossing paint'"),
               {{QStringLiteral("c"), c4}});
    EXPECT_EQ(found(*other, QStringLiteral("zebra")), QList<int>{c4});
    e->execute(QStringLiteral("DELETE FROM tblAction WHERE Notes = 'Zebra crossing paint'"));
    EXPECT_EQ(found(*other, QStringLiteral("zebra")), QList<int>{});
    // A rename must reach the entries of both of the organisation's calls, c3 and c2. The old name
    // must match nothing afterwards.
    e->execute(QStringLiteral("UPDATE tblOrganization SET OrganizationName = 'Southern Mill' WHERE OrgID = :o"),
               {{QStringLiteral("o"), works}});
    EXPECT_EQ(found(*other, QStringLiteral("southern")), (QList<int>{c3, c2}));
    EXPECT_EQ(found(*other, QStringLiteral("northern")), QList<int>{});
    // Renaming the owner has to update all five calls' entries.
    e->execute(QStringLiteral("UPDATE tblPerson SET LastName = 'Quill' WHERE PersonID = :p"),
               {{QStringLiteral("p"), m_owner}});
    EXPECT_EQ(found(*other, QStringLiteral("quill")).size(), 5);
    // A deleted call's entry must go with it.
    e->execute(QStringLiteral("DELETE FROM tblCall WHERE CallID = :c"), {{QStringLiteral("c"), c5}});
    EXPECT_EQ(found(*other, QStringLiteral("kettle")), QList<int>{});
    // No reported problems means the index still matches the calls exactly after all these edits.
    EXPECT_EQ(CallSearchIndex::problems(*e), QStringList{});
}

// Readers search; the index is written only through the tables it indexes, never directly by
// a user who is not an administrator; check finds an index out of date and the rebuild mends it.
TEST_P(CallSearchTest, RightsAsForTheCallsAndARebuildMendsTheIndex)
{
    // Rita belongs to no group, yet she may still search.
    addUser(QStringLiteral("Rita"), QStringLiteral("pw-1234"), {});
    addUser(QStringLiteral("Stan"), QStringLiteral("pw-1234"), {QStringLiteral("CallUsers")});
    auto reader = open(QStringLiteral("Rita"), QStringLiteral("pw-1234"));
    EXPECT_EQ(found(*reader, QStringLiteral("boiler")), (QList<int>{c2, c1}));
    auto staff = open(QStringLiteral("Stan"), QStringLiteral("pw-1234"));
    // Direct writes to the index table are refused even for a CallUsers member. The statements are
    // first translated to the connection's dialect.
    for (const char *sql : {"DELETE FROM tblCallSearch", "UPDATE tblCallSearch SET Notes = 'x'"})
        EXPECT_THROW(staff->run(SqlDialect::translate(QString::fromLatin1(sql), staff->target())), DbError) << sql;
    // Rebuilding also needs rights that a CallUsers member lacks.
    EXPECT_THROW(CallSearchIndex::rebuild(*staff), DbError);

    // An index out of date, as a tool that bypassed the triggers would leave it.
    if (isPostgres()) {
        QSqlDatabase owner = m_store->server()->superuser();
        PgConnection::run(owner, QStringLiteral("ALTER TABLE tblcall DISABLE TRIGGER tblcall_search_update"));
        owner.close();
    } else {
        e->run(QStringLiteral("DROP TRIGGER \"tblCall_SearchUpdate\""));
    }
    // With no trigger, this change to c1's notes is not indexed.
    e->execute(QStringLiteral("UPDATE tblCall SET Notes = 'Unindexed words' WHERE CallID = :c"),
               {{QStringLiteral("c"), c1}});
    // The database check must report exactly one search-index problem, and the new words must stay
    // unfound until the rebuild.
    EXPECT_EQ(DatabaseCheck::problems(*e).filter(QStringLiteral("search index")).size(), 1);
    EXPECT_EQ(found(QStringLiteral("unindexed")), QList<int>{});
    CallSearchIndex::rebuild(*e);
    EXPECT_EQ(found(QStringLiteral("unindexed")), QList<int>{c1});
    EXPECT_EQ(CallSearchIndex::problems(*e), QStringList{});
}

// A database of the layout before the index: the search says what to do; the upgrade adds the
// index, filled from the calls already there.
TEST_P(CallSearchTest, AnOlderDatabaseGetsTheIndexFromTheUpgrade)
{
    // The fixture engine is released before the database's layout is changed under it.
    e.reset();
    if (isPostgres()) {
        QSqlDatabase owner = m_store->server()->superuser();
        // Removes every index object and sets the stored layout version back to 4.
        for (const char *sql : {"DROP TABLE tblcallsearch", "DROP VIEW vwcallsearch",
                                "DROP FUNCTION vellomar_call_search() CASCADE",
                                "DROP FUNCTION vellomar_rebuild_call_search()",
                                "DROP TEXT SEARCH CONFIGURATION vellomar_search",
                                "UPDATE vellomarschema SET version = 4"})
            PgConnection::run(owner, QString::fromLatin1(sql));
        owner.close();
    } else {
        // SQLite is altered through a connection of its own with a unique name. The inner block
        // destroys the QSqlDatabase handle before removeConnection is called.
        const QString name = SqlExec::uniqueConnectionName(QStringLiteral("search-test"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(info().dataSource);
            ASSERT_TRUE(db.open());
            // The engine's SQLite functions are registered on this raw connection before any
            // statement runs.
            SqliteFunctions::registerOn(SqliteEngine::handleOf(db));
            QStringList drops{QStringLiteral("DROP TABLE \"tblCallSearch\""), QStringLiteral("DROP VIEW \"vwCallSearch\"")};
            // Finds every trigger with "Search" in its name. Added to the two drops above, the
            // list must hold ten entries, so eight triggers are expected.
            QSqlQuery triggers = SqlExec::run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%Search%'"));
            while (triggers.next())
                drops << QStringLiteral("DROP TRIGGER \"%1\"").arg(triggers.value(0).toString());
            // The query is finished so it no longer holds the database while the drops run.
            triggers.finish();
            ASSERT_EQ(drops.size(), 10);
            drops << QStringLiteral("PRAGMA user_version=4");
            for (const QString &sql : drops)
                SqlExec::run(db, sql);
            db.close();
        }
        SqlExec::removeConnection(name);
    }
    e = open();
    // The reopened database reports layout 4, and searching it then fails with a Usage error.
    ASSERT_EQ(e->schemaVersion(), 4);
    EXPECT_DB_ERROR_KIND(found(QStringLiteral("boiler")), DbError::Kind::Usage);
    e.reset();
    // upgrade returns the layout versions before and after, expected here as 4 and kCurrent.
    const auto layouts = isPostgres() ? PostgresSchema::upgrade(info()) : SqliteSchema::upgrade(info().dataSource);
    EXPECT_EQ(layouts, std::make_pair(4, SchemaVersion::kCurrent));
    e = open();
    // The upgraded index already holds the calls that existed before it.
    EXPECT_EQ(found(QStringLiteral("boiler")), (QList<int>{c2, c1}));
    EXPECT_EQ(CallSearchIndex::problems(*e), QStringList{});
}

// Runs every test of this fixture once for each engine.
INSTANTIATE_FOR_BOTH_ENGINES(CallSearchTest);

} // namespace
