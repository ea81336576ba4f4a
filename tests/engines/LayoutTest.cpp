/*
 * Tests that column kinds are enforced and that database layouts carry a version and are upgraded.
 * Typed columns are checked on both engines by writing values of the wrong kind; on SQLite the
 * rule is also read from the error text. FileLayoutTest rewrites a fresh SQLite file's table
 * declarations into the first layout through a connection of its own. It then checks that writers
 * are refused and readers still work. It also checks that SqliteSchema::upgrade either brings the
 * file to the current version or fails with every byte unchanged. The server tests do the same
 * with PostgresSchema::upgrade after altering the database as its superuser.
 */
#include "DatabaseCheck.h"
#include "EngineFixture.h"
#include "PostgresSchema.h"
#include "SchemaVersion.h"
#include "SqlExec.h"
#include "SqliteEngine.h"
#include "SqliteFunctions.h"
#include "SqliteSchema.h"

namespace
{

using TypedColumnsTest = EngineTest;

// What another tool may write into a file: each kind refused on both engines, and on the file
// with the rule that names the column.
TEST_P(TypedColumnsTest, AValueOfAnotherKindIsRefusedNamingItsColumn)
{
    // One call row is seeded so that each UPDATE below, having no WHERE, touches a row; an update
    // over an empty table would store nothing and raise nothing.
    const int org = addOrg(QStringLiteral("Acme"));
    // A leap day at its last millisecond is a value the program writes, so the row goes in; the
    // 2023-02-29 case below differs only in the year, which had no 29 February.
    e->execute(QStringLiteral("INSERT INTO tblCall (OrgID, StatusID, InputDate, DueDate) VALUES "
                              "(:o, :s, :d, :d)"),
               {{QStringLiteral("o"), org},
                {QStringLiteral("s"), valueId(QStringLiteral("Status"), QStringLiteral("Open"))},
                {QStringLiteral("d"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))}});
    struct Case {
        const char *statement;
        const char *rule; // on the file
    };
    // Each rule is matched with contains, so a rule given here may be only the start of the longer
    // constraint text in the message.
    const Case cases[] = {
        {"UPDATE tblCall SET DueDate = 'not a date'", "tblCall.DueDate holds a date and time written YYYY-MM-DD HH:MM:SS.sss"},
        {"UPDATE tblCall SET DueDate = '2023-02-29 10:00:00.000'", "tblCall.DueDate holds a date and time"},
        {"UPDATE tblCall SET InputDate = 12.5", "tblCall.InputDate holds a date and time"},
        {"UPDATE tblCall SET OwnerID = 1.5", "tblCall.OwnerID holds a whole number"},
        {"UPDATE tblSysParms SET DueDateDuration = 'two days'", "tblSysParms.DueDateDuration holds a number"},
        {"UPDATE tblUrgency SET ThresholdTime = 'soon'", "tblUrgency.ThresholdTime holds a number"},
        {"UPDATE tblValuesList SET IsDefault = 'maybe'", "tblValuesList.IsDefault holds yes or no, written 1 or 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        try {
            e->execute(QString::fromLatin1(c.statement));
            ADD_FAILURE() << "the value was stored";
        } catch (const DbError &error) {
            // Only SQLite's message is checked for the rule; on PostgreSQL any DbError counts as
            // the refusal.
            if (!isPostgres()) {
                EXPECT_TRUE(error.message().contains(QLatin1String(c.rule))) << error.message().toStdString();
            }
        }
    }
    // The values the program itself writes go in, and come back as they went.
    e->execute(QStringLiteral("UPDATE tblCall SET DueDate = :d, OwnerID = NULL"),
               {{QStringLiteral("d"), QDateTime(QDate(1999, 12, 31), QTime(0, 0))}});
    // The dialect's True is accepted by the column that refused the text 'maybe'.
    e->execute(QStringLiteral("UPDATE tblValuesList SET IsDefault = True WHERE ValueID = :v"),
               {{QStringLiteral("v"), valueId(QStringLiteral("Country"), QStringLiteral("France"))}});
    // ThresholdTime plus 0.5 is still a number, so the numeric rule lets it through.
    e->execute(QStringLiteral("UPDATE tblUrgency SET ThresholdTime = ThresholdTime + 0.5"));
    // Only DueDate is read back; the other updates pass if they raise nothing, since an uncaught
    // DbError fails the test.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DueDate FROM tblCall")).toDateTime(),
              QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
}

