/*
 * Exercises AdminCommandLine in two ways. It runs in-process, with output and errors captured in
 * strings and password prompts answered from a queue, and it also runs as the built program in a
 * child process, to check its environment, linked libraries, signals and behaviour when killed.
 * The fixture creates a database, a workgroup and a link file in a temporary folder with the
 * create command. Other helpers fill the database with rows and run the sqlite3 shell on it, with
 * or without the program's extension. Exit codes are checked throughout: 0 for success, 1 for a
 * failure the command reports, 2 for bad usage, and kCancelled for a report stopped by Ctrl+C.
 */
#include "AdminCommandLine.h"
#include "SchemaVersion.h"
#include "PasswordHash.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>

namespace {

// Runs the command line in-process, answering prompts from a queue.
class AdminCli : public ::testing::Test
{
protected:
    // The lowest hashing cost keeps the many logins quick. Both password variables are cleared so
    // that no value leaks in from the environment or an earlier test.
    void SetUp() override
    {
        PasswordHash::setCost(PasswordHash::Cost::Minimal);
        qunsetenv("VELLOMAR_PASSWORD");
        qunsetenv("VELLOMAR_NEW_PASSWORD");
    }

    // Each run starts with empty output and error strings. The prompt function records every
    // prompt, refuses when the queue of answers is empty, and otherwise hands over the first
    // answer. prompts is never cleared, so within a test it counts every prompt since setup.
    int run(const QStringList &args)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        AdminCommandLine cli(o, e, [this](const QString &prompt, QString *secret) {
            prompts << prompt;
            if (answers.isEmpty())
                return false;
            *secret = answers.takeFirst();
            return true;
        });
        return cli.run(args);
    }

    QString db() const { return dir.filePath(QStringLiteral("calls.vdb")); }
    QString wg() const { return dir.filePath(QStringLiteral("calls.vwg")); }
    QString udl() const { return dir.filePath(QStringLiteral("calls.udl")); }
    // Connects through the database and workgroup files as Boss. The tests that use the link file
    // pass "--link" instead.
    QStringList conn() const { return {"--database", db(), "--workgroup", wg(), "--user", "Boss"}; }
    // Organisations "Org 1" ... with notes of random bytes, to give a file some size.
    void addOrganizations(int count, int noteBytes)
    {
        // A recursive query counts x from 1 to count and inserts "Org x", with a note of noteBytes
        // random bytes written as hex, twice as many characters. For example, 40000 rows with 400
        // bytes each get 800-character notes. ASSERT can only return from this void helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(run(QStringList{"query", QStringLiteral(
                                               "INSERT INTO tblOrganization (OrganizationName, Notes) "
                                               "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                               "FROM c WHERE x < %1) SELECT 'Org ' || x, "
                                               "hex(randomblob(%2)) FROM c")
                                               .arg(count)
                                               .arg(noteBytes)} +
                      conn()),
                  0)
            << err.toStdString();
    }

    // The sqlite3 shell on the database, its output and errors.
    QString sqliteShell(const QStringList &before, const QString &sql) const
    {
        QProcess sqlite;
        // Options go before the database path and the SQL comes last. Output and errors are joined
        // and trimmed, so a single string can be compared.
        sqlite.start(QStringLiteral("sqlite3"), before + QStringList{db(), sql});
        EXPECT_TRUE(sqlite.waitForFinished(60000));
        return QString::fromUtf8(sqlite.readAllStandardOutput() + sqlite.readAllStandardError()).trimmed();
    }
    static QStringList loadExtension()
    {
        // "-cmd" loads the extension before the SQL runs.
        return {"-cmd", QStringLiteral(".load %1").arg(QStringLiteral(VELLOMAR_SQLITE_EXTENSION))};
    }

    void create()
    {
        // An empty password in the environment means Boss is created with none, and every later
        // run over conn() logs in with it, without a prompt.
        qputenv("VELLOMAR_PASSWORD", "");
        ASSERT_EQ(run({"create", "--database", db(), "--workgroup", wg(), "--admin", "Boss", "--link", udl()}), 0)
            << err.toStdString();
    }

    QTemporaryDir dir;
    QString out, err;
    QStringList answers, prompts;
};

