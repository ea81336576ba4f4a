/*
 * Checks Dataset against a seeded test store: the fixture opens a fresh engine per test, seeds
 * three organisations, four people and three calls, and offers helpers that add many organisations
 * in one transaction. Each test builds Datasets on that engine, gives them SQL, a table name or a
 * saved query, and sets parameters, master sources and listeners before open(). The tests then
 * drive the cursor, block-wise reading, locate, edits and posts, conflicts between two engines,
 * master-detail links, lookup and calculated fields, and the order of events. Some tests rename a
 * table with owner rights so that a re-read fails, then rename it back.
 */
#include "DataSource.h"
#include "Dataset.h"
#include "TestStore.h"

#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>

namespace {

// A seeded database with a few organisations, people and calls.
class DatasetTest : public ::testing::Test
{
protected:
    // Runs before every test. Later tests rely on the insert order giving Acme, Bravo and Charlie
    // the OrgIDs 1, 2 and 3; for example, a call inserted under Charlie expects OrgID 3.
    void SetUp() override
    {
        for (const char *name : {"Acme", "Bravo", "Charlie"})
            e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES (:n)"),
                       {{QStringLiteral("n"), QString::fromLatin1(name)}});
        // people 1..3 belong to Acme, 4 to Bravo
        for (const auto &[org, first, last] : std::vector<std::tuple<int, const char *, const char *>>{
                 {1, "Ann", "Lee"}, {1, "Bob", "Ray"}, {1, "Cy", "Oakes"}, {2, "Di", "Moss"}})
            e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (:o, :f, :l)"),
                       {{QStringLiteral("o"), org}, {QStringLiteral("f"), QString::fromLatin1(first)},
                        {QStringLiteral("l"), QString::fromLatin1(last)}});
        // Acme's two calls are inserted out of due-date order, so "Order by DueDate" puts "early
        // one" (12th) before "late one" (20th). Charlie gets no calls, which the master-detail
        // test needs for its empty detail.
        addCall(1, 2, QDateTime(QDate(2026, 12, 20), QTime(9, 0)), QStringLiteral("late one"));
        addCall(1, 3, QDateTime(QDate(2026, 12, 12), QTime(9, 0)), QStringLiteral("early one"));
        // Contacts 2 and 3 are Bob and Cy at Acme, and contact 4 is Di at Bravo. The lookup test
        // expects the first call by due date to name Cy.
        addCall(2, 4, QDateTime(QDate(2026, 12, 15), QTime(9, 0)), QStringLiteral("bravo's"));
    }

    void addCall(int org, int contact, const QDateTime &due, const QString &notes)
    {
        // Every call is owned by person 1, so a list of live calls for person 1 returns all three.
        e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, ContactID, OwnerID, DueDate, Notes) "
                                  "VALUES (:o, :c, 1, :d, :n)"),
                   {{QStringLiteral("o"), org}, {QStringLiteral("c"), contact}, {QStringLiteral("d"), due},
                    {QStringLiteral("n"), notes}});
    }

    // Names are zero-padded to five digits, so text order matches number order. "Org ..." also
    // sorts after the three seeded names, so organisation k sits at recNo 3 + k + 1 and has OrgID
    // k + 4. Its Phone is k as text, which makes each phone unique.
    void addManyOrgs(int n)
    {
        // The inserts run inside one transaction, and commit() below ends it, so thousands of rows
        // go in as a single batch.
        Engine::Transaction t(*e);
        for (int i = 0; i < n; ++i)
            e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName, Phone) VALUES (:n, :p)"),
                       {{QStringLiteral("n"), QStringLiteral("Org %1").arg(i, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), QString::number(i)}});
        t.commit();
    }

    // Organisation i (0-based) gets OrgID i + 4: names repeat, also in other letter cases, and
    // phones repeat, every seventh missing.
    void addOrgsWithTies(int n)
    {
        // Names cycle with i % 6, so i = 597 gives "bravo" and i = 599 gives "Delta". Phones are
        // null when i % 7 == 0 (so i = 595 has none) and otherwise i % 13 as text, which leaves
        // many ties.
        static const char *const names[] = {"acme", "ACME", "Bravo", "bravo", "Charlie", "Delta"};
        Engine::Transaction t(*e);
        for (int i = 0; i < n; ++i)
            e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName, Phone) VALUES (:n, :p)"),
                       {{QStringLiteral("n"), QString::fromLatin1(names[i % 6])},
                        {QStringLiteral("p"), i % 7 == 0 ? QVariant() : QVariant(QString::number(i % 13))}});
        t.commit();
    }

    // Members are built in declaration order, so the store exists before the engine opened from it
    // and outlives it on destruction.
    TestStore db;
    std::unique_ptr<Engine> e = db.open();
};

// The whole result fits under the whole-read limit, so the count and the rows both come from a
// single statement. The :OrgID in the SQL is found as the only parameter.
TEST_F(DatasetTest, SmallResultIsReadWholeInOneStatement)
{
    Dataset calls(e.get());
    calls.setSql(QStringLiteral("Select * from tblCall\nWhere (OrgID = :OrgID)\nOrder by DueDate"));
    ASSERT_EQ(calls.params().size(), 1u);
    calls.setParamValue(QStringLiteral("OrgID"), 1);
    calls.open();
    EXPECT_EQ(calls.statementCount(), 1);
    EXPECT_EQ(calls.recordCount(), 2);
    EXPECT_EQ(calls.loadedRowCount(), 2);
    // After open() the cursor is on the first row by due date: the Dec 12 call.
    EXPECT_EQ(calls.field(QStringLiteral("notes")).asString(), QStringLiteral("early one"));
    // Fields are typed and found in any case; dates show as the program shows them.
    Field &due = calls.field(QStringLiteral("DUEDATE"));
    EXPECT_EQ(due.type(), FieldType::DateTime);
    // In this format "mm" is the month and "nn" the minutes, as the expected "12/12/2026 09:00:00"
    // shows.
    due.setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    EXPECT_EQ(due.displayText(), QStringLiteral("12/12/2026 09:00:00"));
    EXPECT_EQ(calls.field(QStringLiteral("CallID")).type(), FieldType::Integer);
    EXPECT_TRUE(calls.field(QStringLiteral("CallID")).isReadOnly());
    // The size comes from the column's declared width, not from the data read.
    EXPECT_EQ(calls.field(QStringLiteral("CallRef")).size(), 20);
    // An unknown name throws a DbError; it never returns an empty field.
    EXPECT_THROW(calls.field(QStringLiteral("NoSuchField")), DbError);
}