INSTANTIATE_FOR_BOTH_ENGINES(TypedColumnsTest);

using LayoutVersionTest = EngineTest;

TEST_P(LayoutVersionTest, ANewDatabaseHasTheCurrentLayout)
{
    // A freshly seeded database should carry the current version and give DatabaseCheck nothing to
    // report.
    EXPECT_EQ(e->schemaVersion(), SchemaVersion::kCurrent);
    EXPECT_EQ(DatabaseCheck::problems(*e), QStringList{});
}

INSTANTIATE_FOR_BOTH_ENGINES(LayoutVersionTest);

// ---- The file of the first layout, as the program made it before the columns had rules ----

QString firstLayoutColumn(const SchemaCatalog::Table &table, const SchemaCatalog::Column &c)
{
    using T = SchemaCatalog::ColumnType;
    // Builds one column's SQLite declaration as the first layout had it, from the catalog entry: a
    // quoted name, a declared type and, for some kinds, a CHECK. DateTime, Double, Memo and YesNo
    // get no CHECK, so those columns took any value, which is why the upgrade tests can store 'not
    // a date' there.
    const QString name = QString::fromLatin1(c.name);
    QString def = u'"' + name + QStringLiteral("\" ");
    switch (c.type) {
    case T::AutoNumber:
        // With AUTOINCREMENT, SQLite does not give out again a rowid it has used, even after the
        // highest row is deleted.
        def += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        break;
    case T::Long:
        def += QStringLiteral("INTEGER");
        // Only a Long column becomes a plain primary key here; for the other kinds c.primaryKey is
        // not looked at.
        if (c.primaryKey)
            def += QStringLiteral(" PRIMARY KEY");
        break;
    case T::Short:
        // For a column named Flag this gives "Flag" SMALLINT CHECK ("Flag" BETWEEN -32768 AND
        // 32767).
        def += QStringLiteral("SMALLINT CHECK (\"%1\" BETWEEN -32768 AND 32767)").arg(name);
        break;
    case T::Word:
        def += QStringLiteral("INTEGER CHECK (\"%1\" BETWEEN 0 AND 65535)").arg(name);
        break;
    case T::Text:
        // The first arg fills every %1 with the size, then the two-string arg fills %2 and %3 with
        // table and column. The constraint name is the rule itself, so a size-10
        // tblOrganization.PostCode gives the "tblOrganization.PostCode holds at most 10
        // characters" text that SchemaTest expects in the error.
        def += QStringLiteral("VARCHAR(%1) COLLATE UNICODE_NOCASE CONSTRAINT \"%2.%3 holds at most %1 "
                              "characters\" CHECK (length(\"%3\") <= %1)")
                   .arg(c.size).arg(QLatin1String(table.name), name);
        break;
    case T::Memo:
        def += QStringLiteral("TEXT COLLATE UNICODE_NOCASE");
        break;
    case T::DateTime:
        def += QStringLiteral("DATETIME");
        break;
    case T::YesNo:
        // The only default declared; YesNo is also the only kind given one.
        def += QStringLiteral("BOOLEAN DEFAULT 0");
        break;
    case T::Double:
        def += QStringLiteral("DOUBLE");
        break;
    }
    if (c.unique)
        def += QStringLiteral(" UNIQUE");
    if (c.refersTo) {
        // refersTo is written Table.Column, so "tblOrganization.OrgID" yields REFERENCES
        // "tblOrganization" ("OrgID").
        const QStringList ref = QString::fromLatin1(c.refersTo).split(u'.');
        def += QStringLiteral(" REFERENCES \"%1\" (\"%2\")").arg(ref[0], ref[1]);
    }
    return def;
}

