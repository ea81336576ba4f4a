/*
 * Tests how DatabaseConnection starts on a SQLite test database: where the link file comes from,
 * how login attempts repeat, how archive link files are named, and how the connection switches
 * between live and archive without replacing its engine. The fixture installs a scripted prompter
 * and adds user carol, password right1, in group CallUsers. answers() builds a login-dialog
 * callback that replays a list of user and password pairs and counts each call in logins. Further
 * tests cover ConnectAll's choice of datasets and the login dialog's initial state.
 */
#include <QTest>
#include "DatabaseConnection.h"
#include "Dataset.h"
#include "LinkFile.h"
#include "PgConnection.h"
#include "Prompter.h"
#include "TKELDLoginDlg.h"
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QLineEdit>

namespace {

class Connection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        Prompter::install(std::move(p));
        db.addUser(QStringLiteral("carol"), QStringLiteral("right1"), {QStringLiteral("CallUsers")});
    }

    // The login dialog answered from a list of (user, password); nothing left: Cancel.
    DatabaseConnection::LoginDialog answers(QList<std::pair<QString, QString>> list)
    {
        // mutable lets takeFirst consume the captured copy across calls, one pair per attempt. For
        // example answers({{"carol","x"}}) returns true once and false, meaning Cancel, after
        // that.
        return [this, list](SessionState &s) mutable {
            ++logins;
            if (list.isEmpty())
                return false;
            const auto [user, password] = list.takeFirst();
            s.UserName = user;
            s.Password = password;
            return true;
        };
    }

    // The program path; a start looks for vellomar.udl beside it.
    QString program() const { return db.path(QStringLiteral("vellomar")); }

    TestDatabase db;
    ScriptedPrompter *prompter = nullptr;
    DatabaseConnection connection;
    SessionState session;
    int logins = 0;
};

TEST_F(Connection, LinkFileIsWrittenFromTheSettingsAndThenUsedUnchanged)
{
    // With no link file yet, the settings' DataSource and SystemDb are what the link file is
    // written from.
    session.DataSource = db.databasePath();
    session.SystemDb = db.workgroupPath();
    ASSERT_TRUE(connection.ConnectDatabase(session, program(), answers({{"carol", "right1"}})));
    EXPECT_EQ(session.LinkFile, db.path(QStringLiteral("vellomar.udl")));
    const ConnectionInfo written = LinkFile::read(session.LinkFile);
    EXPECT_EQ(written.provider, QStringLiteral("SQLite"));
    EXPECT_EQ(written.dataSource, db.databasePath());
    EXPECT_TRUE(prompter->messages.isEmpty());

    // Later starts use the file even when the settings say something else, or nothing.
    DatabaseConnection again;
    SessionState fresh;
    // The settings now point elsewhere, but the existing link file wins, as the data source
    // checked below shows.
    fresh.DataSource = QStringLiteral("/nowhere/else.vdb");
    ASSERT_TRUE(again.ConnectDatabase(fresh, program(), answers({{"carol", "right1"}})));
    EXPECT_EQ(again.engine()->connectionInfo().dataSource, db.databasePath());
}

TEST_F(Connection, NoLinkFileAndNoSettingsEndsTheStart)
{
    // Without SystemDb no link file is written and the login is never asked for, so logins stays
    // 0.
    session.DataSource = db.databasePath();   // SystemDb missing
    EXPECT_FALSE(connection.ConnectDatabase(session, program(), answers({{"carol", "right1"}})));
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(prompter->texts(), (QStringList{QStringLiteral(
                                      "Did not find registry entries for the database\r\n        Please "
                                      "contact your administrator\r\n     You may need to reinstall Vellomar")}));
    EXPECT_FALSE(QFile::exists(db.path(QStringLiteral("vellomar.udl"))));
}

