#include "EngineFixture.h"
#include "PostgresRoles.h"
#include "SqlDialect.h"

#include <QTemporaryDir>
#include <libpq-fe.h>

namespace
{

class Connection : public EngineTest
{
};

TEST_P(Connection, OpensThroughALinkFileAndRefusesWrongPasswords)
{
    addUser(QStringLiteral("carol"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("vellomar.udl"));
    LinkFile::write(link, info());
    ConnectionInfo read;
    auto engine = Engine::forLinkFile(link, &read);
    EXPECT_EQ(engine->target(), GetParam());
    EXPECT_NO_DB_ERROR(engine->open(read, QStringLiteral("carol"), QStringLiteral("secret1")));
    EXPECT_TRUE(engine->isOpen());
    EXPECT_EQ(engine->userName(), QStringLiteral("carol"));
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblValueCategory")).toInt(),
              12);

    const struct {
        const char *user;
        const char *password;
    } wrong[] = {{"carol", "Secret1"}, {"carol", ""}, {"nobody", "secret1"}, {"CallAdmins", ""}};
    for (const auto &w : wrong) {
        SCOPED_TRACE(w.user);
        auto other = Engine::forProvider(info().provider);
        EXPECT_DB_ERROR_KIND(
            other->open(info(), QString::fromUtf8(w.user), QString::fromUtf8(w.password)),
            DbError::Kind::Login);
        EXPECT_FALSE(other->isOpen());
    }
}

// The login dialog takes the name as typed; names are the same in any letter case.
TEST_P(Connection, ALoginInAnyLetterCaseReachesTheSameUser)
{
    addUser(QStringLiteral("carol"), QStringLiteral("secret1"), {QStringLiteral("CallUsers")});
    const struct {
        const char *typed;
        const char *password; // nullptr: the administrator's
        const char *stored;
        const char *group; // one only that user is in
    } logins[] = {
        {"Carol", "secret1", "carol", "CallUsers"},
        {"CAROL", "secret1", "carol", "CallUsers"},
        {"boss", nullptr, "Boss", "CallAdmins"},
        {"bOSS", nullptr, "Boss", "CallAdmins"},
    };
    for (const auto &l : logins) {
        SCOPED_TRACE(l.typed);
        const QString password = l.password ? QString::fromLatin1(l.password) : adminPassword();
        std::unique_ptr<Engine> engine;
        EXPECT_NO_DB_ERROR(engine = open(QString::fromLatin1(l.typed), password));
        if (!engine)
            continue;
        EXPECT_EQ(engine->userName(), QString::fromLatin1(l.stored));
        EXPECT_TRUE(engine->catalog()
                        .groupsOf(engine->userName())
                        .contains(QString::fromLatin1(l.group)));
        // Still the one user: the wrong password stays wrong in every spelling.
        EXPECT_DB_ERROR_KIND(open(QString::fromLatin1(l.typed), QStringLiteral("wrong1")),
                             DbError::Kind::Login);
    }
}

// On a file a user without a password logs in with an empty one, as a new user does. On a
// server no account is without one: an empty password is refused wherever one is set.
TEST_P(Connection, AUserWithoutAPasswordLogsInWithAnEmptyOneOnAFileOnly)
{
    Catalog &c = e->catalog();
    if (isPostgres()) {
        const QString rule = QStringLiteral("every user needs a password");
        EXPECT_DB_ERROR(c.addUser(QStringLiteral("newbie"), QString()), rule);
        EXPECT_FALSE(c.users().contains(QStringLiteral("newbie")));
        addUser(QStringLiteral("newbie"), QStringLiteral("secret1"), {});
        EXPECT_DB_ERROR(c.setPassword(QStringLiteral("newbie"), QString()), rule);
        auto newbie = open(QStringLiteral("newbie"), QStringLiteral("secret1"));
        EXPECT_DB_ERROR(newbie->catalog().changePassword(QStringLiteral("newbie"),
                                                         QStringLiteral("secret1"), QString()),
                        rule);
        // The text an older version stood in for "no password" opens nothing.
        EXPECT_DB_ERROR_KIND(open(QStringLiteral("newbie"),
                                  QStringLiteral("vellomar: this user has no password")),
                             DbError::Kind::Login);
        return;
    }
    c.addUser(QStringLiteral("newbie"), QString());
    c.addToGroup(QStringLiteral("newbie"), QStringLiteral("Users"));
    auto logsIn = [&](const QString &password) {
        try {
            open(QStringLiteral("Newbie"), password);
            return true;
        } catch (const DbError &err) {
            EXPECT_EQ(err.kind(), DbError::Kind::Login) << err.message().toStdString();
            return false;
        }
    };
    EXPECT_TRUE(logsIn(QString()));
    EXPECT_FALSE(logsIn(QStringLiteral("secret1")));

    c.setPassword(QStringLiteral("newbie"), QStringLiteral("secret1"));
    EXPECT_FALSE(logsIn(QString()));
    c.setPassword(QStringLiteral("newbie"), QString()); // an administrator's reset
    EXPECT_TRUE(logsIn(QString()));
    EXPECT_FALSE(logsIn(QStringLiteral("secret1")));

    {
        // The user's own change, from no password, and back to none.
        auto newbie = open(QStringLiteral("newbie"), QString());
        EXPECT_DB_ERROR_KIND(newbie->catalog().changePassword(QStringLiteral("newbie"),
                                                              QStringLiteral("guess1"),
                                                              QStringLiteral("second2")),
                             DbError::Kind::Login);
        EXPECT_NO_DB_ERROR(newbie->catalog().changePassword(QStringLiteral("newbie"), QString(),
                                                            QStringLiteral("second2")));
        EXPECT_FALSE(logsIn(QString()));
        EXPECT_TRUE(logsIn(QStringLiteral("second2")));
        EXPECT_NO_DB_ERROR(newbie->catalog().changePassword(
            QStringLiteral("newbie"), QStringLiteral("second2"), QString()));
    }
    EXPECT_TRUE(logsIn(QString()));
    EXPECT_FALSE(logsIn(QStringLiteral("second2")));
}

TEST_P(Connection, StatementsTheEngineRejectsCarryItsText)
{
    EXPECT_DB_ERROR(e->select(QStringLiteral("SELECT Nonsense FROM tblCall")),
                    QStringLiteral("nonsense"));
    EXPECT_DB_ERROR(e->execute(QStringLiteral("SELEC 1")), QStringLiteral("syntax error"));
    EXPECT_DB_ERROR_KIND(
        e->execute(QStringLiteral("INSERT INTO tblPerson (OrgID) VALUES (424242)")),
        DbError::Kind::Constraint);
    // The connection goes on after a refusal.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM tblSysParms")).toInt(), 1);
}

INSTANTIATE_FOR_BOTH_ENGINES(Connection);

// ------------------------------------------------------------------ server-only behaviour

class ServerConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
        db = std::make_unique<TestPostgres>();
    }

    std::unique_ptr<PostgresEngine> openAsBoss()
    {
        auto engine = std::make_unique<PostgresEngine>();
        engine->open(db->info(), QStringLiteral("Boss"), TestPostgres::adminPassword());
        return engine;
    }

    // Ends the server session of the engine, as a server restart or a network cut would.
    void cutOff(Engine &engine)
    {
        const int pid = scalarOf(engine, QStringLiteral("SELECT pg_backend_pid()")).toInt();
        PgConnection::run(db->superuser(), QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    }

    std::unique_ptr<TestPostgres> db;
};