TEST_F(DatasetTest, CursorMovesLikeARecordset)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT OrgID, OrganizationName FROM tblOrganization ORDER BY OrganizationName"));
    orgs.open();
    QStringList seen;
    for (orgs.first(); !orgs.eof(); orgs.next())
        seen << orgs.field(QStringLiteral("OrganizationName")).asString();
    EXPECT_EQ(seen, (QStringList{"Acme", "Bravo", "Charlie"}));
    // Stepping past the last row sets eof() but leaves recNo on that row (3). The following
    // prior() therefore lands on row 2.
    EXPECT_EQ(orgs.recNo(), 3);
    orgs.prior();
    EXPECT_EQ(orgs.recNo(), 2);
    EXPECT_FALSE(orgs.bof() || orgs.eof());
    orgs.first();
    // prior() on the first row sets bof() and keeps recNo at 1.
    orgs.prior();
    EXPECT_TRUE(orgs.bof());
    EXPECT_EQ(orgs.recNo(), 1);
    EXPECT_TRUE(orgs.locate(QStringLiteral("OrganizationName"), QStringLiteral("Charlie")));
    EXPECT_EQ(orgs.recNo(), 3);
    // Matching is exact, so "charlie" misses "Charlie". A value that cannot be read as an OrgID
    // gives false instead of throwing, and both misses leave the cursor on row 3.
    EXPECT_FALSE(orgs.locate(QStringLiteral("OrganizationName"), QStringLiteral("charlie")));   // exact
    EXPECT_FALSE(orgs.locate(QStringLiteral("OrgID"), QStringLiteral("not a number")));
    EXPECT_EQ(orgs.recNo(), 3);
}

TEST_F(DatasetTest, LargeResultReadsOnlyTheBlocksItNeeds)
{
    // The table now holds 5003 rows: the three seeded plus 5000, well past the whole-read limit.
    addManyOrgs(5000);
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("Select OrgId, Phone, OrganizationName from tblOrganization\nORDER BY OrganizationName"));
    orgs.open();
    EXPECT_EQ(orgs.recordCount(), 5003);
    // open() reads at most one row beyond kWholeReadRows instead of the whole result.
    EXPECT_LE(orgs.loadedRowCount(), Dataset::kWholeReadRows + 1);
    // Reaching the last row reads only the block that holds it, so at most kBlockRows more rows
    // are loaded.
    orgs.last();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 04999"));
    EXPECT_LE(orgs.loadedRowCount(), Dataset::kWholeReadRows + 1 + Dataset::kBlockRows);
    // Locate far away asks the engine for the position instead of reading every row.
    EXPECT_TRUE(orgs.locate(QStringLiteral("Phone"), QStringLiteral("2500")));
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 02500"));
    EXPECT_EQ(orgs.recNo(), 2500 + 3 + 1);
    EXPECT_LE(orgs.loadedRowCount(), Dataset::kWholeReadRows + 1 + 2 * Dataset::kBlockRows);
    // Rows once read stay as read until a re-query.
    e->execute(QStringLiteral("UPDATE tblOrganization SET OrganizationName = 'Zulu' WHERE Phone = '2500'"));
    // The outside UPDATE is not seen, because the cached row is returned as first read.
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 02500"));
    // requery() drops the cache and goes back to row 1. "Zulu" now sorts after every "Org ..."
    // name, so last() finds it.
    orgs.requery();
    EXPECT_EQ(orgs.recNo(), 1);
    orgs.last();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Zulu"));
}

// A list that shows every row (a chooser) reads the rest in one statement, not block by block.
TEST_F(DatasetTest, ReadAllTakesTheUnreadRowsInOneStatement)
{
    addManyOrgs(2000);
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("Select OrgID, OrganizationName from tblOrganization\norder by OrganizationName"));
    orgs.open();
    // Moving to row 1000 makes the middle block the only one read apart from the opening rows.
    orgs.setRecNo(1000);   // a block in the middle read already
    const int before = orgs.statementCount();
    // readAll() fetches every row still missing with one extra statement. It does not move the
    // cursor.
    orgs.readAll();
    EXPECT_EQ(orgs.statementCount(), before + 1);
    EXPECT_EQ(orgs.loadedRowCount(), 2003);
    // displayTextAt takes a 0-based row index while recNo is 1-based. Index 2002 is the 2003rd
    // row, Org 01999 (3 + 1999 + 1).
    EXPECT_EQ(orgs.displayTextAt(2002, orgs.field(QStringLiteral("OrganizationName"))), QStringLiteral("Org 01999"));
    EXPECT_EQ(orgs.recNo(), 1000);
    // Once every row is loaded, a second readAll() issues no statement.
    orgs.readAll();
    EXPECT_EQ(orgs.statementCount(), before + 1);
}