TEST_F(AdminCli, BadUsageExitsTwoWithTheUsage)
{
    // Each case breaks one rule: no command, an unknown command, missing or conflicting connection
    // options, no statement, too few names, a password given as an argument, or a count that is
    // not a number.
    const QList<QStringList> bad{
        {},
        {"frobnicate"},
        {"create", "--database", "x.vdb"},
        {"query", "--user", "Boss", "SELECT 1"},                          // no connection
        {"query", "--link", "a.udl", "--database", "b.vdb", "--user", "x", "SELECT 1"},
        {"query", "--link", "a.udl", "--user", "x"},                      // no statement
        {"user", "add"},
        {"user", "list", "--password", "secret"},                          // never an argument
        {"group", "join", "onlyone"},
        {"demo-data", "--link", "a.udl", "--user", "x", "--orgs", "ten", "--people", "1",
         "--calls", "1", "--actions-per-call", "1", "--seed", "1"},
    };
    for (const QStringList &args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(run(args), 2);
        EXPECT_TRUE(err.contains(QStringLiteral("Usage: vellomar-admin"))) << err.toStdString();
        // Usage is refused before any password is asked for.
        EXPECT_TRUE(prompts.isEmpty());
    }
}

TEST_F(AdminCli, CreatesOnceAndNeverOverwrites)
{
    // Whatever the umask, the files are their owner's and group's only (the workgroup holds the
    // password hashes); the engine's files beside the database follow it.
    const mode_t umaskBefore = ::umask(0);
    create();
    ::umask(umaskBefore);
    EXPECT_TRUE(QFile::exists(db()) && QFile::exists(wg()) && QFile::exists(udl()));
    // The engine's -wal and -shm files are checked only if they exist.
    for (const QString &file : {db(), wg(), db() + QStringLiteral("-wal"), db() + QStringLiteral("-shm")}) {
        if (!QFile::exists(file))
            continue;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0660u) << file.toStdString();
    }
    const QByteArray before = [&] { QFile f(wg()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Same database, different workgroup. The existing database stops the run before any file is
    // written.
    EXPECT_EQ(run({"create", "--database", db(), "--workgroup", dir.filePath("other.vwg"), "--admin", "Boss"}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("already exists"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.vwg"))));
    QFile f(wg());
    f.open(QIODevice::ReadOnly);
    // The existing workgroup's bytes are unchanged.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(AdminCli, QueryPrintsCsvAndCounts)
{
    create();
    // The link file and the lower-case "boss" log in as the Boss who was created.
    const QStringList viaLink{"--link", udl(), "--user", "boss"};
    // Double-quoted strings and #...# date literals are accepted. A statement that returns no rows
    // prints its count of changed rows.
    EXPECT_EQ(run(QStringList{"query"} + viaLink +
                  QStringList{"INSERT INTO tblOrganization (OrganizationName, Notes, InputDate) "
                              "VALUES (\"Smith, Jones & \"\"Partners\"\"\", 'two\nlines', #03-04-2005 06:07:08#)"}), 0)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("1\n"));
    // Options after the statement, a real number, a null and a date-time.
    EXPECT_EQ(run(QStringList{"query", "SELECT OrgID, OrganizationName, Notes, InputDate, Town, 0.1 + 0.2 AS Sum "
                                       "FROM tblOrganization"} + viaLink), 0) << err.toStdString();
    // Fields holding a comma, a quote or a line break are quoted with their quotes doubled, a null
    // is printed as nothing, and a real number keeps full precision. #03-04-2005# read as
    // month-day-year comes out as 2005-03-04.
    EXPECT_EQ(out, QStringLiteral("OrgID,OrganizationName,Notes,InputDate,Town,Sum\n"
                                  "1,\"Smith, Jones & \"\"Partners\"\"\",\"two\nlines\",2005-03-04 06:07:08,,"
                                  "0.30000000000000004\n"));
    EXPECT_EQ(run(QStringList{"query", "UPDATE tblValuesList SET Sequence = 9 WHERE ValueCategoryID = 2"} + viaLink), 0);
    // Six rows of category 2 in the values list that create seeds.
    EXPECT_EQ(out, QStringLiteral("6\n"));
    EXPECT_EQ(run(QStringList{"query", "SELECT Nonsense FROM tblCall"} + viaLink), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("no such column"))) << err.toStdString();
    EXPECT_EQ(run(QStringList{"query", "--read-only", "DELETE FROM tblOrganization"} + viaLink), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("readonly"))) << err.toStdString();
    // Two statements is bad usage, exit 2, and none of them is run.
    EXPECT_EQ(run(QStringList{"query", "SELECT 1; DELETE FROM tblOrganization"} + viaLink), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("runs one statement; the text holds 2"))) << err.toStdString();
}

// A statement without end is stopped at its time limit, and a write stopped there leaves the
// file as it was (and its lock to the other workstations).
TEST_F(AdminCli, QueryStopsAStatementAtItsTimeLimit)
{
    create();
    // A recursive count with no end condition, so any statement built on it never ends by itself.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
    EXPECT_EQ(run(QStringList{"query", "--timeout", "1", endless + "SELECT count(*) FROM c"} + conn()), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("time limit of 1 second(s)"))) << err.toStdString();
    EXPECT_EQ(run(QStringList{"query", "--timeout", "1",
                              "INSERT INTO tblOrganization (OrganizationName) " + endless +
                                  "SELECT 'n' || x FROM c"} + conn()), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("time limit"))) << err.toStdString();
    // Rows printed as they come stop there too.
    EXPECT_EQ(run(QStringList{"query", "--timeout", "1", endless + "SELECT x FROM c"} + conn()), 1);
    // Rows are printed as they arrive, so the first ones are out before the time limit stops the
    // query.
    EXPECT_TRUE(out.startsWith(QStringLiteral("x\n1\n2\n"))) << out.left(40).toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("time limit"))) << err.toStdString();
    EXPECT_EQ(run(QStringList{"query", "SELECT count(*) AS n FROM tblOrganization"} + conn()), 0);
    EXPECT_EQ(out, QStringLiteral("n\n0\n"));
    // A time limit that is not a number is bad usage.
    EXPECT_EQ(run(QStringList{"query", "--timeout", "soon", "SELECT 1"} + conn()), 2);
}

