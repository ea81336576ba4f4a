/*
 * Checks, for SQLite and PostgreSQL alike, that the running program can switch its one connection
 * from the live database to an archive opened read-only, and back again. The ArchiveView fixture
 * builds a live database and an archive holding exactly one extra organisation, "Old Co". It
 * writes the live link file, starts the program and logs in as Boss. Each test scripts the
 * prompter's answers with chooseArchive before calling ViewArchiveActionExecute, then reads the
 * count of "Old Co" rows to tell which database is open: one in the archive, none in the live one.
 * ServerArchiveView adds server-only cases where the archive is named by typing rather than picked
 * as a file.
 */
#include "AppSettings.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "Prompter.h"
#include "SqlDialect.h"
#include "TestDatabase.h"
#include "TestPostgres.h"
#include "VellomarProgram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

// These overloads give GoogleTest readable failure output for QString values and the engine
// parameter. The quotes make an empty string visible.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
static void PrintTo(SqlTarget target, std::ostream *os)
{
    *os << (target == SqlTarget::SQLite ? "SQLite" : "PostgreSQL");
}

namespace {

// A database of the test server besides the test's own, dropped afterwards.
class ServerDatabase
{
public:
    // Holds the server by reference, so the TestPostgres must be destroyed after this object.
    // Creating the database is left to the caller; this object only drops it.
    ServerDatabase(TestPostgres &server, const QString &name) : m_server(server), m_name(name) {}
    ~ServerDatabase()
    {
        // IF EXISTS keeps the drop quiet when the database was never created, for example when a
        // test fails before creating it. WITH (FORCE) ends sessions still connected to it so the
        // drop can go through.
        try {
            PgConnection::run(m_server.superuser(QStringLiteral("postgres")),
                              QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                  .arg(SqlDialect::quoteIdentifier(m_name)));
        } catch (const DbError &e) {
            // The failure is only logged, because an exception leaving a destructor would end the
            // test run.
            qWarning("Could not drop the test database %s: %s", qPrintable(m_name),
                     qPrintable(e.message()));
        }
    }
    // Copying is refused so that two objects can never drop the same database.
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    QString name() const { return m_name; }
    // Where it is, for the test's own roles.
    ConnectionInfo info() const { return DatabaseConnection::serverArchiveInfo(m_server.info(), m_name); }

private:
    TestPostgres &m_server;
    QString m_name;
};

// The whole program, logged in as the administrator "Boss" on a live database of the engine the
// test runs for, with an archive beside it: a database of its own that holds one organisation
// more, "Old Co". The program and its link files live in a folder of their own.
class ArchiveView : public ::testing::TestWithParam<SqlTarget>
{
protected:
    void SetUp() override
    {
        // The PostgreSQL instance skips when no test server can be reached. The SQLite instance
        // always runs.
        if (isPostgres() && !TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
        // The Prompter takes ownership of the scripted prompter; the raw pointer kept here is used
        // to script answers and read the messages shown.
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        // Settings go to an INI file in the test's own folder. Cleared again in TearDown so later
        // tests do not inherit it.
        AppSettings::setStoreFile(folder.filePath(QStringLiteral("settings.ini")));

        ConnectionInfo live, archive;
        if (isPostgres()) {
            server = std::make_unique<TestPostgres>();
            // The archive is named after the live database plus "_old", e.g. "calls" gives
            // "calls_old".
            serverArchive = std::make_unique<ServerDatabase>(*server, server->databaseName() + QStringLiteral("_old"));
            // The same roles serve both databases, as on a real server.
            PostgresEngine::createDatabase(serverArchive->info(), QStringLiteral("Boss"), password());
            live = server->info();
            archive = serverArchive->info();
        } else {
            // On SQLite the archive is a byte copy of the live file, so it starts with the same
            // tables and users. It lies in the test database's folder under the name
            // calls2001.vdb.
            file = std::make_unique<TestDatabase>();
            ASSERT_TRUE(QFile::copy(file->databasePath(), file->path(QStringLiteral("calls2001.vdb"))));
            live = file->info();
            // The archive shares the live provider and workgroup and differs only in the data
            // source path.
            archive = {live.provider, file->path(QStringLiteral("calls2001.vdb")), live.systemDb};
        }
        // The archive is opened through an engine of its own to add "Old Co", then released before
        // the program starts, so the program never sees this connection.
        auto old = Engine::forProvider(archive.provider);
        old->open(archive, QStringLiteral("Boss"), password());
        old->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Old Co')"));
        old.reset();

        // The link file name is the program path with ".udl", which is where the Connection tests
        // show a start looks for it.
        LinkFile::write(liveLinkFile(), live);
        program = std::make_unique<VellomarProgram>(folder.filePath(QStringLiteral("vellomar")));
        // A zero splash time keeps the start from waiting.
        program->splashMilliseconds = 0;
        program->form().show();
        // The callback stands in for the login dialog, answering once with Boss. Returning true
        // means the user pressed OK.
        ASSERT_TRUE(program->FormShow([this](SessionState &s) {
            s.UserName = QStringLiteral("Boss");
            s.Password = password();
            return true;
        }));
        // Any message during the start fails the test, with all message texts joined by "|".
        ASSERT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    }

    void TearDown() override
    {
        program.reset();   // its connection goes before the databases
        // An empty path resets the settings store so it no longer points into this test's folder.
        AppSettings::setStoreFile(QString());
    }

    bool isPostgres() const { return GetParam() == SqlTarget::PostgreSQL; }
    // SQLite logins use an empty password; only the server's admin role has one.
    QString password() const { return isPostgres() ? TestPostgres::adminPassword() : QString(); }
    QString liveLinkFile() const { return folder.filePath(QStringLiteral("vellomar.udl")); }

    // Answers the next View Archive with the archive: a file, or a database name typed.
    void chooseArchive(const QString &serverName = QString())
    {
        // The server takes a typed name as an input answer of {accepted, text}; SQLite takes a
        // file path. An empty serverName falls back to the archive's real name.
        if (isPostgres())
            prompter->inputAnswers = {{true, serverName.isEmpty() ? serverArchive->name() : serverName}};
        else
            prompter->fileAnswers = {file->path(QStringLiteral("calls2001.vdb"))};
    }
    // What the caption names the archive by.
    QString archiveName() const
    {
        // A file archive is named by its full path in the caption, a server archive by its
        // database name alone.
        return isPostgres() ? serverArchive->name() : file->path(QStringLiteral("calls2001.vdb"));
    }

    Engine &engine() { return *program->connection().engine(); }
    int oldCos()
    {
        QSqlQuery q = engine().select(
            QStringLiteral("SELECT count(*) FROM tblOrganization WHERE OrganizationName = 'Old Co'"));
        // -1 stands for a query that gave no row, so a failed read never looks like a count of
        // zero.
        return q.next() ? q.value(0).toInt() : -1;
    }
    void addOrganisation()
    {
        engine().execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('New Co')"));
    }
    QStringList linkFiles() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.udl")}, QDir::Files, QDir::Name);
    }