// Reports walk a result once: one statement gives every row in order, and rows left behind are
// let go, so a long walk holds no more than the rows around the cursor.
TEST_F(DatasetTest, ForwardOnlyReadWalksOneStatementKeepingOnlyTheRowsAtTheCursor)
{
    addManyOrgs(1000);
    Dataset orgs(e.get());
    // Forward-only is switched on before open(), so the single statement is run in that mode.
    orgs.setForwardOnly(true);
    orgs.setSql(QStringLiteral("Select OrgId, Phone, OrganizationName from tblOrganization\nORDER BY OrganizationName"));
    orgs.open();
    EXPECT_FALSE(orgs.isEmpty());
    // A forward-only dataset cannot be edited.
    EXPECT_FALSE(orgs.canModify());
    QStringList names;
    int peak = 0;
    for (orgs.first(); !orgs.eof(); orgs.next()) {
        names << orgs.field(QStringLiteral("OrganizationName")).asString();
        // The peak of loaded rows is tracked over the whole walk to check that rows behind the
        // cursor are released.
        peak = std::max(peak, orgs.loadedRowCount());
    }
    EXPECT_EQ(orgs.statementCount(), 1);
    ASSERT_EQ(names.size(), 1003);
    EXPECT_EQ(names.front(), QStringLiteral("Acme"));
    EXPECT_EQ(names.back(), QStringLiteral("Org 00999"));
    EXPECT_EQ(orgs.recordCount(), 1003);
    // At no point in the walk did it hold more than one block plus two rows, though 1003 rows went
    // by.
    EXPECT_LE(peak, Dataset::kBlockRows + 2);

    // One step back (a group footer shows the row before a break) is still at hand; further back
    // is read again on its own; starting over re-runs the statement.
    orgs.prior();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 00998"));
    // Row 10 is Org 00006 (10 − 3 seeded − 1). It lies well behind the cursor, so it is read again
    // on its own.
    orgs.setRecNo(10);
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Org 00006"));
    // Going back to the first row re-runs the statement, and next() then continues from there in
    // order.
    orgs.first();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Acme"));
    orgs.next();
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Bravo"));

    // An empty result is empty at once.
    Dataset none(e.get());
    none.setForwardOnly(true);
    none.setSql(QStringLiteral("Select * from tblOrganization WHERE OrgID < 0"));
    none.open();
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.eof());
}

// Where locate lands in a large result, against a walk over every row: on the first row holding
// the value in the dataset's own order, whatever its ties, missing values and directions.
TEST_F(DatasetTest, LocateInALargeResultLandsOnTheFirstRowHoldingTheValue)
{
    addOrgsWithTies(600);
    // Worked from addOrgsWithTies with n = 600: i = 597 is the last "bravo", i = 595 the last
    // organisation without a phone, and i = 599 the only "Delta". Each OrgID is i + 4.
    const int bravo = 597 + 4, noPhone = 595 + 4, delta = 599 + 4;
    // Three people at Delta make the LEFT JOIN below give three rows sharing Delta's OrgID and
    // name.
    for (const char *first : {"Eve", "Fay", "Gus"})
        e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID, FirstName, LastName) VALUES (:o, :f, 'Lee')"),
                   {{QStringLiteral("o"), delta}, {QStringLiteral("f"), QString::fromLatin1(first)}});
    // The LEFT JOIN keeps organisations without people as one row with a null FirstName, while
    // Acme and Delta give one row per person.
    const QString people = QStringLiteral(
        "SELECT tblOrganization.OrgID, OrganizationName, FirstName FROM tblOrganization "
        "LEFT JOIN tblPerson ON tblPerson.OrgID = tblOrganization.OrgID ORDER BY OrganizationName");
    struct Case
    {
        QString sql;
        QString field;
        QVariant value;
    };
    // The cases cover ties on the sort key, null sort keys, DESC, bracketed and table-qualified
    // columns, two-column orders, a parameter, and an order by expression. Each asks for a value
    // whose first holder cannot be read off the sort order alone.
    const Case cases[] = {
        {"SELECT OrgID, Phone, OrganizationName FROM tblOrganization ORDER BY OrganizationName",
         "OrgID", bravo},
        // Level with "acme" and "Acme" in the order, found to the letter.
        {"SELECT OrgID, Phone, OrganizationName FROM tblOrganization ORDER BY OrganizationName",
         "OrganizationName", QStringLiteral("ACME")},
        {"SELECT OrgID, Phone, OrganizationName FROM tblOrganization ORDER BY Phone", "OrgID", noPhone},
        {"SELECT OrgID, Phone, OrganizationName FROM tblOrganization ORDER BY Phone DESC", "OrgID", noPhone},
        {"SELECT OrgID, Phone, OrganizationName FROM tblOrganization ORDER BY Phone DESC", "Phone",
         QStringLiteral("5")},
        {"SELECT * FROM tblOrganization ORDER BY [OrganizationName] DESC, Phone", "OrgID", bravo},
        {"SELECT * FROM tblOrganization ORDER BY tblOrganization.Phone, OrgID DESC", "Phone",
         QStringLiteral("12")},
        {"SELECT * FROM tblOrganization WHERE OrgID > :Low ORDER BY OrganizationName", "OrgID", bravo},
        {"SELECT * FROM tblOrganization ORDER BY OrgID * -1", "OrgID", 300},
        // An organisation of three people: three rows level on the order and on the key.
        {people, "FirstName", QStringLiteral("Fay")},
        {people, "OrgID", delta},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString() + " / " + c.field.toStdString());
        Dataset ds(e.get());
        ds.setSql(c.sql);
        // Only the ":Low" case has a parameter; it gets 10.
        if (!ds.params().empty())
            ds.setParamValue(QStringLiteral("Low"), 10);
        EXPECT_NO_DB_ERROR(ds.open());
        // Holds because 603 or more rows come back, which forces the block-wise path that locate
        // must handle.
        ASSERT_GT(ds.recordCount(), Dataset::kWholeReadRows);
        ASSERT_TRUE(ds.locate(c.field, c.value));
        const int landed = ds.recNo();
        // locate may load at most two blocks plus one row, so it never falls back to reading the
        // whole result.
        EXPECT_LE(ds.loadedRowCount(), 2 * Dataset::kBlockRows + 1);   // not the whole result
        // Every row comes once, whatever the blocks it is read in.
        int firstHolding = 0;
        QSet<QString> rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList values;
            for (const auto &f : ds.fields())
                values << f->asString();
            // Every row's values are joined into one string. Each row is distinct, by OrgID or by
            // OrgID plus FirstName, so the set's size equals the count only if the blocks neither
            // skip nor repeat a row.
            rows.insert(values.join(u'|'));
            if (firstHolding == 0 && ds.field(c.field).value() == c.value)
                firstHolding = ds.recNo();
        }
        EXPECT_EQ(rows.size(), ds.recordCount());
        // locate must land on the first row, in the dataset's own order, whose value equals the
        // sought one.
        EXPECT_EQ(landed, firstHolding);
    }

    // When no row holds the value to the letter, the cursor stays.
    Dataset orgs(e.get());
    orgs.setSql(cases[0].sql);
    orgs.open();
    // The cursor is placed on row 7 so the failed locates below can be seen to leave it there.
    orgs.setRecNo(7);
    // The stored names are "acme", "ACME" and "Acme", none spelt "aCmE", and no OrgID is 99999.
    EXPECT_FALSE(orgs.locate(QStringLiteral("OrganizationName"), QStringLiteral("aCmE")));
    EXPECT_FALSE(orgs.locate(QStringLiteral("OrgID"), 99999));
    EXPECT_EQ(orgs.recNo(), 7);
}