TEST_F(AdminCli, ManagesUsersAndGroupsWithPasswordsFromPromptsOrEnvironment)
{
    create();
    // No new password in the environment and no prompt is answered, so Grace is created with an
    // empty password. That is why her first prompt below gets the answer "".
    EXPECT_EQ(run(QStringList{"user", "add", "Grace"} + conn()), 0) << err.toStdString();
    EXPECT_EQ(run(QStringList{"group", "join", "Grace", "CallUsers"} + conn()), 0) << err.toStdString();
    // "grace" finds Grace whatever the letter case.
    EXPECT_EQ(run(QStringList{"group", "list", "--of", "grace"} + conn()), 0);
    EXPECT_EQ(out, QStringLiteral("CallUsers\n"));
    EXPECT_EQ(run(QStringList{"user", "list"} + conn()), 0);
    // The built-in accounts are listed first, then the users that were created.
    EXPECT_EQ(out, QStringLiteral("Admin\nEngine\nCreator\nBoss\nGrace\n"));

    // Grace sets her own password at the prompts (her empty login password, then the new one).
    qunsetenv("VELLOMAR_PASSWORD");
    // The first answer is Grace's login password, the second her new one. The count of two prompts
    // shows that no other run has prompted.
    answers = {"", "hopper42"};
    EXPECT_EQ(run({"user", "passwd", "Grace", "--database", db(), "--workgroup", wg(), "--user", "Grace"}), 0)
        << err.toStdString();
    EXPECT_EQ(prompts.size(), 2);
    // The password variable now answers the login, so a wrong one fails with a message about the
    // password.
    qputenv("VELLOMAR_PASSWORD", "wrong");
    EXPECT_EQ(run({"query", "SELECT 1", "--database", db(), "--workgroup", wg(), "--user", "Grace"}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("password"))) << err.toStdString();
    qputenv("VELLOMAR_PASSWORD", "hopper42");
    EXPECT_EQ(run({"query", "SELECT 1 AS One", "--database", db(), "--workgroup", wg(), "--user", "Grace"}), 0);
    // A CallUsers member may not manage users, and the engine says so.
    EXPECT_EQ(run({"user", "add", "Heidi", "--database", db(), "--workgroup", wg(), "--user", "Grace"}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("permission"))) << err.toStdString();

    qputenv("VELLOMAR_PASSWORD", "");
    EXPECT_EQ(run(QStringList{"group", "leave", "Grace", "CallUsers"} + conn()), 0);
    EXPECT_EQ(run(QStringList{"user", "delete", "Grace"} + conn()), 0);
    // A second deletion is refused with "does not exist".
    EXPECT_EQ(run(QStringList{"user", "delete", "Grace"} + conn()), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("does not exist"))) << err.toStdString();
}

TEST_F(AdminCli, DemoDataFillsTheDatabase)
{
    create();
    EXPECT_EQ(run(QStringList{"demo-data", "--orgs", "5", "--people", "20", "--calls", "30",
                              "--actions-per-call", "2", "--seed", "7"} + conn()), 0) << err.toStdString();
    EXPECT_EQ(run(QStringList{"query", "SELECT count(*) AS n FROM tblAction"} + conn()), 0);
    // 30 calls with 2 actions each make 60 actions.
    EXPECT_EQ(out, QStringLiteral("n\n60\n"));
}