// Runs statements on the file with a connection of its own (the engine's users may not change
// the tables' declarations).
void onTheFile(const QString &path, const QStringList &statements)
{
    // A unique name keeps this connection apart from any connection the store or an engine holds.
    const QString name = SqlExec::uniqueConnectionName(QStringLiteral("layout-test"));
    {
        // The handle lives in this block so that every QSqlDatabase copy is gone before
        // removeConnection runs, which Qt needs in order to drop the connection without a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The engine's functions are registered on the raw handle before any statement, since the
        // file's declarations and checks may name functions or collations that a bare SQLite
        // connection lacks.
        SqliteFunctions::registerOn(SqliteEngine::handleOf(db));
        for (const QString &s : statements)
            SqlExec::run(db, s).finish();
        db.close();
    }
    SqlExec::removeConnection(name);
}

class FileLayoutTest : public ::testing::Test
{
protected:
    // Each call makes a new SQLite store, and the upgrade test calls SetUp again per case to start
    // each case from a fresh file.
    void SetUp() override { m_store = std::make_unique<TestStore>(SqlTarget::SQLite); }
    QString path() const { return m_store->info().dataSource; }

    // The file as the first layout declared it, written down as such (no version).
    void makeFirstLayout(const QStringList &more = {})
    {
        // writable_schema lets the stored CREATE TABLE text in sqlite_master be overwritten, so
        // the file declares the first layout's columns while its rows stay as they are.
        QStringList statements{QStringLiteral("PRAGMA writable_schema=ON")};
        for (const auto &table : SchemaCatalog::tables()) {
            QStringList cols;
            for (const auto &c : table.columns)
                cols << QStringLiteral("  ") + firstLayoutColumn(table, c);
            // Single quotes in the declaration are doubled so it fits inside the SQL string
            // literal; the table name goes in without escaping.
            statements << QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE type = 'table' AND name = '%2'")
                              .arg(QStringLiteral("CREATE TABLE \"%1\" (\n%2\n)")
                                       .arg(QLatin1String(table.name), cols.join(QStringLiteral(",\n")))
                                       .replace(u'\'', QStringLiteral("''")),
                                   QLatin1String(table.name));
        }
        // schema_version is raised so connections reread the changed declarations, and
        // user_version 0 leaves the file with no version, which the tests expect to be read as
        // layout 1. The statements in more run after this, under the looser first-layout
        // declarations.
        statements << QStringLiteral("PRAGMA schema_version=1000") << QStringLiteral("PRAGMA writable_schema=OFF")
                   << QStringLiteral("PRAGMA user_version=0") << more;
        onTheFile(path(), statements);
    }

    // Always opens as Boss, with no password given; only the mode varies.
    std::unique_ptr<Engine> open(Engine::Mode mode = Engine::Mode::ReadWriteShared) const
    {
        return m_store->open(QStringLiteral("Boss"), std::nullopt, mode);
    }

    std::unique_ptr<TestStore> m_store;
};