TEST_F(ServerConnection, UnreachableServersAndWrongDatabasesGiveClearMessages)
{
    QTemporaryDir nowhere;
    PgConnection::Settings noServer = PgConnection::parse(db->connectionString());
    PgConnection::setValue(noServer, "host", nowhere.path());
    PgConnection::Settings otherDatabase = PgConnection::parse(db->connectionString());
    PgConnection::setValue(otherDatabase, "dbname", QStringLiteral("postgres"));
    PgConnection::Settings missingDatabase = otherDatabase;
    PgConnection::setValue(missingDatabase, "dbname", QStringLiteral("no_such_database"));

    struct Case {
        const char *what;
        QString dataSource;
        const char *message;
        DbError::Kind kind;
    };
    const Case cases[] = {
        {"server down", PgConnection::toString(noServer), "Cannot reach the database server",
         DbError::Kind::General},
        {"no such database", PgConnection::toString(missingDatabase), "does not exist",
         DbError::Kind::NotFound},
        {"not a Vellomar database", PgConnection::toString(otherDatabase),
         "is not a Vellomar database", DbError::Kind::NotFound},
        {"malformed connection string", QStringLiteral("host='unterminated"), "Malformed",
         DbError::Kind::Usage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PostgresEngine engine;
        try {
            engine.open({QStringLiteral("PostgreSQL"), c.dataSource, db->prefix()},
                        QStringLiteral("Boss"), TestPostgres::adminPassword());
            ADD_FAILURE() << "opened";
        } catch (const DbError &err) {
            EXPECT_TRUE(err.message().contains(QLatin1String(c.message)))
                << err.message().toStdString();
            EXPECT_EQ(err.kind(), c.kind) << err.message().toStdString();
        }
        EXPECT_FALSE(engine.isOpen());
    }
}

TEST_F(ServerConnection, ALostConnectionFailsOneActionAndTheNextConnectsAgain)
{
    auto engine = openAsBoss();
    engine->setStatementTimeout(7);
    const auto settings = [&] {
        QSqlQuery q = engine->run(QStringLiteral(
            "SELECT current_setting('DateStyle'), current_setting('TimeZone'), "
            "current_setting('client_encoding'), current_setting('statement_timeout'), "
            "current_setting('lock_timeout')"));
        QStringList out;
        if (q.next())
            for (int i = 0; i < 5; ++i)
                out << q.value(i).toString();
        return out;
    };
    const QStringList before = settings();
    EXPECT_EQ(before.mid(3), (QStringList{"7s", "5s"}));

    // A read finds the connection gone as it goes out and is sent again on a new one.
    cutOff(*engine);
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblSysParms")).toInt(), 1);
    // The new session is set up as the first was: dates read back alike, the same limits.
    EXPECT_EQ(settings(), before);

    // A change is not sent twice (it may have been done before the connection went): it fails
    // with a short message, and the next one goes through.
    cutOff(*engine);
    const QString change =
        QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Once')");
    try {
        engine->execute(change);
        ADD_FAILURE() << "the change went through";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The connection to the database server was lost: "
                                              "terminating connection due to administrator command\n"
                                              "Nothing of this action was saved; the next one "
                                              "connects again."));
    }
    EXPECT_NO_DB_ERROR(engine->execute(change));
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblOrganization")).toInt(), 1);
}