// The program as a server, a cron job or a container runs it: no session folder in the
// environment, and nothing on stderr but what the command itself has to say.
TEST(AdminProgram, RunsQuietlyWithoutASessionFolder)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without XDG_RUNTIME_DIR, as under a service or a cron job, the program must not print
    // warnings about it on stderr.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("VELLOMAR_PASSWORD"), QString());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELLOMAR_ADMIN_PROGRAM),
                  {"create", "--database", dir.filePath("calls.vdb"), "--workgroup",
                   dir.filePath("calls.vwg"), "--admin", "Boss"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardError(), QByteArray());
    EXPECT_TRUE(QFile::exists(dir.filePath("calls.vdb")));
}

// The command line runs where there is no graphical library: it links Qt Core and Sql only, and
// its report command, which lays out pages with Qt Gui's fonts, is a module loaded for it alone.
// A program whose module is missing says so for a report and runs every other command.
TEST(AdminProgram, LinksNoGraphicalLibraryAndLoadsItsReportModuleApart)
{
    QProcess ldd;
    // ldd lists the shared libraries the program loads, direct and indirect. The Qt Core library
    // must be among them and none of the graphical ones.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(VELLOMAR_ADMIN_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QLatin1String("libQt6Core"))) << libraries.toStdString();
    for (const char *gui : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libQt6PrintSupport",
                            "libX11", "libxcb", "libEGL", "libGL", "libfontconfig"})
        EXPECT_FALSE(libraries.contains(QLatin1String(gui))) << gui << " in\n" << libraries.toStdString();

    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("VELLOMAR_PASSWORD"), QString());
    const auto run = [&](const QString &program, const QStringList &arguments) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    };
    const QStringList conn{"--database", dir.filePath("calls.vdb"), "--workgroup", dir.filePath("calls.vwg")};
    const QStringList asBoss = conn + QStringList{"--user", "Boss"};
    const QString program = QStringLiteral(VELLOMAR_ADMIN_PROGRAM);
    ASSERT_EQ(run(program, QStringList{"create", "--admin", "Boss"} + conn).first, 0);
    const QString csv = dir.filePath("live.csv");
    const QStringList report = QStringList{"report", "--name", "LiveCallsByDate", "--csv", csv} + asBoss;
    // In its build location the program loads the report module, writes the CSV file and says
    // nothing on stderr.
    const auto [written, writtenSaid] = run(program, report);
    EXPECT_EQ(written, 0) << writtenSaid.toStdString();
    EXPECT_EQ(writtenSaid, QString());
    EXPECT_TRUE(QFile::exists(csv));

    const QString alone = dir.filePath("vellomar-admin");
    // A copy of the program alone in the temporary folder cannot load the report module.
    ASSERT_TRUE(QFile::copy(program, alone));
    QFile::remove(csv);
    // The report fails with exit 1 and a message and writes no file, while check, which needs no
    // module, still succeeds.
    const auto [refused, refusedSaid] = run(alone, report);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(refusedSaid.contains(QLatin1String("the report module could not be loaded")))
        << refusedSaid.toStdString();
    EXPECT_FALSE(QFile::exists(csv));
    EXPECT_EQ(run(alone, QStringList{"check"} + asBoss).first, 0);
}

