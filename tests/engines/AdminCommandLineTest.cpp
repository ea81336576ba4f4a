/*
 * Tests the admin command line against a PostgreSQL test server. Each test first runs `create` to
 * make an installation and a link file, then drives further commands through that link or through
 * the connection string. It checks each command's exit code and the text it wrote. The fixture
 * skips when no test server is available and sets the password variable the commands read. run()
 * clears both buffers first, so every check sees only the latest command. The tests expect 0 on
 * success, 1 when the command or server reports a failure, and 2 when the command refuses its
 * arguments before doing any work.
 */
#include "AdminCommandLine.h"
#include "PostgresRoles.h"
#include "SchemaVersion.h"
#include "TestPostgres.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// vellomar-admin against a PostgreSQL server, by connection string and by link file.
class ServerAdminCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a reachable test server every test in this fixture is skipped rather than
        // failed.
        if (!TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
        // Made anew in every SetUp, so no installation carries over from one test to the next.
        server = std::make_unique<TestPostgres>(TestPostgres::Create::NamesOnly);
        // The password of "boss", the admin that each test's `create` makes; tests that act as
        // another user overwrite it.
        qputenv("VELLOMAR_PASSWORD", "boss-pw1");
        // Cleared so a value left by an earlier test cannot reach `user add`, which must fail
        // without it.
        qunsetenv("VELLOMAR_NEW_PASSWORD");
    }
    // VELLOMAR_NEW_PASSWORD is not cleared here; the next SetUp clears it instead.
    void TearDown() override { qunsetenv("VELLOMAR_PASSWORD"); }

    // Runs one command and returns its exit code; its output lands in out and err.
    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        // The streams live only for this call; their destruction flushes what the command wrote
        // into out and err.
        QTextStream o(&out), e(&err);
        // The callback given as third argument answers false to every call made to it.
        AdminCommandLine cli(o, e, [](const QString &, QString *) { return false; });
        return cli.run(args);
    }

    QStringList serverArgs() const
    {
        // A connection string and a role prefix, the pair `create` and server-side commands take
        // instead of a link.
        return {"--server", server->connectionString(), "--role-prefix", server->prefix()};
    }
    // Lives inside the temporary directory, so it is removed together with the fixture.
    QString udl() const { return dir.filePath(QStringLiteral("calls.udl")); }

    std::unique_ptr<TestPostgres> server;
    QTemporaryDir dir;
    QString out, err;
};

// The server stops a statement at the time limit the command gives it, and runs no second one.
TEST_F(ServerAdminCli, QueryRunsOneStatementWithinItsTimeLimit)
{
    ASSERT_EQ(run(QStringList{"create", "--admin", "boss", "--link", udl()} + serverArgs()), 0)
        << err.toStdString();
    const QStringList asBoss{"--link", udl(), "--user", "boss"};
    // A recursive query with no stop condition, so the INSERT below never ends on its own and only
    // the 1-second limit stops it.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
    EXPECT_EQ(run(QStringList{"query", "--timeout", "1",
                              "INSERT INTO tblOrganization (OrganizationName) " + endless +
                                  "SELECT 'n' || x FROM c"} + asBoss), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("time limit of 1 second(s)"))) << err.toStdString();
    // A count of 0 shows the stopped INSERT left none of its rows behind.
    EXPECT_EQ(run(QStringList{"query", "SELECT count(*) AS n FROM tblOrganization"} + asBoss), 0);
    EXPECT_EQ(out, QStringLiteral("n\n0\n"));

    // One statement only: a second one is never run.
    EXPECT_EQ(run(QStringList{"query", "SELECT 1 AS one; DELETE FROM tblReport"} + asBoss), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("runs one statement; the text holds 2"))) << err.toStdString();
    // Still 10 reports, so the DELETE after the semicolon never ran.
    EXPECT_EQ(run(QStringList{"query", "SELECT count(*) AS n FROM tblReport"} + asBoss), 0);
    EXPECT_EQ(out, QStringLiteral("n\n10\n"));
}