// The user changed their own password in this session: a connection made again logs in with
// the new one (the old one no longer opens anything).
TEST_F(ServerConnection, AConnectionMadeAgainAfterTheUsersOwnNewPasswordUsesIt)
{
    auto engine = openAsBoss();
    engine->catalog().changePassword(QStringLiteral("Boss"), TestPostgres::adminPassword(),
                                     QStringLiteral("Newer-pass2"));
    cutOff(*engine);
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblSysParms")).toInt(), 1);
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
              QStringLiteral("5s"));
    cutOff(*engine);    // and again, now by the usual way
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblSysParms")).toInt(), 1);
}

// A server that stays out of reach for a while: every command says so, none needs a restart.
TEST_F(ServerConnection, WhileTheServerIsAwayEachCommandSaysSoAndTheFirstAfterItWorks)
{
    auto engine = openAsBoss();
    const QString allow = QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS %2")
                              .arg(SqlDialect::quoteIdentifier(db->databaseName()));
    cutOff(*engine);
    PgConnection::run(db->superuser(QStringLiteral("postgres")), allow.arg(QStringLiteral("false")));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_DB_ERROR(engine->execute(QStringLiteral(
                            "INSERT INTO tblOrganization (OrganizationName) VALUES ('Typed')")),
                        QStringLiteral("connection to the database server was lost"));
    PgConnection::run(db->superuser(QStringLiteral("postgres")), allow.arg(QStringLiteral("true")));
    EXPECT_NO_DB_ERROR(engine->execute(
        QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Typed')")));
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblOrganization")).toInt(), 1);
}

// The Users and Groups window keeps the catalog it was given: after a lost connection its next
// command connects again as any other does.
TEST_F(ServerConnection, TheCatalogKeptByAWindowConnectsAgainAfterALostConnection)
{
    auto engine = openAsBoss();
    Catalog &catalog = engine->catalog();
    cutOff(*engine);
    try {
        catalog.users(); // may find the connection dead
    } catch (const DbError &) {
    }
    EXPECT_NO_DB_ERROR(catalog.addUser(QStringLiteral("dana"), QStringLiteral("dana-pw1")));
    EXPECT_TRUE(catalog.users().contains(QStringLiteral("dana")));
}

TEST_F(ServerConnection, AConnectionLostInsideAChangeSavesNothingOfIt)
{
    auto engine = openAsBoss();
    {
        Engine::Transaction change(*engine);
        engine->execute(
            QStringLiteral("INSERT INTO tblOrganization (OrganizationName) VALUES ('Half')"));
        cutOff(*engine);
        EXPECT_DB_ERROR(
            engine->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) "
                                           "VALUES ('Other half')")),
            QStringLiteral("connection to the database server was lost"));
        // Not made again behind the transaction's back: the rest of it fails too.
        EXPECT_DB_ERROR(
            engine->execute(QStringLiteral("INSERT INTO tblOrganization (OrganizationName) "
                                           "VALUES ('Rest')")),
            QStringLiteral("nothing of it was saved"));
    }
    EXPECT_EQ(scalarOf(*engine, QStringLiteral("SELECT count(*) FROM tblOrganization")).toInt(), 0);
}