// The sqlite3 shell reads and checks a database file with the extension beside the program;
// without it the schema's collation is missing.
TEST_F(AdminCli, StandardToolsReadTheFileWithTheExtension)
{
    create();
    ASSERT_EQ(run(QStringList{"query", "INSERT INTO tblOrganization (OrganizationName) VALUES ('émile')"} +
                  conn()), 0);
    ASSERT_EQ(run(QStringList{"query", "INSERT INTO tblOrganization (OrganizationName) VALUES ('Zed')"} +
                  conn()), 0);
    ASSERT_EQ(run(QStringList{"query", "INSERT INTO tblOrganization (OrganizationName) VALUES ('Emma')"} +
                  conn()), 0);
    const auto shell = [&](const QStringList &before, const QString &sql) { return sqliteShell(before, sql); };
    const QStringList load = loadExtension();
    // Without the extension, sqlite3 cannot check the file because of a collation the schema
    // names. With it, the integrity and foreign-key checks both pass.
    EXPECT_TRUE(shell({}, QStringLiteral("PRAGMA integrity_check")).contains(QStringLiteral("no such collation")));
    EXPECT_EQ(shell(load, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(shell(load, QStringLiteral("PRAGMA foreign_key_check")), QString());
    // The program's own order and matching, letter case aside.
    const QString ordered = QStringLiteral("SELECT OrganizationName FROM tblOrganization "
                                           "WHERE OrganizationName LIKE '%m%' ORDER BY OrganizationName");
    ASSERT_EQ(run(QStringList{"query", ordered} + conn()), 0);
    // The shell prints no header, so the header and the last line break are added before comparing
    // with the program's output.
    EXPECT_EQ(QStringLiteral("OrganizationName\n") + shell(load, ordered) + u'\n', out);
    EXPECT_EQ(out, QStringLiteral("OrganizationName\nEmma\némile\n"));
}

// search prints the calls found as CSV, newest first, the words found in brackets; typed text
// without a word is bad usage; reindex is for CallAdmins; the sqlite3 shell with the extension
// finds through the same index and keeps it current, without the extension it changes nothing.
TEST_F(AdminCli, SearchPrintsTheCallsFoundAndReindexMendsTheIndex)
{
    create();
    for (const char *sql : {"INSERT INTO tblOrganization (OrganizationName) VALUES ('Café Élan')",
                            "INSERT INTO tblCall (OrgID, Notes, InputDate) VALUES (1, 'The boiler leaks', #06-01-2026 09:00:00#)",
                            "INSERT INTO tblCall (OrgID, Notes, InputDate) VALUES (1, 'Boiler \"fixed\", thanks', #06-02-2026 10:00:00#)"})
        ASSERT_EQ(run(QStringList{"query", QString::fromUtf8(sql)} + conn()), 0) << err.toStdString();
    // Words match whatever the letter case and accents: "cafe" finds "Café" and "BOILER" finds
    // "boiler". The organisation name is searched as well as the notes.
    EXPECT_EQ(run(QStringList{"search", "BOILER cafe"} + conn()), 0) << err.toStdString();
    // Newest call first. The Found column puts brackets around each matched word and is quoted
    // like any CSV field with quotes or a comma.
    EXPECT_EQ(out.toStdString(), QStringLiteral("CallID,CallRef,Organisation,Status,InputDate,Found\n"
                                  "2,,Café Élan,,2026-06-02 10:00:00,\"[Boiler] \"\"fixed\"\", thanks\"\n"
                                  "1,,Café Élan,,2026-06-01 09:00:00,The [boiler] leaks\n").toStdString());
    EXPECT_EQ(run(QStringList{"search", "--limit", "1", "boil*"} + conn()), 0);
    // --limit 1 leaves the header and one row, so two line breaks.
    EXPECT_EQ(out.count(u'\n'), 2);
    // Text with no word in it is bad usage.
    EXPECT_EQ(run(QStringList{"search", "\" * ;"} + conn()), 2);

    const auto shell = [&](const QStringList &before, const QString &sql) { return sqliteShell(before, sql); };
    const QStringList load = loadExtension();
    // Both calls belong to Café Élan, so a match on the organisation's name finds rowids 1 and 2
    // through the index.
    EXPECT_EQ(shell(load, QStringLiteral("SELECT rowid FROM tblCallSearch WHERE tblCallSearch MATCH 'elan' ORDER BY rowid")),
              QStringLiteral("1\n2"));
    // Without the extension the update fails with a "no such" error, because the index's triggers
    // need it. With the extension the triggers keep the index current, so "kettle" is then found.
    EXPECT_TRUE(shell({}, QStringLiteral("UPDATE tblCall SET Notes = 'x' WHERE CallID = 1")).contains(QStringLiteral("no such")));
    EXPECT_EQ(shell(load, QStringLiteral("UPDATE tblCall SET Notes = 'Kettle' WHERE CallID = 1")), QString());
    EXPECT_EQ(run(QStringList{"search", "kettle"} + conn()), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("1,,Café Élan"))) << out.toStdString();

    // Rows changed past the triggers: check says so, reindex mends it, for CallAdmins only.
    EXPECT_EQ(shell(load, QStringLiteral("DROP TRIGGER \"tblCall_SearchUpdate\"; UPDATE tblCall SET Notes = 'Unindexed' WHERE CallID = 2")), QString());
    EXPECT_EQ(run(QStringList{"check"} + conn()), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("reindex"))) << out.toStdString();
    // Read as the new user's password by the user add that follows.
    qputenv("VELLOMAR_NEW_PASSWORD", "pw-1234");
    ASSERT_EQ(run(QStringList{"user", "add", "Stan"} + conn()), 0) << err.toStdString();
    // The reindex run as Stan must fail; Boss's run then mends the index and "unindexed" is found.
    EXPECT_EQ(run({"reindex", "--database", db(), "--workgroup", wg(), "--user", "Stan"}), 1);
    EXPECT_EQ(run(QStringList{"reindex"} + conn()), 0) << err.toStdString();
    EXPECT_EQ(run(QStringList{"search", "unindexed"} + conn()), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("2,,Café Élan"))) << out.toStdString();
}