TEST_F(FileLayoutTest, AFileOfTheFirstLayoutIsReadUntilUpgradedThenTakesOnlyValuesOfItsKinds)
{
    {
        // Acme is written through a current-layout engine, and the block closes that engine before
        // the declarations are rewritten.
        auto e = open();
        e->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Acme')"));
    }
    // This runs under the first layout's declarations, so the upgrade must carry a date stored as
    // text over and read it back as a date.
    makeFirstLayout({QStringLiteral("UPDATE tblOrganization SET InputDate = '2020-01-01 00:00:00.000'")});

    // Opening a version-1 file to write is refused, and the message names the version and the
    // upgrade command to run.
    try {
        open();
        ADD_FAILURE() << "opened to write";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("has an older layout (version 1)")));
        EXPECT_TRUE(error.message().contains(QLatin1String("vellomar-admin upgrade")));
    }
    // Both read modes still open the old file and see its rows; only ReadOnly is also checked with
    // DatabaseCheck, which should report the older-layout note and nothing else.
    for (Engine::Mode mode : {Engine::Mode::ReadOnly, Engine::Mode::Archive}) {
        auto reader = open(mode);
        EXPECT_EQ(reader->schemaVersion(), 1);
        EXPECT_EQ(scalarOf(*reader, QStringLiteral("SELECT OrganizationName FROM tblOrganization")).toString(),
                  QStringLiteral("Acme"));
        if (mode == Engine::Mode::ReadOnly) {
            EXPECT_EQ(DatabaseCheck::problems(*reader), QStringList{SchemaVersion::olderLayoutNote(1)});
        }
    }

    // The first upgrade reports 1 to current; a second one finds nothing to do and reports current
    // to current.
    EXPECT_EQ(SqliteSchema::upgrade(path()), std::make_pair(1, SchemaVersion::kCurrent));
    EXPECT_EQ(SqliteSchema::upgrade(path()), std::make_pair(SchemaVersion::kCurrent, SchemaVersion::kCurrent));
    auto e = open();
    EXPECT_EQ(e->schemaVersion(), SchemaVersion::kCurrent);
    EXPECT_EQ(scalarOf(*e, QStringLiteral("SELECT InputDate FROM tblOrganization")).toDateTime(),
              QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // After the upgrade the column's rule applies, so the text 'soon' is refused where the first
    // layout took any text.
    EXPECT_THROW(e->execute(QStringLiteral("UPDATE tblOrganization SET InputDate = 'soon'")), DbError);
    EXPECT_EQ(DatabaseCheck::problems(*e), QStringList{});
}

TEST_F(FileLayoutTest, AnUpgradeThatCannotBeDoneChangesNothingAndSaysWhy)
{
    struct Case {
        const char *what;
        QStringList before; // on a file of the first layout
        bool firstLayout;
        const char *said;
    };
    // Each case starts from a fresh store. The first two rewrite it to the first layout and then
    // break it; the third keeps the current declarations and sets a version above the current one.
    // The first expected text spans two lines, so both bad values must be reported in one message.
    const Case cases[] = {
        {"values of another kind, each named",
         {QStringLiteral("INSERT INTO tblOrganization (OrganizationName, InputDate) VALUES ('A', 'not a date')"),
          QStringLiteral("UPDATE tblUrgency SET ThresholdTime = 'soon' WHERE rowid = 1")},
         true,
         "InputDate holds a date and time written YYYY-MM-DD HH:MM:SS.sss, not 'not a date'.\n"
         "tblUrgency row "},
        {"a table of other columns",
         {QStringLiteral("ALTER TABLE tblOrganization ADD COLUMN Extra TEXT")},
         true,
         "The table tblOrganization does not have the columns"},
        {"a newer layout", {QStringLiteral("PRAGMA user_version=99")}, false, "has a newer layout (version 99)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp replaces m_store with a new store, so each case works on a file of its own.
        SetUp();
        if (c.firstLayout)
            makeFirstLayout(c.before);
        else
            onTheFile(path(), c.before);
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are taken before the upgrade and compared after, so a refused upgrade must
        // leave the whole file as it was, not just its rows.
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            SqliteSchema::upgrade(path());
            ADD_FAILURE() << "upgraded";
        } catch (const DbError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.said))) << error.message().toStdString();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == bytes) << "the file changed";
    }
    // A newer file does not open at all, even to read.
    EXPECT_THROW(open(Engine::Mode::Archive), DbError);
}

TEST_F(FileLayoutTest, AnUpgradeWaitsForTheFileToItself)
{
    makeFirstLayout();
    {
        // The reader stays open through the first upgrade attempt, so that attempt is refused;
        // once the block closes the reader, the same upgrade goes through.
        auto reader = open(Engine::Mode::ReadOnly);
        EXPECT_EQ(scalarOf(*reader, QStringLiteral("SELECT count(*) FROM tblCall")).toInt(), 0);
        try {
            SqliteSchema::upgrade(path());
            ADD_FAILURE() << "upgraded under another connection";
        } catch (const DbError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String("Other workstations have"))) << error.message().toStdString();
        }
    }
    EXPECT_EQ(SqliteSchema::upgrade(path()).second, SchemaVersion::kCurrent);
}