// The file's maintenance commands name the server's own tools instead of pretending.
TEST_F(ServerAdminCli, BackupAndCompactNameTheServersOwnTools)
{
    ASSERT_EQ(run(QStringList{"create", "--admin", "boss", "--link", udl()} + serverArgs()), 0)
        << err.toStdString();
    const QStringList asBoss{"--link", udl(), "--user", "boss"};
    EXPECT_EQ(run(QStringList{"backup", "--to", dir.filePath(QStringLiteral("copy"))} + asBoss), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("pg_dump"))) << err.toStdString();
    // The refused backup leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copy"))));
    EXPECT_EQ(run(QStringList{"compact"} + asBoss), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("VACUUM FULL"))) << err.toStdString();
}

TEST_F(ServerAdminCli, CreatesTheDatabaseOnceAndWorksThroughItsLink)
{
    ASSERT_EQ(run(QStringList{"create", "--admin", "boss", "--link", udl()} + serverArgs()), 0)
        << err.toStdString();
    EXPECT_TRUE(out.contains(server->databaseName())) << out.toStdString();
    // The link names the database and the roles, never the creator's login.
    const ConnectionInfo link = LinkFile::read(udl());
    EXPECT_EQ(link.provider, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(link.systemDb, server->prefix());
    EXPECT_FALSE(link.dataSource.contains(QStringLiteral("user=")));
    // A second `create` against the same server and prefix fails and reports that the server
    // already holds the installation.
    EXPECT_EQ(run(QStringList{"create", "--admin", "boss"} + serverArgs()), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("already holds"))) << err.toStdString();

    const QStringList asBoss{"--link", udl(), "--user", "boss"};
    EXPECT_EQ(run(QStringList{"query",
                              "SELECT ValueCategory AS Name, ValueCategoryID FROM tblValueCategory "
                              "WHERE ValueCategoryID < 3 ORDER BY ValueCategoryID"} +
                  asBoss),
              0)
        << err.toStdString();
    // The alias "Name" keeps its case, while the unaliased column comes back as "valuecategoryid"
    // because PostgreSQL folds unquoted identifiers to lower case.
    EXPECT_EQ(out, QStringLiteral("Name,valuecategoryid\nStatus,1\nCall Method,2\n"));
    // On a server a new user has a password from the start, given as for user passwd.
    EXPECT_EQ(run(QStringList{"user", "add", "grace"} + asBoss), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("VELLOMAR_NEW_PASSWORD"))) << err.toStdString();
    qputenv("VELLOMAR_NEW_PASSWORD", "pw1");
    EXPECT_EQ(run(QStringList{"user", "add", "grace"} + asBoss), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("at least 5 characters"))) << err.toStdString();
    qputenv("VELLOMAR_NEW_PASSWORD", "grace-pw0");
    EXPECT_EQ(run(QStringList{"user", "add", "grace"} + asBoss), 0) << err.toStdString();
    EXPECT_EQ(run(QStringList{"group", "join", "grace", "CallReadUsers"} + asBoss), 0)
        << err.toStdString();
    EXPECT_EQ(run(QStringList{"group", "list", "--of", "grace"} + asBoss), 0);
    EXPECT_EQ(out, QStringLiteral("CallReadUsers\n"));
    EXPECT_EQ(run(QStringList{"user", "list"} + asBoss), 0);
    EXPECT_EQ(out, QStringLiteral("boss\ngrace\n"));
    qputenv("VELLOMAR_NEW_PASSWORD", "grace-pw1");
    EXPECT_EQ(run(QStringList{"user", "passwd", "grace"} + asBoss), 0) << err.toStdString();

    // Grace reads but may not change anything: the server says so.
    qputenv("VELLOMAR_PASSWORD", "grace-pw1");
    // Grace connects by connection string and role prefix, not through the link file.
    const QStringList asGrace = QStringList{"--user", "grace"} + serverArgs();
    EXPECT_EQ(run(QStringList{"query", "SELECT count(*) AS n FROM tblReport"} + asGrace), 0)
        << err.toStdString();
    EXPECT_EQ(run(QStringList{"query", "DELETE FROM tblReport"} + asGrace), 1);
    // The table name appears folded to lower case, as the server reports it.
    EXPECT_TRUE(err.contains(QStringLiteral("permission denied for table tblreport")))
        << err.toStdString();
    qputenv("VELLOMAR_PASSWORD", "wrong");
    EXPECT_EQ(run(QStringList{"query", "SELECT 1"} + asGrace), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("password authentication failed")))
        << err.toStdString();
}