// An index a tool dropped: search says so and prints no half answer; check lists it beside
// whatever else it finds instead of stopping at it.
TEST_F(AdminCli, AMissingSearchIndexIsReportedNotFatal)
{
    create();
    // Dropped through the shell with the extension loaded, the way an outside tool could.
    EXPECT_EQ(sqliteShell(loadExtension(), QStringLiteral("DROP TABLE tblCallSearch")), QString());
    // Search fails with exit 1, prints nothing at all, and names the missing table on stderr.
    EXPECT_EQ(run(QStringList{"search", "boiler"} + conn()), 1);
    EXPECT_EQ(out, QString());
    EXPECT_TRUE(err.contains(QStringLiteral("tblCallSearch"))) << err.toStdString();
    // check keeps going past the missing index and lists it in its output.
    EXPECT_EQ(run(QStringList{"check"} + conn()), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("The search index cannot be read"))) << out.toStdString();
}

// A backup is a whole, checked copy under the name given, or nothing there at all.
TEST_F(AdminCli, BackupMakesAWholeCopyAndNeverReplacesAFile)
{
    create();
    ASSERT_EQ(run(QStringList{"query", "INSERT INTO tblOrganization (OrganizationName) VALUES ('Kept')"} +
                  conn()), 0);
    const QString copy = dir.filePath(QStringLiteral("copy.vdb"));
    ASSERT_EQ(run(QStringList{"backup", "--to", copy} + conn()), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Backed up to"))) << out.toStdString();
    // The copy is written under a ".partial" name first. None is left once the backup is done.
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".partial")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // The copy gets the same 0660 mode as the database.
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    // The copy opens with the original workgroup and holds the row inserted before.
    EXPECT_EQ(run({"query", "SELECT OrganizationName FROM tblOrganization", "--database", copy,
                   "--workgroup", wg(), "--user", "Boss"}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("OrganizationName\nKept\n"));

    struct Case {
        const char *what;
        QString target;
        const char *message;
    };
    // An empty file left in place of an earlier copy that never finished.
    QFile(dir.filePath(QStringLiteral("stale.vdb.partial"))).open(QIODevice::WriteOnly);
    const Case refused[] = {
        {"an existing file", copy, "already exists"},
        {"a copy that did not finish before", dir.filePath(QStringLiteral("stale.vdb")), "is in the way"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        // A missing file reads as "(none)", so a refused backup must also leave a missing target
        // missing.
        const auto contents = [&] {
            QFile f(c.target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
        };
        const QByteArray before = contents();
        // Both targets are refused with exit 1, and the file is left as it was.
        EXPECT_EQ(run(QStringList{"backup", "--to", c.target} + conn()), 1);
        EXPECT_TRUE(err.contains(QLatin1String(c.message))) << err.toStdString();
        EXPECT_EQ(contents(), before);
    }
}

// Ctrl+C while a report is being written: it stops where it is, says so, exits 130 and leaves
// no file (the unfinished one is written under another name, or none at all).
TEST_F(AdminCli, AReportStoppedByCtrlCLeavesNoFileAndSaysSo)
{
    create();
    // 6000 calls with 3 actions each give the report enough to lay out that it is still running
    // when the signal arrives.
    ASSERT_EQ(run(QStringList{"demo-data", "--orgs", "50", "--people", "150", "--calls", "6000",
                              "--actions-per-call", "3", "--seed", "5", "--until", "2004-06-30"} +
                  conn()),
              0)
        << err.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLOMAR_PASSWORD"), QString());
    // The offscreen platform lets the report module's page layout run with no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString pdf = dir.filePath(QStringLiteral("stopped.pdf"));
    const auto leftovers = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("stopped*")}, QDir::Files);
    };
    // The signal is sent while the report is on its way: a try that sent it too early (before
    // the program listens) or too late (once it finished) tries again with another moment.
    bool stopped = false;
    // Changes with each try: 700 ms becomes 350 if the report finished before the signal, or 1400
    // if the signal came too early.
    int waitMs = 700;
    for (int attempt = 0; attempt < 8 && !stopped; ++attempt) {
        QFile::remove(pdf);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELLOMAR_ADMIN_PROGRAM),
                      QStringList{"report", "--name", "CallsActions", "--from", "2000-01-01 00:00:00",
                                  "--to", "2004-12-31 00:00:00", "--pdf", pdf} + conn());
        ASSERT_TRUE(program.waitForStarted());
        // Ctrl+C is sent only if the program is still running after waitMs.
        if (!program.waitForFinished(waitMs))
            ::kill(pid_t(program.processId()), SIGINT);
        ASSERT_TRUE(program.waitForFinished(60000));
        const QByteArray said = program.readAllStandardError();
        // Any other exit means the moment was wrong. A finished PDF means the signal came too
        // late, so the next wait is shorter; otherwise it is longer.
        if (program.exitCode() != AdminCommandLine::kCancelled) {
            waitMs = QFile::exists(pdf) ? waitMs / 2 : waitMs * 2;
            continue;
        }
        stopped = true;
        // A normal exit with the cancel code shows that the program handled the signal itself and
        // was not ended by it.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(said.contains("Cancelled: " + pdf.toUtf8())) << said.toStdString();
        // No file whose name starts with "stopped" is left, under any name.
        EXPECT_EQ(leftovers(), QStringList());
    }
    EXPECT_TRUE(stopped) << "the report was never stopped on its way";
}