TEST_F(Connection, WrongPasswordsAskAgainUntilRightOrCancelled)
{
    LinkFile::write(db.path(QStringLiteral("vellomar.udl")), db.info());
    // The first three attempts fail: a wrong password, the password in another case, and an
    // unknown user. The fourth succeeds with the user name in another case, so the password must
    // match exactly while the user name does not.
    ASSERT_TRUE(connection.ConnectDatabase(
        session, program(), answers({{"carol", "x"}, {"carol", "RIGHT1"}, {"nobody", "right1"}, {"Carol", "right1"}})));
    EXPECT_EQ(logins, 4);
    // Each failed attempt shows the login-failed text once, three in all.
    EXPECT_EQ(prompter->texts(), QStringList(3, QString::fromLatin1(kLoginFailedText)));
    EXPECT_TRUE(connection.isOpen());
    EXPECT_FALSE(connection.isReadOnly());

    // Cancel ends it, whatever came before.
    DatabaseConnection other;
    SessionState s;
    prompter->messages.clear();
    // One wrong attempt, then the empty list means Cancel: one message, and the connection stays
    // closed.
    EXPECT_FALSE(other.ConnectDatabase(s, program(), answers({{"carol", "x"}})));
    EXPECT_EQ(prompter->texts().size(), 1);
    EXPECT_FALSE(other.isOpen());
}

TEST_F(Connection, ALinkToAMissingDatabaseFailsEveryAttempt)
{
    // The link names a file that does not exist, so both attempts fail with the ordinary login
    // message.
    LinkFile::write(db.path(QStringLiteral("vellomar.udl")),
                    {QStringLiteral("SQLite"), db.path(QStringLiteral("gone.vdb")), db.workgroupPath()});
    EXPECT_FALSE(connection.ConnectDatabase(session, program(),
                                            answers({{"carol", "right1"}, {"carol", "right1"}})));
    EXPECT_EQ(prompter->texts(), QStringList(2, QString::fromLatin1(kLoginFailedText)));
    // Connecting must not create the missing file.
    EXPECT_FALSE(QFile::exists(db.path(QStringLiteral("gone.vdb"))));
}

// A refusal that is not about the user name or password says what it is about.
TEST_F(Connection, ADatabaseOfANewerLayoutSaysSoAtEveryAttempt)
{
    LinkFile::write(db.path(QStringLiteral("vellomar.udl")), db.info());
    QProcess shell;
    // Sets the SQLite user_version to 99 through the sqlite3 command-line tool, which must be on
    // the PATH.
    shell.start(QStringLiteral("sqlite3"), {db.databasePath(), QStringLiteral("PRAGMA user_version=99")});
    ASSERT_TRUE(shell.waitForFinished());
    EXPECT_FALSE(connection.ConnectDatabase(session, program(), answers({{"carol", "right1"}})));
    ASSERT_EQ(prompter->texts().size(), 1);
    // Instead of the login message, the refusal names the layout and its version.
    EXPECT_TRUE(prompter->texts().first().contains(QLatin1String("has a newer layout (version 99)")))
        << prompter->texts().first().toStdString();
}

TEST_F(Connection, ArchivesGetTheirOwnLinkFileAndOpenReadOnly)
{
    const QString live = db.path(QStringLiteral("vellomar.udl"));
    // An archive's link file lies in the program's folder, named after the archive file's base
    // name: "/old/calls2001.vdb" gives "calls2001.udl".
    EXPECT_EQ(DatabaseConnection::archiveLinkFile(program(), QStringLiteral("/old/calls2001.vdb"), live),
              db.path(QStringLiteral("calls2001.udl")));
    // An archive named like the program never replaces the live link file.
    EXPECT_EQ(DatabaseConnection::archiveLinkFile(program(), QStringLiteral("/old/vellomar.vdb"), live),
              db.path(QStringLiteral("vellomar.archive.udl")));

    LinkFile::write(live, db.info());
    ASSERT_TRUE(connection.ConnectDatabase(session, program(), answers({{"carol", "right1"}})));
    const QString archive = db.path(QStringLiteral("calls2001.vdb"));
    // The connection is closed before the live file is copied to make the archive.
    connection.close();
    QFile::copy(db.databasePath(), archive);
    const QString archiveLink = DatabaseConnection::archiveLinkFile(program(), archive, live);
    DatabaseConnection::WriteLinkFile(archiveLink, QStringLiteral("SQLite"), archive, db.workgroupPath());
    Engine *before = connection.engine();
    // openLinkFile reopens the same Engine object rather than making a new one.
    connection.openLinkFile(archiveLink, session, Engine::Mode::ReadOnly);
    EXPECT_EQ(connection.engine(), before);   // datasets stay bound to the same connection
    EXPECT_TRUE(connection.isReadOnly());
    // Viewing the archive leaves the live link file pointing at the live database.
    EXPECT_EQ(LinkFile::read(live).dataSource, db.databasePath());
    // Reopening the live link file in shared read-write mode ends read-only viewing.
    connection.openLinkFile(live, session, Engine::Mode::ReadWriteShared);
    EXPECT_FALSE(connection.isReadOnly());
}