// A list re-read while its table is gone (renamed from outside, a server gone): the list is
// empty rather than half there, its views are told, a row they still paint reads as nothing,
// and the next re-read once the table is back brings the rows again.
TEST_F(DatasetTest, AFailedRereadLeavesAnEmptyListItsViewsCanRead)
{
    addManyOrgs(300);
    // Both refresh() and requery() are run through the same failure and recovery.
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh" : "requery");
        Dataset reports(e.get());
        reports.setSql(QStringLiteral("SELECT * FROM tblReport ORDER BY ReportID"));
        reports.open();
        const int listed = reports.recordCount();
        ASSERT_GT(listed, 3);
        reports.setRecNo(3);
        // The spy is attached before the failure, so it counts only the notices the failed re-read
        // sends.
        QSignalSpy told(&reports, &Dataset::dataSetChanged);
        // The table is renamed with owner rights on the same engine, so the next re-read of the
        // list fails.
        db.runAsOwner(*e, QStringLiteral("ALTER TABLE tblReport RENAME TO tblReportAway"));
        // The error escapes the call, but the list has already been emptied: no rows, recNo 0, and
        // views told through dataSetChanged.
        EXPECT_THROW(refresh ? reports.refresh() : reports.requery(), DbError);
        EXPECT_EQ(reports.recordCount(), 0);
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_EQ(reports.recNo(), 0);
        EXPECT_GE(told.count(), 1);
        const Field &name = reports.field(QStringLiteral("ReportName"));
        // Reading index 2 of the now empty list gives a null value instead of an error, so a view
        // repainting old rows gets nothing.
        EXPECT_TRUE(reports.valueAt(2, name).isNull());   // a row a view had painted
        // Once the name is restored, a plain requery brings back the same number of rows.
        db.runAsOwner(*e, QStringLiteral("ALTER TABLE tblReportAway RENAME TO tblReport"));
        EXPECT_NO_DB_ERROR(reports.requery());
        EXPECT_EQ(reports.recordCount(), listed);
    }
}