// The backup program killed (SIGKILL) while it copies: no file of the name given, the
// unfinished copy under its own name, which the next backup asks to have removed; the live
// file untouched.
TEST_F(AdminCli, ABackupKilledWhileCopyingLeavesOnlyItsPartialFile)
{
    create();
    // 40000 rows with 800-character notes make a file large enough that the copy takes a moment.
    ASSERT_NO_FATAL_FAILURE(addOrganizations(40000, 400));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLOMAR_PASSWORD"), QString());

    // The copy takes a moment; the kill is sent as soon as the unfinished copy appears. A try
    // that finishes first must have left a whole copy, and the next try goes on.
    bool killed = false;
    for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
        // A new name for each try, so a finished copy from an earlier try cannot get in the way.
        const QString copy = dir.filePath(QStringLiteral("copy%1.vdb").arg(attempt));
        const QString partial = copy + QStringLiteral(".partial");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VELLOMAR_ADMIN_PROGRAM),
                      QStringList{"backup", "--to", copy} + conn());
        ASSERT_TRUE(program.waitForStarted());
        // Polls without waiting until the ".partial" file appears or the program ends.
        while (program.state() == QProcess::Running && !QFile::exists(partial))
            program.waitForFinished(0);
        if (program.state() == QProcess::Running) {
            ::kill(pid_t(program.processId()), SIGKILL);
            ASSERT_TRUE(program.waitForFinished(10000));
            // Counts as killed only if SIGKILL actually ended the process, not if it had finished
            // by itself in the meantime.
            killed = program.exitStatus() == QProcess::CrashExit;
        } else {
            program.waitForFinished(10000);
        }
        if (!killed) {
            // A backup that finished before the kill must have left the whole copy and no partial
            // file.
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
            EXPECT_TRUE(QFile::exists(copy));
            EXPECT_FALSE(QFile::exists(partial));
            continue;
        }
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_TRUE(QFile::exists(partial));
        // The leftover partial file blocks the next backup to that name until it is removed by
        // hand.
        EXPECT_EQ(run(QStringList{"backup", "--to", copy} + conn()), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("is in the way"))) << err.toStdString();
        ASSERT_TRUE(QFile::remove(partial));
        ASSERT_EQ(run(QStringList{"backup", "--to", copy} + conn()), 0) << err.toStdString();
        EXPECT_EQ(run({"query", "SELECT count(*) AS n FROM tblOrganization", "--database", copy,
                       "--workgroup", wg(), "--user", "Boss"}),
                  0)
            << err.toStdString();
        // The retried copy holds every row.
        EXPECT_EQ(out, QStringLiteral("n\n40000\n"));
    }
    EXPECT_TRUE(killed) << "every backup finished before it could be killed";
    // The live database is still sound after the killed backup.
    EXPECT_EQ(run(QStringList{"check"} + conn()), 0) << out.toStdString();
}