// The server's upgrade from the command line, as a superuser; run over an installation that
// already has its roles, it leaves them as they are.
TEST_F(ServerAdminCli, UpgradeBringsTheServersDatabaseToTheCurrentLayoutOnce)
{
    ASSERT_EQ(run(QStringList{"create", "--admin", "boss", "--link", udl()} + serverArgs()), 0)
        << err.toStdString();
    {
        // Setting the stored layout version to 2 makes the database look as if an older program
        // had written it.
        QSqlDatabase owner = server->superuser();
        PgConnection::run(owner, QStringLiteral("UPDATE vellomarschema SET version = 2"));
        owner.close(); // the upgrade needs the database to itself
    }
    const QStringList asBoss{"--link", udl(), "--user", "boss"};
    // A command that writes is refused with exit code 1 while the layout is old.
    EXPECT_EQ(run(QStringList{"group", "join", "boss", "CallUsers"} + asBoss), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("older layout (version 2)"))) << err.toStdString();
    EXPECT_EQ(run(QStringList{"user", "list"} + asBoss), 0) << err.toStdString(); // only reads
    // Upgrade must run as a superuser, so naming a user is refused with exit code 2.
    EXPECT_EQ(run({"upgrade", "--server", server->connectionString(), "--user", "boss"}), 2);

    ASSERT_EQ(run({"upgrade", "--server", server->connectionString()}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("from layout version 2 to %1")
                                 .arg(SchemaVersion::kCurrent)))
        << out.toStdString();
    // A second upgrade finds nothing to do and still exits 0.
    EXPECT_EQ(run({"upgrade", "--server", server->connectionString()}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("already has the current layout"))) << out.toStdString();
    EXPECT_EQ(run(QStringList{"user", "list"} + asBoss), 0) << err.toStdString();
    // The upgrade left the roles alone: boss is still the only user.
    EXPECT_EQ(out, QStringLiteral("boss\n"));
}

// Without --role-prefix an installation still has roles of its own: the database's name is
// their prefix, and the other commands find it the same way.
TEST_F(ServerAdminCli, WithoutARolePrefixTheDatabaseNameIsIt)
{
    // Example from the next check: "Help Desk:2" becomes "help_desk_2_".
    const QString prefix = PostgresRoles::defaultPrefix(server->databaseName());
    EXPECT_EQ(PostgresRoles::defaultPrefix(QStringLiteral("Help Desk:2")),
              QStringLiteral("help_desk_2_"));
    // This test's roles use the default prefix rather than the fixture's own, so they are dropped
    // here; the destructor also runs when an ASSERT returns early.
    struct Cleanup {
        TestPostgres &server;
        QString prefix;
        ~Cleanup() { server.dropInstallation(prefix); }
    } cleanup{*server, prefix};

    ASSERT_EQ(run({"create", "--admin", "boss", "--link", udl(), "--server",
                   server->connectionString()}),
              0)
        << err.toStdString();
    // The link records the derived prefix as its systemDb.
    EXPECT_EQ(LinkFile::read(udl()).systemDb, prefix);
    const QStringList asBoss{"--user", "boss", "--server", server->connectionString()};
    EXPECT_EQ(run(QStringList{"user", "list"} + asBoss), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("boss\n"));
}

TEST_F(ServerAdminCli, RefusesMixedConnectionOptions)
{
    // A file database option mixed with server options is refused with exit code 2.
    EXPECT_EQ(run(QStringList{"create", "--admin", "boss", "--database", "x.vdb"} + serverArgs()),
              2);
    // A link together with --server, and a link together with --role-prefix, are each refused with
    // exit code 2.
    EXPECT_EQ(run({"query", "SELECT 1", "--user", "boss", "--link", udl(), "--server", "dbname=x"}),
              2);
    EXPECT_EQ(run({"query", "SELECT 1", "--user", "boss", "--link", udl(), "--role-prefix", "p_"}),
              2);
}

} // namespace