TEST_F(DatasetTest, PostWritesOneRowAndAFailedPostKeepsTheEdit)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
    orgs.open();
    orgs.insert();
    EXPECT_EQ(orgs.state(), Dataset::State::Insert);
    // A row being inserted has recNo 0 until it is posted.
    EXPECT_EQ(orgs.recNo(), 0);
    orgs.field(QStringLiteral("OrganizationName")).setValue(QStringLiteral("Delta"));
    orgs.field(QStringLiteral("CountryID")).setValue(424242);   // no such value: the engine refuses
    // The engine refuses the unknown CountryID. The dataset stays in Insert with the typed name
    // kept, so the user can correct the row and post again.
    EXPECT_DB_ERROR(orgs.post(), QStringLiteral("FOREIGN KEY"));
    EXPECT_EQ(orgs.state(), Dataset::State::Insert);
    EXPECT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Delta"));
    // Clearing sets the field to null, which the foreign key accepts.
    orgs.field(QStringLiteral("CountryID")).clear();
    EXPECT_NO_DB_ERROR(orgs.post());
    EXPECT_EQ(orgs.state(), Dataset::State::Browse);
    // The engine's auto-number: past the three there (a server's refused insert may use one).
    EXPECT_GE(orgs.field(QStringLiteral("OrgID")).asInteger(), 4);

    // Wrong types and over-long texts are refused before the engine sees them.
    orgs.edit();
    // setValue checks the type and the declared length itself and throws before any SQL is sent.
    // The refused values are not stored, so PostCode stays null after the post.
    EXPECT_DB_ERROR(orgs.field(QStringLiteral("CountryID")).setValue(QStringLiteral("abc")),
                    QStringLiteral("whole number"));
    EXPECT_DB_ERROR(orgs.field(QStringLiteral("PostCode")).setValue(QStringLiteral("12345678901")),
                    QStringLiteral("at most 10 characters"));
    orgs.field(QStringLiteral("Town")).setValue(QStringLiteral("Leeds"));
    orgs.post();
    QSqlQuery q = e->select(QStringLiteral("SELECT Town, PostCode, IsNull(CountryID) FROM tblOrganization WHERE OrganizationName = 'Delta'")
                                .replace(QStringLiteral("IsNull(CountryID)"), QStringLiteral("CountryID IS NULL")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Leeds"));
    EXPECT_TRUE(q.value(1).isNull());
    // Cancel of an insert leaves nothing behind.
    orgs.insert();
    // Cancelling the insert adds no row, so the count stays at the three seeded plus Delta.
    orgs.cancel();
    EXPECT_EQ(orgs.recordCount(), 4);
}

TEST_F(DatasetTest, AnotherWorkstationsChangeIsNeverOverwritten)
{
    // A second engine on the same store stands in as another workstation with its own cached rows.
    auto other = db.open();
    Dataset mine(e.get()), theirs(other.get());
    for (Dataset *d : {&mine, &theirs}) {
        d->setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
        d->open();
    }
    // Both datasets start on Acme, the first row by name. Theirs writes Town first.
    theirs.edit();
    theirs.field(QStringLiteral("Town")).setValue(QStringLiteral("York"));
    theirs.post();

    mine.edit();
    mine.field(QStringLiteral("Phone")).setValue(QStringLiteral("0113"));
    try {
        // Mine still holds Acme's old Town, so its post finds the row changed and throws a
        // Conflict instead of writing Phone.
        mine.post();
        ADD_FAILURE() << "overwrote";
    } catch (const DbError &err) {
        EXPECT_EQ(err.kind(), DbError::Kind::Conflict);
        EXPECT_TRUE(err.message().contains(QStringLiteral("Another user changed"))) << err.message().toStdString();
    }
    // The edit stays open after the conflict; cancel and refresh then show their Town, and the
    // Phone was never written.
    EXPECT_EQ(mine.state(), Dataset::State::Edit);
    mine.cancel();
    mine.refresh();
    EXPECT_EQ(mine.field(QStringLiteral("Town")).asString(), QStringLiteral("York"));
    EXPECT_TRUE(mine.field(QStringLiteral("Phone")).isNull());

    // A change of letter case alone is a change too.
    theirs.edit();
    // "York" to "YORK" differs only in letter case, yet it still counts as a change against mine's
    // cached row.
    theirs.field(QStringLiteral("Town")).setValue(QStringLiteral("YORK"));
    theirs.post();
    mine.edit();
    mine.field(QStringLiteral("Phone")).setValue(QStringLiteral("0113"));
    EXPECT_DB_ERROR(mine.post(), QStringLiteral("Another user changed"));
    mine.cancel();

    // A row deleted elsewhere says so.
    mine.refresh();
    theirs.last();
    // Charlie is deleted through the first engine while theirs is positioned on it, so theirs'
    // post finds the row gone.
    e->execute(QStringLiteral("DELETE FROM tblOrganization WHERE OrganizationName = 'Charlie'"));
    theirs.edit();
    theirs.field(QStringLiteral("Town")).setValue(QStringLiteral("Hull"));
    EXPECT_DB_ERROR(theirs.post(), QStringLiteral("deleted"));
}

// A detail that cannot be read as its master moves: the move itself reports why (the failure
// comes out of the call that moved the master, not through the signal that told the detail),
// the detail is left empty, and the next move reads it again.
TEST_F(DatasetTest, ADetailThatCannotFollowItsMasterFailsTheMove)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("Select OrgId, OrganizationName from tblOrganization ORDER BY OrganizationName"));
    DataSource orgSource(&orgs);
    Dataset calls(e.get());
    calls.setSql(QStringLiteral("Select * from tblCall Where (OrgID = :OrgID) Order by DueDate"));
    // The detail's :OrgID is filled from the master's "OrgId" field; the names are matched
    // regardless of case.
    calls.setMasterSource(&orgSource);
    orgs.open();
    // The master is opened first, so the detail reads Acme's two calls.
    calls.open();
    ASSERT_EQ(calls.recordCount(), 2);
    db.runAsOwner(*e, QStringLiteral("ALTER TABLE tblCall RENAME TO tblCallAway"));
    // The master moves to Bravo, and the detail's re-read fails on the renamed table. That error
    // comes out of next() itself.
    EXPECT_DB_ERROR(orgs.next(), QStringLiteral("tblCall"));
    // The master's move is not undone, and the detail is left empty.
    EXPECT_EQ(orgs.recNo(), 2);        // the master did move
    EXPECT_TRUE(calls.isEmpty());
    db.runAsOwner(*e, QStringLiteral("ALTER TABLE tblCallAway RENAME TO tblCall"));
    // Moving back to Acme re-reads the detail, and a further next() reads Bravo's one call.
    EXPECT_NO_DB_ERROR(orgs.prior());
    EXPECT_EQ(calls.recordCount(), 2);
    EXPECT_NO_DB_ERROR(orgs.next());
    EXPECT_EQ(calls.field(QStringLiteral("Notes")).asString(), QStringLiteral("bravo's"));
}