TEST_F(AdminCli, CompactShrinksTheFileForCallAdminsOnly)
{
    create();
    // 3000 rows with 1000-character notes, all deleted again, leave the file mostly empty pages
    // for compact to remove.
    ASSERT_NO_FATAL_FAILURE(addOrganizations(3000, 500));
    ASSERT_EQ(run(QStringList{"query", "DELETE FROM tblOrganization"} + conn()), 0);
    ASSERT_EQ(run(QStringList{"user", "add", "carl"} + conn()), 0);
    ASSERT_EQ(run(QStringList{"group", "join", "carl", "CallManagers"} + conn()), 0);
    // carl is only a manager, so compact is refused.
    EXPECT_EQ(run({"compact", "--database", db(), "--workgroup", wg(), "--user", "carl"}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Only members of CallAdmins"))) << err.toStdString();

    ASSERT_EQ(run(QStringList{"compact"} + conn()), 0) << err.toStdString();
    // Reads the two sizes the program reports.
    static const QRegularExpression sizes(QStringLiteral("(\\d+) bytes before, (\\d+) after"));
    const auto m = sizes.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    // The file must shrink to under a quarter of its size, and the size reported afterwards must
    // be the real size of the file.
    EXPECT_LT(m.captured(2).toLongLong() * 4, m.captured(1).toLongLong()) << out.toStdString();
    EXPECT_EQ(QFileInfo(db()).size(), m.captured(2).toLongLong());
}

TEST_F(AdminCli, CheckPrintsWhatIsWrongAndExitsOneThen)
{
    create();
    EXPECT_EQ(run(QStringList{"check"} + conn()), 0) << err.toStdString();
    // A new database passes every check.
    EXPECT_EQ(out, QStringLiteral("No problems found.\n"));
    // Renaming the status value Closed removes a value the program needs to start.
    ASSERT_EQ(run(QStringList{"query", "UPDATE tblValuesList SET Description = 'Done' "
                                       "WHERE Description = 'Closed'"} + conn()), 0);
    EXPECT_EQ(run(QStringList{"check"} + conn()), 1);
    EXPECT_EQ(out, QStringLiteral("The system value 'Closed' of the values list 'Status' is missing: "
                                  "the program cannot start without it.\n"));
}

TEST_F(AdminCli, UpgradeBringsAnOlderFileToTheCurrentLayoutOnce)
{
    create();
    ASSERT_EQ(run(QStringList{"user", "add", "carl"} + conn()), 0);
    {
        // A file that says it has the first layout.
        QProcess shell;
        // user_version holds the layout version, so setting it to 1 makes the file look like one
        // from the first layout.
        shell.start(QStringLiteral("sqlite3"), {db(), QStringLiteral("PRAGMA user_version=1")});
        ASSERT_TRUE(shell.waitForFinished());
        ASSERT_EQ(shell.exitCode(), 0);
    }
    // Writes are refused until the upgrade.
    EXPECT_EQ(run(QStringList{"user", "add", "dora"} + conn()), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("has an older layout (version 1)"))) << err.toStdString();
    EXPECT_EQ(run(QStringList{"check"} + conn()), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("run 'vellomar-admin upgrade' on it"))) << out.toStdString();
    // Listings only read: they work before the upgrade.
    EXPECT_EQ(run(QStringList{"user", "list"} + conn()), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("carl"))) << out.toStdString();
    EXPECT_EQ(run(QStringList{"group", "list", "--of", "carl"} + conn()), 0) << err.toStdString();
    // Only CallAdmins may upgrade, so carl is refused.
    EXPECT_EQ(run({"upgrade", "--database", db(), "--workgroup", wg(), "--user", "carl"}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Only members of CallAdmins may upgrade"))) << err.toStdString();

    ASSERT_EQ(run(QStringList{"upgrade"} + conn()), 0) << err.toStdString();
    // The message names the file and both layout versions.
    EXPECT_EQ(out, QStringLiteral("Upgraded %1 from layout version 1 to %2.\n")
                       .arg(db())
                       .arg(SchemaVersion::kCurrent));
    // A second upgrade changes nothing and says the file already has the current layout, with exit
    // 0.
    ASSERT_EQ(run(QStringList{"upgrade"} + conn()), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("already has the current layout (version %1)")
                                 .arg(SchemaVersion::kCurrent)))
        << out.toStdString();
    EXPECT_EQ(run(QStringList{"check"} + conn()), 0) << out.toStdString();
    // After the upgrade, the write refused earlier succeeds.
    EXPECT_EQ(run(QStringList{"user", "add", "dora"} + conn()), 0) << err.toStdString();
}

} // namespace