TEST_F(Connection, ServerArchivesAreTheLiveConnectionWithAnotherDatabaseName)
{
    const QString live = db.path(QStringLiteral("vellomar.udl"));
    // In the last case the slashes and the blank become underscores while the dots stay:
    // "old/../calls 2001" gives "old_.._calls_2001.udl".
    struct Case
    {
        const char *database, *linkFile;
    } cases[] = {
        {"calls2001", "calls2001.udl"},
        {"vellomar", "vellomar.archive.udl"},   // never the live link file
        {"old/../calls 2001", "old_.._calls_2001.udl"},   // no folder or blank from the name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.database);
        EXPECT_EQ(DatabaseConnection::serverArchiveLinkFile(program(), QString::fromUtf8(c.database), live),
                  db.path(QString::fromUtf8(c.linkFile)));
    }

    // Everything but the database name stays, whichever form the live string has.
    for (const char *liveString : {"host=db1 port=5433 dbname=calls sslmode=require",
                                   "postgresql://db1:5433/calls?sslmode=require"}) {
        SCOPED_TRACE(liveString);
        // Both the keyword form and the URI form of the live string must give the same four
        // settings. The provider and the "hd_" system value pass through unchanged.
        const ConnectionInfo archive = DatabaseConnection::serverArchiveInfo(
            {QStringLiteral("PostgreSQL"), QString::fromLatin1(liveString), QStringLiteral("hd_")},
            QStringLiteral("calls 2001"));
        EXPECT_EQ(archive.provider, QStringLiteral("PostgreSQL"));
        EXPECT_EQ(archive.systemDb, QStringLiteral("hd_"));
        const PgConnection::Settings s = PgConnection::parse(archive.dataSource);
        EXPECT_EQ(PgConnection::value(s, "dbname"), QStringLiteral("calls 2001"));
        EXPECT_EQ(PgConnection::value(s, "host"), QStringLiteral("db1"));
        EXPECT_EQ(PgConnection::value(s, "port"), QStringLiteral("5433"));
        EXPECT_EQ(PgConnection::value(s, "sslmode"), QStringLiteral("require"));
        // Four settings mean nothing was added beyond host, port, sslmode and the new dbname.
        EXPECT_EQ(s.size(), 4u);
    }
}

TEST_F(Connection, ConnectAllOpensEverythingButTheScratchAndCategoryTables)
{
    auto e = db.open();
    Dataset a(e.get()), scratch(e.get()), categories(e.get()), values(e.get());
    a.setObjectName(QStringLiteral("OrgADOQuery"));
    a.setSql(QStringLiteral("SELECT * FROM tblOrganization"));
    scratch.setObjectName(QStringLiteral("ADOQuery1"));
    categories.setObjectName(QStringLiteral("ValueCategoryADOTable"));
    categories.setTableName(QStringLiteral("tblValueCategory"));
    values.setObjectName(QStringLiteral("ValueListADOTable"));
    values.setTableName(QStringLiteral("tblValuesList"));
    // Only the dataset with SQL is opened. The three named ADOQuery1, ValueCategoryADOTable and
    // ValueListADOTable stay closed, the last two even though they name tables.
    ConnectAll({&a, &scratch, &categories, &values});
    EXPECT_TRUE(a.isActive());
    EXPECT_FALSE(scratch.isActive() || categories.isActive() || values.isActive());
}

TEST(LoginDialog, StartsWithTheAccountNameAndHidesThePassword)
{
    TKELDLoginDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Login"));
    // The user name starts filled with the operating system account name.
    EXPECT_EQ(dialog.UserNameEdit->text(), TKELDLoginDlg::operatingSystemUserName());
    EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.PasswordEdit->text().isEmpty());
    // Each character typed shows as "*".
    dialog.show();
    // The dialog is shown first so typed keys reach the field; three characters display as three
    // asterisks.
    QTest::keyClicks(dialog.PasswordEdit, QStringLiteral("pw1"));
    EXPECT_EQ(dialog.PasswordEdit->displayText(), QStringLiteral("***"));
}

} // namespace