TEST_F(DatasetTest, DetailFollowsItsMasterAndNewRowsTakeTheMastersKey)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("Select OrgId, Phone, OrganizationName from tblOrganization\nORDER BY OrganizationName"));
    DataSource orgSource(&orgs);
    Dataset calls(e.get());
    calls.setSql(QStringLiteral("Select * from tblCall\nWhere (OrgID = :OrgID)\nOrder by DueDate"));
    calls.setMasterSource(&orgSource);
    orgs.open();
    calls.open();
    EXPECT_EQ(calls.recordCount(), 2);
    orgs.next();   // Bravo
    EXPECT_EQ(calls.recordCount(), 1);
    EXPECT_EQ(calls.field(QStringLiteral("Notes")).asString(), QStringLiteral("bravo's"));
    // Charlie has no calls, so the detail is empty with recNo 0.
    orgs.next();   // Charlie: no calls
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(calls.recNo(), 0);
    calls.insert();
    // A new detail row takes the master's key, Charlie's OrgID 3.
    EXPECT_EQ(calls.field(QStringLiteral("OrgID")).asInteger(), 3);
    calls.field(QStringLiteral("Notes")).setValue(QStringLiteral("new"));
    calls.post();
    // Moving the master away and back re-reads the detail, which now shows the posted call.
    orgs.first();
    orgs.last();
    EXPECT_EQ(calls.recordCount(), 1);
    EXPECT_EQ(calls.field(QStringLiteral("Notes")).asString(), QStringLiteral("new"));

    // A table detail keeps the rows of the master's row.
    Dataset categories(e.get()), values(e.get());
    categories.setTableName(QStringLiteral("tblValueCategory"));
    DataSource categorySource(&categories);
    values.setTableName(QStringLiteral("tblValuesList"));
    // A table-named detail is linked through setMasterFields rather than a parameter in SQL; its
    // rows are sorted by Description.
    values.setMasterFields({QStringLiteral("ValueCategoryID")});
    values.setMasterSource(&categorySource);
    values.setSortField(QStringLiteral("Description"));
    categories.open();
    values.open();
    // The expected descriptions and the count come from the value lists the test store already
    // holds for its categories.
    EXPECT_EQ(values.field(QStringLiteral("Description")).asString(), QStringLiteral("Closed"));
    EXPECT_EQ(values.recordCount(), 3);
    EXPECT_TRUE(categories.locate(QStringLiteral("ValueCategory"), QStringLiteral("Person Type")));
    EXPECT_EQ(values.field(QStringLiteral("Description")).asString(), QStringLiteral("Contact"));
}