// The fourth layout adds Call Trends to the Reports list: once, after the rows the file has,
// whatever number they went up to.
TEST_F(FileLayoutTest, TheThirdLayoutGetsCallTrendsOnceFromTheUpgrade)
{
    open().reset();
    // Turns the file back into a third-layout one: the CallTrends row is removed and CallByID
    // moved to ID 40, so the upgrade must put the new row after the highest ID present.
    onTheFile(path(), {QStringLiteral("DELETE FROM tblReport WHERE ReportName = 'CallTrends'"),
                       QStringLiteral("UPDATE tblReport SET ReportID = 40 WHERE ReportName = 'CallByID'"),
                       QStringLiteral("PRAGMA user_version=3")});
    EXPECT_EQ(SqliteSchema::upgrade(path()), std::make_pair(3, SchemaVersion::kCurrent));
    EXPECT_EQ(SqliteSchema::upgrade(path()).first, SchemaVersion::kCurrent);
    auto e = open();
    // With 40 as the highest ReportID, the re-added row takes 41; the count of 10 is the 9 rows
    // left after the delete plus one, although upgrade ran twice.
    EXPECT_EQ(scalarOf(*e, QStringLiteral("SELECT ReportID || ' ' || ListName FROM tblReport WHERE "
                                          "ReportName = 'CallTrends'")).toString(),
              QStringLiteral("41 Call Trends"));
    EXPECT_EQ(scalarOf(*e, QStringLiteral("SELECT count(*) FROM tblReport")).toInt(), 10);
}

using ServerLayoutTest = EngineTest;

TEST_P(ServerLayoutTest, ADatabaseOfTheFirstLayoutIsUpgradedByItsOwnerAlone)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file's layouts are tested above";
    {
        QSqlDatabase owner = m_store->server()->superuser();
        // The superuser drops the table that records the server database's version, so the
        // database reads as version 1.
        PgConnection::run(owner, QStringLiteral("DROP TABLE vellomarschema"));
        owner.close();
    }
    // The fixture's engine is closed, so that none of the fixture's connections stays open on the
    // database.
    e.reset();
    try {
        open();
        ADD_FAILURE() << "opened to write";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("has an older layout (version 1)")));
    }
    {
        auto reader = open(QStringLiteral("Boss"), std::nullopt, Engine::Mode::ReadOnly);
        EXPECT_EQ(reader->schemaVersion(), 1);
        // The upgrade is refused while this reader is connected; after the block closes it, the
        // same call succeeds.
        EXPECT_THROW(PostgresSchema::upgrade(info()), DbError);
    }
    EXPECT_EQ(PostgresSchema::upgrade(info()), std::make_pair(1, SchemaVersion::kCurrent));
    EXPECT_EQ(PostgresSchema::upgrade(info()).first, SchemaVersion::kCurrent);
    e = open();
    EXPECT_EQ(e->schemaVersion(), SchemaVersion::kCurrent);
}

TEST_P(ServerLayoutTest, TheThirdLayoutGetsCallTrendsOnceFromTheUpgrade)
{
    if (!isPostgres())
        GTEST_SKIP() << "the file's layouts are tested above";
    {
        QSqlDatabase owner = m_store->server()->superuser();
        PgConnection::run(owner, QStringLiteral("DELETE FROM tblreport WHERE reportname = 'CallTrends'"));
        // The version is set to 3 after the row the newer layout adds is removed, so the upgrade
        // must add that row again.
        PgConnection::run(owner, QStringLiteral("UPDATE vellomarschema SET version = 3"));
        owner.close();
    }
    e.reset();
    EXPECT_EQ(PostgresSchema::upgrade(info()), std::make_pair(3, SchemaVersion::kCurrent));
    EXPECT_EQ(PostgresSchema::upgrade(info()).first, SchemaVersion::kCurrent);
    e = open();
    // On the server the row is expected at ReportID 10, and the count of 10 shows it was added
    // once across the two upgrade calls.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ListName FROM tblReport WHERE ReportID = 10")).toString(),
              QStringLiteral("Call Trends"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblReport")).toInt(), 10);
}

INSTANTIATE_FOR_BOTH_ENGINES(ServerLayoutTest);

} // namespace