    // The live database as it was: open, writable, under the program's own caption.
    void expectLive()
    {
        EXPECT_TRUE(program->connection().isOpen());
        EXPECT_FALSE(program->connection().isReadOnly());
        EXPECT_EQ(program->form().windowTitle(), QStringLiteral("Vellomar"));
        EXPECT_FALSE(program->form().action(QStringLiteral("ReOpenMainDBAction"))->isVisible());
        // A count of zero proves the live database is open, and the insert that follows proves it
        // is writable.
        EXPECT_EQ(oldCos(), 0);
        EXPECT_NO_DB_ERROR(addOrganisation());
        // The organisation query must still be active after the connection has been switched.
        EXPECT_TRUE(program->dataModule()->OrgADOQuery->isActive());
    }

    QTemporaryDir folder;
    std::unique_ptr<TestDatabase> file;
    std::unique_ptr<TestPostgres> server;
    std::unique_ptr<ServerDatabase> serverArchive;   // dropped before the test's roles
    ScriptedPrompter *prompter = nullptr;
    std::unique_ptr<VellomarProgram> program;
};

TEST_P(ArchiveView, OpensReadOnlyRefusesWritesAndLiveDataComesBack)
{
    chooseArchive();
    // The archive answer scripted above is consumed here.
    program->ViewArchiveActionExecute();
    ASSERT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    EXPECT_TRUE(program->connection().isReadOnly());
    EXPECT_EQ(program->form().windowTitle(),
              QStringLiteral("Vellomar Viewing ") + archiveName() + QStringLiteral(" Read Only"));
    EXPECT_TRUE(program->form().action(QStringLiteral("ReOpenMainDBAction"))->isVisible());
    // Adding calls is hidden while an archive is viewed.
    EXPECT_FALSE(program->form().action(QStringLiteral("CallsAddNew"))->isVisible());
    EXPECT_TRUE(program->dataModule()->OrgADOQuery->isActive());
    EXPECT_EQ(oldCos(), 1);
    // The insert must fail with an error that mentions "read"; the unchanged count after it shows
    // it left no row behind.
    EXPECT_DB_ERROR(addOrganisation(), "read");
    EXPECT_EQ(oldCos(), 1);

    // The archive got a link file of its own, for the same engine and users; the live one is
    // untouched.
    QStringList expectedFiles{QStringLiteral("vellomar.udl"),
                              (isPostgres() ? serverArchive->name() : QStringLiteral("calls2001")) +
                                  QStringLiteral(".udl")};
    // linkFiles() lists names sorted, so the expected list is sorted too, whichever archive name
    // sorts first.
    expectedFiles.sort();
    EXPECT_EQ(linkFiles(), expectedFiles);
    const ConnectionInfo live = LinkFile::read(liveLinkFile());
    const ConnectionInfo archive = engine().connectionInfo();
    EXPECT_EQ(archive.provider, live.provider);
    EXPECT_EQ(archive.systemDb, live.systemDb);
    if (isPostgres()) {
        // The archive's connection string must equal the live one with only dbname replaced.
        PgConnection::Settings expected = PgConnection::parse(live.dataSource);
        PgConnection::setValue(expected, "dbname", serverArchive->name());
        EXPECT_EQ(PgConnection::parse(archive.dataSource), expected);
        // The live link file still holds the server's own string, so viewing the archive did not
        // rewrite it.
        EXPECT_EQ(live.dataSource, server->connectionString());
    }

    program->ReOpenMainDBActionExecute();
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    expectLive();
    // Command visibility is recomputed only by this update, after which adding calls shows again.
    program->form().MainActionListUpdate();
    EXPECT_TRUE(program->form().action(QStringLiteral("CallsAddNew"))->isVisible());
}

TEST_P(ArchiveView, CancelChangesNothing)
{
    program->ViewArchiveActionExecute();   // no answer scripted: Cancel
    EXPECT_TRUE(prompter->messages.isEmpty());
    // A cancelled choice writes no archive link file.
    EXPECT_EQ(linkFiles(), QStringList{QStringLiteral("vellomar.udl")});
    expectLive();
}

// The instances are named "SQLite" and "PostgreSQL", which become part of each test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ArchiveView,
                         ::testing::Values(SqlTarget::SQLite, SqlTarget::PostgreSQL),
                         [](const ::testing::TestParamInfo<SqlTarget> &info) {
                             return info.param == SqlTarget::SQLite ? "SQLite" : "PostgreSQL";
                         });