TEST_F(DatasetTest, PostedRowIsFoundAgainByItsInputTime)
{
    // The way the shared calls list re-finds a new call although it is ordered by due date.
    Dataset calls(e.get());
    calls.setSql(QStringLiteral("Select * from tblCall\nWhere (OrgID = :OrgID)\nOrder by DueDate"));
    calls.setParamValue(QStringLiteral("OrgID"), 1);
    const QDateTime stamp(QDate(2026, 12, 11), QTime(10, 15, 7));
    // The listener re-reads the list after a post and finds the new call by its InputDate, since
    // the due-date order alone does not say where the row went.
    calls.listen(&Dataset::afterPost, &calls, [&](Dataset &d) {
        d.requery();
        d.locate(QStringLiteral("InputDate"), stamp);
    });
    calls.open();
    calls.insert();
    calls.field(QStringLiteral("OrgID")).setValue(1);
    calls.field(QStringLiteral("InputDate")).setValue(stamp);
    calls.field(QStringLiteral("DueDate")).setValue(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    calls.post();
    // The new call is due on Dec 14, between Acme's Dec 12 and Dec 20 calls, so it lands on row 2.
    EXPECT_EQ(calls.recNo(), 2);
    EXPECT_EQ(calls.field(QStringLiteral("InputDate")).asDateTime(), stamp);
}

TEST_F(DatasetTest, LookupsResolveFromReadRowsOrOneQueryAndEditableOnesWriteTheKey)
{
    addManyOrgs(1000);
    Dataset allOrgs(e.get());
    allOrgs.setSql(QStringLiteral("Select OrgId, OrganizationName, Phone from tblOrganization\nORDER BY OrganizationName"));
    allOrgs.open();
    Dataset people(e.get());
    people.setSql(QStringLiteral("Select PersonID,[FirstName] +'  '+ [LastName] as Name,\nPhoneExternal , Email\nfrom tblPerson"));
    people.open();
    Dataset calls(e.get());
    calls.setSql(QStringLiteral("SELECT * FROM tblCall ORDER BY DueDate"));
    // The arguments are the new field's name, the calls field holding the key, the list to look
    // in, that list's key field, and the field whose value is shown.
    calls.addLookupField(QStringLiteral("ContactName"), QStringLiteral("ContactID"), &people,
                         QStringLiteral("PersonID"), QStringLiteral("Name"));
    // The trailing true marks this lookup as the editable one: below, setLookupKey and setValue on
    // it write OrgID.
    Field &orgName = calls.addLookupField(QStringLiteral("OrgName"), QStringLiteral("OrgID"), &allOrgs,
                                          QStringLiteral("OrgId"), QStringLiteral("OrganizationName"), 32, true);
    calls.open();
    // The first call by due date is Dec 12, with contact 3. Name joins FirstName and LastName with
    // two spaces, so it reads "Cy  Oakes".
    EXPECT_EQ(calls.field(QStringLiteral("ContactName")).asString(), QStringLiteral("Cy  Oakes"));
    EXPECT_EQ(orgName.asString(), QStringLiteral("Acme"));
    EXPECT_TRUE(calls.field(QStringLiteral("ContactName")).isReadOnly());

    // An organisation far down the list is found by one query, not by reading the list.
    e->execute(QStringLiteral("UPDATE tblCall SET OrgID = 1003 WHERE CallID = 1"));
    calls.requery();
    // Call 1 is the Dec 20 call, so it is the last row by due date.
    calls.last();
    const int loadedBefore = allOrgs.loadedRowCount();
    EXPECT_EQ(orgName.asString(), QStringLiteral("Org 00999"));
    // The name came from one query by key; allOrgs read no further rows.
    EXPECT_EQ(allOrgs.loadedRowCount(), loadedBefore);

    calls.edit();
    // Setting the lookup's key writes OrgID, and the shown name follows.
    orgName.setLookupKey(2);
    EXPECT_EQ(calls.field(QStringLiteral("OrgID")).asInteger(), 2);
    EXPECT_EQ(orgName.asString(), QStringLiteral("Bravo"));
    // Setting the lookup by its shown text finds Charlie and writes its key, 3.
    orgName.setValue(QStringLiteral("Charlie"));
    EXPECT_EQ(calls.field(QStringLiteral("OrgID")).asInteger(), 3);
    calls.post();

    // A renamed person shows after the lookup list is re-read.
    e->execute(QStringLiteral("UPDATE tblPerson SET FirstName = 'Cyrus' WHERE PersonID = 3"));
    calls.first();
    // The lookup reads from the people list's rows, so the new first name shows only after that
    // list is re-read.
    people.requery();
    EXPECT_EQ(calls.field(QStringLiteral("ContactName")).asString(), QStringLiteral("Cyrus  Oakes"));
}

TEST_F(DatasetTest, CalculatedFieldsAreWorkedOutPerRow)
{
    Dataset urgency(e.get());
    urgency.setTableName(QStringLiteral("tblUrgency"));
    // The rows are ordered by ValueID, so the two rows checked below come in a fixed order.
    urgency.setIndexName(QStringLiteral("ValueID"));
    urgency.addCalculatedField(QStringLiteral("CalcForDisplayThresholdTime"), FieldType::Text);
    // ThresholdTime holds a number of days with the time of day as a fraction. For 2.75: days = 2,
    // minutes = 0.75 × 1440 + 0.5 = 1080.5 → 1080, which shows as "2, 18:00".
    urgency.listen(&Dataset::calcFields, &urgency, [](Dataset &d) {
        const double t = d.field(QStringLiteral("ThresholdTime")).asFloat();
        const int days = int(t);
        // Adding 0.5 before truncating rounds to the nearest minute, so a fraction stored just
        // below 0.125 still gives 180 minutes, not 179.
        const int minutes = int((t - days) * 24 * 60 + 0.5);
        d.field(QStringLiteral("CalcForDisplayThresholdTime"))
            .setValue(QStringLiteral("%1, %2:%3").arg(days).arg(minutes / 60, 2, 10, QLatin1Char('0'))
                          .arg(minutes % 60, 2, 10, QLatin1Char('0')));
    });
    urgency.open();
    Field &calc = urgency.field(QStringLiteral("CalcForDisplayThresholdTime"));
    EXPECT_EQ(calc.asString(), QStringLiteral("0, 03:00"));
    // Index 1 is the second row. Its value is worked out for that row without moving the cursor.
    EXPECT_EQ(urgency.displayTextAt(1, calc), QStringLiteral("1, 00:00"));
    urgency.edit();
    urgency.field(QStringLiteral("ThresholdTime")).setValue(2.75);
    // Changing ThresholdTime during the edit runs the calculation again at once.
    EXPECT_EQ(calc.asString(), QStringLiteral("2, 18:00"));
    // A calculated field refuses a value set from outside its calculation.
    EXPECT_THROW(calc.setValue(QStringLiteral("x")), DbError);
    urgency.cancel();
}

TEST_F(DatasetTest, EventsComeInTheOrderTheWindowsRelyOn)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
    QStringList log;
    QObject owner;
    // Each listener keeps the log by reference and the event name as a pointer to a string
    // literal, so both stay valid for the whole test.
    const auto note = [&](const char *event) {
        return [&log, event](Dataset &) { log << QLatin1String(event); };
    };
    orgs.listen(&Dataset::afterOpen, &owner, note("afterOpen"));
    orgs.listen(&Dataset::afterScroll, &owner, note("afterScroll"));
    orgs.listen(&Dataset::beforeInsert, &owner, note("beforeInsert"));
    orgs.listen(&Dataset::afterInsert, &owner, note("afterInsert"));
    orgs.listen(&Dataset::beforeEdit, &owner, note("beforeEdit"));
    orgs.listen(&Dataset::beforePost, &owner, note("beforePost"));
    orgs.listen(&Dataset::afterPost, &owner, note("afterPost"));
    orgs.listen(&Dataset::afterCancel, &owner, note("afterCancel"));
    orgs.listen(&Dataset::afterDelete, &owner, note("afterDelete"));
    orgs.listen(&Dataset::afterFieldChange, &owner, [&](Field &f) { log << "change " + f.name(); });
    orgs.open();
    orgs.insert();
    orgs.field(QStringLiteral("OrganizationName")).setValue(QStringLiteral("Echo"));
    orgs.post();
    orgs.edit();
    orgs.cancel();
    // afterScroll comes after open and again after insert. The field change is heard before
    // beforePost. An edit that is cancelled gives only beforeEdit and afterCancel.
    EXPECT_EQ(log, (QStringList{"afterOpen", "afterScroll", "beforeInsert", "afterInsert", "afterScroll",
                                "change OrganizationName", "beforePost", "afterPost", "beforeEdit",
                                "afterCancel"}));

    // beforeDelete may abandon; a refused delete reaches deleteFailed, which may drop the error.
    log.clear();
    {
        // The listener lives only as long as this owner; the closing brace destroys it.
        QObject abandoning;
        orgs.listen(&Dataset::beforeDelete, &abandoning, [&](Dataset &, bool &proceed) {
            log << "beforeDelete";
            proceed = false;
        });
        // requery() puts the posted Echo into its sorted place and returns the cursor to Acme.
        orgs.requery();   // a posted row stays where it was inserted until then
        ASSERT_EQ(orgs.field(QStringLiteral("OrganizationName")).asString(), QStringLiteral("Acme"));
        // The log is cleared again so the events from requery are not counted.
        log.clear();
        orgs.remove();
        // The listener set proceed to false, so no row was removed.
        EXPECT_EQ(orgs.recordCount(), 4);
    }   // its owner gone, the listener no longer answers
    {
        QObject reporting;
        // This listener logs the first ten characters of the error and cancels pending updates.
        // Acme has people, so the engine refuses the delete and the error is rethrown.
        orgs.listen(&Dataset::deleteFailed, &reporting,
                    [&](Dataset &d, const DbError &err, Dataset::DeleteErrorAction &) {
                        log << "deleteError " + err.message().left(10);
                        d.cancelUpdates();
                    });
        EXPECT_DB_ERROR(orgs.remove(), QStringLiteral("tblPerson"));   // Acme has people
        EXPECT_EQ(orgs.recordCount(), 4);
        // Every deleteFailed listener runs. This one sets Abort, so remove() returns without
        // throwing, and the logging listener has now run twice.
        QObject dropping;   // a second listener: both hear of it, and this one drops the error
        orgs.listen(&Dataset::deleteFailed, &dropping,
                    [](Dataset &, const DbError &, Dataset::DeleteErrorAction &action) {
                        action = Dataset::DeleteErrorAction::Abort;
                    });
        EXPECT_NO_DB_ERROR(orgs.remove());
        EXPECT_EQ(log.count(QStringLiteral("deleteError The record")), 2);
    }
    // Echo has no people, so it can be deleted. The abandoning listener is gone, so the delete
    // goes ahead and afterDelete is logged.
    EXPECT_TRUE(orgs.locate(QStringLiteral("OrganizationName"), QStringLiteral("Echo")));
    orgs.remove();
    EXPECT_EQ(orgs.recordCount(), 3);
    EXPECT_EQ(log.mid(0, 2), (QStringList{"beforeDelete", "deleteError The record"}));
    EXPECT_TRUE(log.contains(QStringLiteral("afterDelete")));
}