// An archive stays read-only even for a statement that turns the session's setting off.
TEST_F(ServerConnection, AReadOnlySessionCannotBeTurnedWritable)
{
    PostgresEngine archive;
    archive.open(db->info(), QStringLiteral("Boss"), TestPostgres::adminPassword(),
                 Engine::Mode::ReadOnly);
    EXPECT_NO_DB_ERROR(archive.select(
        QStringLiteral("SELECT set_config('default_transaction_read_only', 'off', false)")));
    EXPECT_DB_ERROR_KIND(archive.execute(QStringLiteral("DELETE FROM tblReport")),
                         DbError::Kind::ReadOnly);
    EXPECT_DB_ERROR_KIND(archive.execute(QStringLiteral("COMMIT; DELETE FROM tblReport")),
                         DbError::Kind::General);
    EXPECT_EQ(scalarOf(archive, QStringLiteral("SELECT count(*) FROM tblReport")).toInt(), 10);
}

// Roles made on the server by hand, as members of the installation's marker role: the catalog
// shows the role's own name without the prefix, unless the role's comment is a spelling of it.
// A role of the prefix outside the installation is not one of its users.
TEST_F(ServerConnection, RolesWithoutTheProgramsSpellingShowTheirOwnName)
{
    QSqlDatabase su = db->superuser();
    const struct {
        const char *role;
        const char *comment; // nullptr: none
        const char *shown;
    } roles[] = {{"plain", nullptr, "plain"},
                 {"lead", "Help desk lead", "lead"},
                 {"mcrae", "McRae", "McRae"}};
    for (const auto &r : roles) {
        const QString role = SqlDialect::quoteIdentifier(db->prefix() + QLatin1String(r.role));
        PgConnection::run(su, QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2")
                                  .arg(role, SqlDialect::quoteIdentifier(
                                                 PostgresRoles::markerRole(db->prefix()))));
        if (r.comment)
            PgConnection::run(su, QStringLiteral("COMMENT ON ROLE %1 IS '%2'")
                                      .arg(role, QLatin1String(r.comment)));
    }
    PgConnection::run(su, QStringLiteral("CREATE ROLE %1 LOGIN")
                              .arg(SqlDialect::quoteIdentifier(db->prefix() + "outsider")));
    auto boss = openAsBoss();
    const QStringList users = boss->catalog().users();
    EXPECT_FALSE(users.contains(QStringLiteral("outsider")));
    for (const auto &r : roles) {
        EXPECT_TRUE(users.contains(QLatin1String(r.shown))) << r.shown;
        EXPECT_NO_DB_ERROR(
            boss->catalog().addToGroup(QLatin1String(r.shown), QStringLiteral("CallUsers")));
    }
}

// A user in no group reads, as on a file, and is told what the server refused to change.
TEST_F(ServerConnection, AUserInNoGroupReadsAndIsToldWhatTheServerRefused)
{
    auto boss = openAsBoss();
    boss->catalog().addUser(QStringLiteral("nogroup"), QStringLiteral("secret1"));
    PostgresEngine engine;
    engine.open(db->info(), QStringLiteral("nogroup"), QStringLiteral("secret1"));
    EXPECT_NO_DB_ERROR(engine.select(QStringLiteral("SELECT * FROM tblCall")));
    EXPECT_NO_DB_ERROR(engine.select(QStringLiteral("SELECT * FROM tblValueCategory")));
    try {
        engine.execute(QStringLiteral("DELETE FROM tblCall"));
        ADD_FAILURE() << "changed without rights";
    } catch (const DbError &err) {
        EXPECT_EQ(err.kind(), DbError::Kind::Permission);
        EXPECT_TRUE(err.message().contains(QLatin1String("permission denied for table tblcall")))
            << err.message().toStdString();
    }
}

} // namespace