// The server's own cases: the archive is named, not picked from the disk.
class ServerArchiveView : public ArchiveView
{
};

TEST_P(ServerArchiveView, OffersTheOtherDatabasesAndTakesANameInAnyCase)
{
    // The name is typed in upper case; the archive must still open under its real name, as the
    // caption check shows.
    chooseArchive(serverArchive->name().toUpper());
    program->ViewArchiveActionExecute();
    // Exactly one list of choices is offered. It holds the other databases but not the live one.
    ASSERT_EQ(prompter->choicesOffered.size(), 1);
    EXPECT_TRUE(prompter->choicesOffered[0].contains(serverArchive->name()));
    EXPECT_FALSE(prompter->choicesOffered[0].contains(server->databaseName()));
    EXPECT_TRUE(prompter->messages.isEmpty()) << prompter->texts().join(u'|').toStdString();
    EXPECT_EQ(program->form().windowTitle(),
              QStringLiteral("Vellomar Viewing ") + serverArchive->name() + QStringLiteral(" Read Only"));
    EXPECT_EQ(oldCos(), 1);
}

TEST_P(ServerArchiveView, AnArchiveThatCannotBeOpenedLeavesTheLiveDatabaseWorking)
{
    // This second database is dropped by its ServerDatabase when the test ends, even if a check
    // fails.
    ServerDatabase locked(*server, server->databaseName() + QStringLiteral("_locked"));
    {
        // The superuser handle is needed only to create the database and revoke access, and is
        // kept to this block.
        QSqlDatabase admin = server->superuser(QStringLiteral("postgres"));
        PgConnection::run(admin, QStringLiteral("CREATE DATABASE %1").arg(SqlDialect::quoteIdentifier(locked.name())));
        // With CONNECT revoked from PUBLIC, the test's own roles are refused when they try to open
        // it.
        PgConnection::run(admin, QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC")
                                     .arg(SqlDialect::quoteIdentifier(locked.name())));
    }
    struct Case
    {
        // Each case pairs a database name with the text its single message must contain: a name
        // that does not exist, one the roles may not connect to, and a server database that is not
        // one of the program's.
        QString database, message;
    } cases[] = {
        {server->databaseName() + QStringLiteral("_gone"), QStringLiteral("does not exist")},
        {locked.name(), QStringLiteral("permission denied")},
        {QStringLiteral("postgres"), QStringLiteral("is not a Vellomar database")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        // Messages are cleared so each case counts only its own.
        prompter->messages.clear();
        chooseArchive(c.database);
        program->ViewArchiveActionExecute();
        // Exactly one message per failure, naming both the cause and the database, with no archive
        // link file left and the live database still open and writable.
        ASSERT_EQ(prompter->texts().size(), 1);
        EXPECT_TRUE(prompter->texts()[0].contains(c.message)) << prompter->texts()[0].toStdString();
        EXPECT_TRUE(prompter->texts()[0].contains(c.database)) << prompter->texts()[0].toStdString();
        EXPECT_EQ(linkFiles(), QStringList{QStringLiteral("vellomar.udl")});
        expectLive();
    }
}

// Only the server engine is instantiated for these cases.
INSTANTIATE_TEST_SUITE_P(Engines, ServerArchiveView, ::testing::Values(SqlTarget::PostgreSQL),
                         [](const ::testing::TestParamInfo<SqlTarget> &) { return "PostgreSQL"; });

} // namespace