TEST_F(DatasetTest, AListenerThatThrowsStopsTheCallAfterEveryListenerRan)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
    orgs.open();
    QObject owner;
    int heard = 0;
    // This listener throws, yet the next one still runs (heard becomes 1) before the error leaves
    // post().
    orgs.listen(&Dataset::beforePost, &owner, [](Dataset &) {
        throw DbError(QStringLiteral("Refused by the window."), DbError::Kind::Usage);
    });
    orgs.listen(&Dataset::beforePost, &owner, [&](Dataset &) { ++heard; });
    orgs.edit();
    orgs.field(QStringLiteral("OrganizationName")).setValue(QStringLiteral("Renamed"));
    EXPECT_DB_ERROR(orgs.post(), QStringLiteral("Refused by the window."));
    EXPECT_EQ(heard, 1);
    // The post stops before writing, and the count query below confirms that no "Renamed" row
    // reached the table.
    EXPECT_EQ(orgs.state(), Dataset::State::Edit) << "nothing written, the edit still open";
    orgs.cancel();
    QSqlQuery renamed = e->select(QStringLiteral("SELECT COUNT(*) FROM tblOrganization WHERE OrganizationName = 'Renamed'"));
    ASSERT_TRUE(renamed.next());
    EXPECT_EQ(renamed.value(0).toInt(), 0);
}

TEST_F(DatasetTest, SavedQueryAndParametersWithoutScanning)
{
    Dataset live(e.get());
    live.setSavedQueryName(QStringLiteral("QryLiveCallsByUser"));
    // The parameter is declared by hand because a saved query's text is not scanned. Its value is
    // given as the text "1" for an Integer parameter.
    live.addParam(QStringLiteral("prmPersonID"), FieldType::Integer);
    live.setParamValue(QStringLiteral("prmPersonID"), QStringLiteral("1"));
    live.open();
    // All three seeded calls belong to owner 1.
    EXPECT_EQ(live.recordCount(), 3);
    // A saved query gives a read-only dataset, and edit() on it throws.
    EXPECT_FALSE(live.canModify());
    EXPECT_THROW(live.edit(), DbError);

    // With scanning off, the colons of a time are only text.
    Dataset report(e.get());
    // Scanning is turned off before the text is given, so neither the colons of the time nor ':x'
    // become parameters.
    report.setParamScanning(false);
    report.setSql(QStringLiteral("SELECT CallID FROM tblCall WHERE DueDate >= #12-13-2026 00:00:00# AND Notes <> ':x'"));
    EXPECT_TRUE(report.params().empty());
    report.open();
    // Two calls fall due on or after Dec 13 (Dec 15 and Dec 20), and neither note is ':x'.
    EXPECT_EQ(report.recordCount(), 2);
}

TEST_F(DatasetTest, SuspendedControlsHearOneChangeAtTheEnd)
{
    Dataset orgs(e.get());
    orgs.setSql(QStringLiteral("SELECT * FROM tblOrganization ORDER BY OrganizationName"));
    orgs.open();
    DataSource source(&orgs);
    QSignalSpy records(&source, &DataSource::recordChanged);
    // While controls are disabled, moves send no recordChanged to the data source.
    orgs.disableControls();
    orgs.next();
    orgs.next();
    EXPECT_EQ(records.count(), 0);
    // Enabling sends one recordChanged for both suppressed moves, and later moves send one each.
    orgs.enableControls();
    EXPECT_EQ(records.count(), 1);
    orgs.prior();
    EXPECT_EQ(records.count(), 2);
}

} // namespace

namespace {

TEST_F(DatasetTest, TableDetailWithItsMasterClosedShowsEveryRow)
{
    // The categories dataset is never opened, so the detail has no master row to filter by.
    Dataset categories(e.get()), values(e.get());
    categories.setTableName(QStringLiteral("tblValueCategory"));
    DataSource categorySource(&categories);
    values.setTableName(QStringLiteral("tblValuesList"));
    values.setMasterFields({QStringLiteral("ValueCategoryID")});
    values.setMasterSource(&categorySource);
    values.open();
    QSqlQuery q = e->select(QStringLiteral("SELECT count(*) FROM tblValuesList"));
    q.next();
    // The count is compared with a direct count of the table: with no open master, the detail
    // shows every row.
    EXPECT_EQ(values.recordCount(), q.value(0).toInt());
}

} // namespace
