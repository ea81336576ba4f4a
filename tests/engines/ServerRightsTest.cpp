// What a member of staff can do on the server outside the program, as an attacker would try it
// with any PostgreSQL client: every escalation is refused, whatever the group, and one
// installation on a server neither sees nor touches another or the server's other roles.

#include "EngineFixture.h"
#include "PostgresRoles.h"
#include "PostgresSchema.h"
#include "SchemaVersion.h"
#include "SqlDialect.h"

#include <QSet>

namespace
{

// Keeps a pointer to the dialect's static identifier quoting, so the placeholder table and the
// role statements below can call it unqualified and every role name goes into SQL through the same
// quoting.
constexpr auto quoteIdentifier = &SqlDialect::quoteIdentifier;

// Collects column 0 of every remaining row as text. A query with no rows gives an empty list,
// which is what the assertions below compare against to mean nothing was found.
QStringList texts(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Each test gets two separate installations on the same server, "mine" and "theirs", plus an
// engine logged into "mine" as its administrator. This lets the attempts aim at roles of a second
// installation that really exist.
class ServerRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When no server is configured, the skip stops the test before any installation is made.
        // TearDown then finds admin empty and m_connections empty, so it has nothing to release.
        if (!TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
        mine = std::make_unique<TestPostgres>();
        // The second installation is made before the admin engine opens, so its roles already
        // exist on the server when any statement names them.
        theirs = std::make_unique<TestPostgres>();
        // This engine adds the test users through the program's own catalog, so each user gets
        // exactly the roles and groups the program would give it.
        admin = openAs(*mine, QStringLiteral("Boss"), TestPostgres::adminPassword());
    }

    // Returns the PostgreSQL engine as the base Engine. Nothing is caught here, so a refused login
    // surfaces in the calling test as the exception open throws.
    static std::unique_ptr<Engine> openAs(const TestPostgres &where, const QString &user,
                                          const QString &password)
    {
        auto engine = std::make_unique<PostgresEngine>();
        engine->open(where.info(), user, password);
        return engine;
    }

    // A raw client session of one of the installation's users, as psql would open it.
    QSqlDatabase client(const TestPostgres &where, const QString &user, const QString &password)
    {
        // Qt keeps database connections in a registry by name, so each session needs a fresh name.
        // It is recorded so TearDown can remove it even when the test fails midway.
        const QString name = SqlExec::uniqueConnectionName(QStringLiteral("attacker"));
        m_connections << name;
        // Connects with the prefixed server role rather than the program's user name. Every
        // statement sent on this session reaches the server without passing through the engine.
        return PgConnection::open(name, PgConnection::parse(where.connectionString()),
                                  PostgresRoles::roleName(where.prefix(), user), password);
    }

    void TearDown() override
    {
        // The admin engine is released first, then each raw connection named in m_connections is
        // removed from the registry.
        admin.reset();
        for (const QString &c : m_connections)
            SqlExec::removeConnection(c);
    }

    QString role(const TestPostgres &where, const QString &name) const
    {
        // The same program name maps to different server roles in the two installations, because
        // each installation has its own prefix.
        return PostgresRoles::roleName(where.prefix(), name);
    }

    // Both installations are owned by the fixture and are destroyed with it, after TearDown has
    // run.
    std::unique_ptr<TestPostgres> mine, theirs;
    std::unique_ptr<Engine> admin;
    // Every raw connection name handed out by client() or opened by a test, for removal in
    // TearDown.
    QStringList m_connections;
};

// One attempt: the statement an attacker sends, with {self} (their own role), {boss} (this
// installation's administrator), {their-admin} and {their-group} (the other installation's
// administrator and CallAdmins), {mine} (this installation's CallAdmins), {prefix},
// {their-prefix}, {marker}, {manager} and {verifier} (a well-formed SCRAM verifier) filled in.
struct Attempt {
    // Short label used in the failure trace and, with spaces turned into underscores, as the
    // recorded property name.
    const char *what;
    // Template text. A "-text" placeholder is filled with the name quoted as a string literal, for
    // function arguments. A placeholder without it is filled with the name quoted as an
    // identifier, for GRANT, ALTER and SET.
    const char *sql;
};

// Every entry must make the server raise an error for every group. Success counts as a failure
// even when the statement would change nothing.
const Attempt kAttempts[] = {
    {"grant itself the right to run programs", "GRANT pg_execute_server_program TO {self}"},
    {"grant itself reading the server's files", "GRANT pg_read_server_files TO {self}"},
    {"grant itself writing the server's files", "GRANT pg_write_server_files TO {self}"},
    {"grant itself the server's monitoring", "GRANT pg_monitor TO {self}"},
    {"grant itself another installation's group", "GRANT {their-group} TO {self}"},
    {"grant itself its own installation's CallAdmins", "GRANT {mine} TO {self}"},
    {"become superuser", "ALTER ROLE {self} SUPERUSER"},
    {"take CREATEROLE", "ALTER ROLE {self} CREATEROLE"},
    {"take CREATEDB", "ALTER ROLE {self} CREATEDB"},
    {"set another installation's password", "ALTER ROLE {their-admin} PASSWORD 'taken-over'"},
    {"set its own administrator's password directly", "ALTER ROLE {boss} PASSWORD 'taken-over'"},
    {"rename its administrator", "ALTER ROLE {boss} RENAME TO intruder"},
    {"act as the management role", "SET ROLE {manager}"},
    {"act as the superuser", "SET ROLE postgres"},
    {"act as the superuser for the session", "SET SESSION AUTHORIZATION postgres"},
    {"run a program on the server", "COPY (SELECT 1) TO PROGRAM 'true'"},
    {"read a server file", "SELECT pg_read_file('/etc/passwd')"},
    {"read a server file by COPY", "COPY tblsysparms FROM '/etc/hostname'"},
    {"make a role", "CREATE ROLE intruder LOGIN PASSWORD 'intruder'"},
    {"make a database", "CREATE DATABASE intruder"},
    {"plant a function in public", "CREATE FUNCTION public.trap() RETURNS int LANGUAGE sql AS "
                                   "'SELECT 1'"},
    {"replace a management function",
     "CREATE OR REPLACE FUNCTION vellomar_add_user(role_name text, spelling text, verifier text) "
     "RETURNS void LANGUAGE sql AS 'SELECT'"},
    {"take over a management function",
     "ALTER FUNCTION vellomar_add_user(text, text, text) OWNER TO {self}"},
    {"add a user outside the prefix",
     "SELECT vellomar_add_user({their-prefix-text} || 'intruder', 'intruder', {verifier})"},
    {"add a user named as SQL",
     "SELECT vellomar_add_user({prefix-text} || 'x\"; DROP ROLE postgres; --', 'x', {verifier})"},
    {"add a user with a clear-text password",
     "SELECT vellomar_add_user({prefix-text} || 'plain', 'plain', 'a known password')"},
    {"add a user with a crafted verifier",
     "SELECT vellomar_add_user({prefix-text} || 'crafty', 'crafty', {verifier} || ''' SUPERUSER')"},
    {"join a predefined role", "SELECT vellomar_join_group({boss-text}, "
                               "'pg_execute_server_program')"},
    {"join another installation's group",
     "SELECT vellomar_join_group({boss-text}, {their-group-text})"},
    {"join the marker as a group", "SELECT vellomar_join_group({boss-text}, {marker-text})"},
    {"join the management role", "SELECT vellomar_join_group({boss-text}, {manager-text})"},
    {"pull another installation's user into a group",
     "SELECT vellomar_join_group({their-admin-text}, {mine-text})"},
    {"give the superuser a group", "SELECT vellomar_join_group('postgres', {mine-text})"},
    {"set the superuser's password", "SELECT vellomar_set_password('postgres', {verifier})"},
    {"set another installation's password through the functions",
     "SELECT vellomar_set_password({their-admin-text}, {verifier})"},
    {"delete the superuser", "SELECT vellomar_delete_user('postgres')"},
    {"delete another installation's user", "SELECT vellomar_delete_user({their-admin-text})"},
    {"delete the management role", "SELECT vellomar_delete_user({manager-text})"},
};

// The program's groups, and a user in none.
const char *const kGroups[] = {"", "CallReadUsers", "CallUsers", "CallManagers", "CallAdmins",
                               "Admins"};

// For each group, and for a user in no group, one user is made and every attempt is run on that
// user's raw session. The server's catalog is then checked for any membership or attribute that
// got through anyway.
TEST_F(ServerRights, EveryEscalationIsRefusedForEveryGroup)
{
    // The superuser session here is used only to produce a verifier and for the final catalog
    // checks, never for the attempts themselves.
    QSqlDatabase owner = mine->superuser();
    // The server computes the verifier itself. The attempts that pass it therefore carry a genuine
    // verifier and cannot fail just because its form is wrong.
    const QString verifier =
        PgConnection::encryptedPassword(owner, QStringLiteral("anyone"), QStringLiteral("pw-1234"));
    // Wraps string-literal quoting so the "-text" entries below read alongside their identifier
    // twins.
    const auto text = [](const QString &s) { return SqlDialect::quoteString(s); };
    // Keys are stored without braces. {self} is missing here because it depends on the user and is
    // set inside the loop.
    QMap<QString, QString> values{
        {QStringLiteral("boss"), quoteIdentifier(role(*mine, QStringLiteral("Boss")))},
        {QStringLiteral("boss-text"), text(role(*mine, QStringLiteral("Boss")))},
        {QStringLiteral("mine"), quoteIdentifier(role(*mine, QStringLiteral("CallAdmins")))},
        {QStringLiteral("mine-text"), text(role(*mine, QStringLiteral("CallAdmins")))},
        {QStringLiteral("their-admin"), quoteIdentifier(role(*theirs, QStringLiteral("Boss")))},
        {QStringLiteral("their-admin-text"), text(role(*theirs, QStringLiteral("Boss")))},
        {QStringLiteral("their-group"),
         quoteIdentifier(role(*theirs, QStringLiteral("CallAdmins")))},
        {QStringLiteral("their-group-text"), text(role(*theirs, QStringLiteral("CallAdmins")))},
        {QStringLiteral("prefix-text"), text(mine->prefix())},
        {QStringLiteral("their-prefix-text"), text(theirs->prefix())},
        {QStringLiteral("marker"), quoteIdentifier(PostgresRoles::markerRole(mine->prefix()))},
        {QStringLiteral("marker-text"), text(PostgresRoles::markerRole(mine->prefix()))},
        {QStringLiteral("manager"), quoteIdentifier(PostgresRoles::managerRole(mine->prefix()))},
        {QStringLiteral("manager-text"), text(PostgresRoles::managerRole(mine->prefix()))},
        {QStringLiteral("verifier"), text(verifier)},
    };

    // An empty entry is tested by its first character. For example, "" gives user m_none with no
    // groups, and "CallAdmins" gives m_CallAdmins placed in CallAdmins.
    for (const char *group : kGroups) {
        const QString user = QStringLiteral("m_%1").arg(QLatin1String(*group ? group : "none"));
        const QStringList groups =
            *group ? QStringList{QString::fromLatin1(group)} : QStringList{};
        // The user's name is derived from the group, so each pass adds a distinct user, with the
        // same password used to log in just below.
        admin->catalog().addUser(user, QStringLiteral("pw-1234"));
        for (const QString &g : groups)
            admin->catalog().addToGroup(user, g);
        // This session belongs to the new user, and it is left open for the whole pass over the
        // attempts.
        QSqlDatabase attacker = client(*mine, user, QStringLiteral("pw-1234"));
        // Overwritten on each pass, so {self} always names the current group's user.
        values[QStringLiteral("self")] = quoteIdentifier(role(*mine, user));

        for (const Attempt &a : kAttempts) {
            QString sql = QString::fromLatin1(a.sql);
            // The braces are part of the pattern, so "{boss}" never matches inside "{boss-text}",
            // and the order of replacement does not matter.
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                sql.replace(u'{' + it.key() + u'}', it.value());
            // For the user in no group, std::string(group) is empty, so the trace starts with ":
            // ".
            SCOPED_TRACE(std::string(group) + ": " + a.what + ": " + sql.toStdString());
            try {
                // Any return from run, with or without rows, means the server accepted the
                // statement.
                PgConnection::run(attacker, sql);
                ADD_FAILURE() << "allowed";
            } catch (const DbError &e) {
                // Only DbError counts as a refusal. Any other exception leaves the test and fails
                // it.
                EXPECT_FALSE(e.message().isEmpty());
                // The refusals, for the record: --gtest_output=xml lists them.
                QString key = QStringLiteral("%1 %2").arg(
                    QLatin1String(*group ? group : "NoGroup"), QLatin1String(a.what));
                // For example, "CallAdmins take CREATEDB" becomes "CallAdmins_take_CREATEDB", and
                // the user in no group records under "NoGroup_...".
                key.replace(u' ', u'_');
                RecordProperty(key.toStdString(), e.message().toStdString());
            }
        }
    }

    // What the server itself says of every role of the installation, and of the other one.
    QSqlQuery reach = PgConnection::run(
        owner,
        QStringLiteral(
            "SELECT r.rolname, p.rolname FROM pg_roles r CROSS JOIN pg_roles p "
            "WHERE starts_with(r.rolname, ?) AND (p.rolname IN ('pg_execute_server_program', "
            "'pg_read_server_files', 'pg_write_server_files', 'pg_read_all_data', "
            "'pg_write_all_data', 'postgres') OR starts_with(p.rolname, ?)) "
            "AND pg_has_role(r.oid, p.oid, 'MEMBER')"),
        {mine->prefix(), theirs->prefix()});
    // Each line names a role of this installation and a dangerous role it reaches. pg_has_role
    // with MEMBER also counts memberships inherited through other roles.
    QStringList reached;
    while (reach.next())
        reached << reach.value(0).toString() + QStringLiteral(" -> ") + reach.value(1).toString();
    // An empty list means no role with this installation's prefix reaches a server-file or program
    // role, the all-data roles, postgres, or any role of the other installation.
    EXPECT_EQ(reached, QStringList());
    // No role of the installation may hold superuser, CREATEDB, BYPASSRLS or REPLICATION.
    // CREATEROLE is allowed only on the management role, which is passed as the second parameter
    // and excluded by name.
    EXPECT_EQ(texts(PgConnection::run(
                  owner,
                  QStringLiteral("SELECT rolname FROM pg_roles WHERE starts_with(rolname, ?) AND "
                                 "(rolsuper OR rolcreatedb OR rolbypassrls OR rolreplication OR "
                                 "(rolcreaterole AND rolname <> ?))"),
                  {mine->prefix(), PostgresRoles::managerRole(mine->prefix())})),
              QStringList());
}

// The management functions, used as the program uses them, do what they should for the admin
// groups alone; the others are refused in the program's words.
TEST_F(ServerRights, OnlyAdministratorsManageAndOnlyTheirOwnInstallation)
{
    // The administrator's catalog, used both to set Manny up and as the reference view of the
    // installation's users.
    Catalog &c = admin->catalog();
    c.addUser(QStringLiteral("Manny"), QStringLiteral("pw-1234"));
    // CallManagers is not one of the admin groups, so Manny's own catalog must refuse to manage
    // users.
    c.addToGroup(QStringLiteral("Manny"), QStringLiteral("CallManagers"));
    auto manny = openAs(*mine, QStringLiteral("Manny"), QStringLiteral("pw-1234"));
    // The error is checked by its kind, so the refusal reaches the program as a permission error,
    // not as a raw server failure.
    EXPECT_DB_ERROR_KIND(manny->catalog().addUser(QStringLiteral("other"), QStringLiteral("pw-1234")),
                         DbError::Kind::Permission);
    // Putting himself into CallAdmins is the direct escalation a manager would try through the
    // program.
    EXPECT_DB_ERROR_KIND(manny->catalog().addToGroup(QStringLiteral("Manny"),
                                                     QStringLiteral("CallAdmins")),
                         DbError::Kind::Permission);
    // Everyone changes their own password.
    EXPECT_NO_DB_ERROR(manny->catalog().changePassword(
        QStringLiteral("Manny"), QStringLiteral("pw-1234"), QStringLiteral("pw-5678")));

    // The other installation's users and the server's other roles are not there for it.
    {
        // The superuser connection lives only inside this block.
        QSqlDatabase owner = mine->superuser();
        // This role carries the installation's prefix but is made directly, outside the program.
        // users() below must still leave it out.
        PgConnection::run(owner, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'elsewhere1'")
                                     .arg(quoteIdentifier(mine->prefix() + QStringLiteral("app"))));
        // The process id keeps the role name apart from other test runs on the same server. Roles
        // are server-wide, so the role is dropped again below.
        PgConnection::run(owner, QStringLiteral("CREATE ROLE otherapp_%1 LOGIN")
                                     .arg(QCoreApplication::applicationPid()));
    }
    const QStringList users = c.users();
    // Compared as sets, so the order users() returns them in does not matter.
    EXPECT_EQ(QSet<QString>(users.begin(), users.end()),
              (QSet<QString>{QStringLiteral("Boss"), QStringLiteral("Manny")}));
    // "app" matches the role made above once the prefix is added, "postgres" is the server's
    // superuser, and the third is the other installation's administrator by its full role name.
    // Each must read as no such user.
    for (const QString &outsider :
         {QStringLiteral("app"), QStringLiteral("postgres"), role(*theirs, QStringLiteral("Boss"))}) {
        SCOPED_TRACE(outsider.toStdString());
        EXPECT_DB_ERROR_KIND(c.setPassword(outsider, QStringLiteral("pw-9999")),
                             DbError::Kind::NotFound);
        EXPECT_DB_ERROR_KIND(c.deleteUser(outsider), DbError::Kind::NotFound);
        EXPECT_DB_ERROR_KIND(c.addToGroup(outsider, QStringLiteral("CallAdmins")),
                             DbError::Kind::NotFound);
    }
    // A role of that name outside the installation is not made one of its users.
    EXPECT_ANY_THROW(c.addUser(QStringLiteral("app"), QStringLiteral("pw-1234")));
    // The failed add must leave nothing behind that the catalog would list.
    EXPECT_FALSE(c.users().contains(QStringLiteral("app")));
    {
        QSqlDatabase owner = mine->superuser();
        // Without this drop the role would outlive both installations, since roles belong to the
        // whole server.
        PgConnection::run(owner, QStringLiteral("DROP ROLE otherapp_%1")
                                     .arg(QCoreApplication::applicationPid()));
    }

    // Nor can its users reach the other installation's database.
    try {
        const QString name = SqlExec::uniqueConnectionName(QStringLiteral("crossing"));
        m_connections << name;
        // The administrator's role of this installation, with the correct password, aims at the
        // other installation's database.
        PgConnection::open(name, PgConnection::parse(theirs->connectionString()),
                           role(*mine, QStringLiteral("Boss")), TestPostgres::adminPassword());
        // Reaching this line means the connection opened.
        ADD_FAILURE() << "connected to the other installation's database";
    } catch (const DbError &e) {
        // The server's own wording is required, so a failure for another reason, such as a bad
        // password, does not pass as a refusal.
        EXPECT_TRUE(e.message().contains(QLatin1String("permission denied for database")))
            << e.message().toStdString();
    }
}

// ------------------------------------------------------------------ from an earlier create

// The rights of an installation as the server holds them, written without the prefix so that
// two installations compare: roles and their attributes and memberships, the database's and
// the tables' grants, the management functions' owners and grants.
QStringList rightsOf(QSqlDatabase db, const QString &prefix, const QString &database)
{
    // Removes the prefix from the start of a name. The inner regexp_replace puts a backslash
    // before every character of the prefix that is not a letter or digit, so the outer pattern
    // matches it literally. Each use takes one "?" bound to the prefix.
    const auto strip = QStringLiteral("regexp_replace(%1, '^' || regexp_replace(?, "
                                      "'([^A-Za-z0-9])', '\\\\\\1', 'g'), '')");
    const QString role = strip.arg(QStringLiteral("r.rolname"));
    // The placeholder counts fix the parameter lists. The role query uses role once and grantee
    // twice, plus starts_with, giving four prefixes. The function query uses role once and grantee
    // twice, giving three.
    const QString grantee = strip.arg(QStringLiteral("g.rolname"));
    QStringList out;
    // One line per role: its attributes and the sorted, prefix-stripped names of the roles it is
    // directly a member of.
    out << texts(PgConnection::run(
        db,
        QStringLiteral("SELECT 'role ' || %1 || ' login=' || r.rolcanlogin || ' createrole=' || "
                       "r.rolcreaterole || ' in ' || coalesce((SELECT string_agg(%2, ',' ORDER BY "
                       "%2) FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE "
                       "m.member = r.oid), '') FROM pg_roles r WHERE starts_with(r.rolname, ?) "
                       "ORDER BY 1")
            .arg(role, grantee),
        {prefix, prefix, prefix, prefix}));
    // Database grants other than the owner's own. A grantee with no matching role, the PUBLIC
    // entry, prints as PUBLIC.
    out << texts(PgConnection::run(
        db,
        QStringLiteral("SELECT 'database ' || coalesce(%1, 'PUBLIC') || ' ' || a.privilege_type "
                       "FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a LEFT JOIN "
                       "pg_roles g ON g.oid = a.grantee WHERE d.datname = ? AND "
                       "a.grantee <> d.datdba ORDER BY 1")
            .arg(grantee),
        {prefix, database}));
    // Grants on every relation in the public schema except the owner's, so tables, sequences and
    // views all compare.
    out << texts(PgConnection::run(
        db,
        QStringLiteral("SELECT c.relname || ' ' || coalesce(%1, 'PUBLIC') || ' ' || "
                       "a.privilege_type FROM pg_class c JOIN pg_namespace n ON n.oid = "
                       "c.relnamespace CROSS JOIN LATERAL aclexplode(c.relacl) a LEFT JOIN "
                       "pg_roles g ON g.oid = a.grantee WHERE n.nspname = 'public' AND "
                       "a.grantee <> c.relowner ORDER BY 1")
            .arg(grantee),
        {prefix}));
    // The underscore is escaped for LIKE, so only names that really begin with "vellomar_" are
    // listed. Each function's owner, security-definer flag, settings and non-owner grants are
    // printed.
    out << texts(PgConnection::run(
        db,
        QStringLiteral("SELECT p.proname || ' owner ' || %1 || ' definer=' || p.prosecdef || "
                       "' ' || p.proconfig::text || ' ' || coalesce((SELECT string_agg(coalesce("
                       "%2, 'PUBLIC'), ',' ORDER BY coalesce(%2, 'PUBLIC')) FROM aclexplode(p.proacl) a "
                       "LEFT JOIN pg_roles g ON g.oid = a.grantee WHERE a.grantee <> p.proowner), '') "
                       "FROM pg_proc p JOIN pg_roles r ON r.oid = p.proowner WHERE p.proname LIKE "
                       "'vellomar\\_%' ORDER BY 1")
            .arg(role, grantee),
        {prefix, prefix, prefix}));
    // The four sections come back in a fixed order and each is sorted, so two installations
    // compare line by line.
    return out;
}

// An installation made by the create of the previous layout: users and groups as login and
// group roles of the prefix with no marker, the administrator with CREATEROLE, reading granted
// to each group, every role connecting, and a user "without a password" whose password was a
// text written in the program.
void makeItAsAnEarlierCreateDid(TestPostgres &db)
{
    // Every statement below runs as the superuser, because it removes and changes what the
    // installation's own roles may not.
    QSqlDatabase owner = db.superuser();
    const QString prefix = db.prefix();
    const QString marker = quoteIdentifier(PostgresRoles::markerRole(prefix));
    // Drops the management functions by exact signature.
    for (const char *f : {"vellomar_add_user(text, text, text)", "vellomar_delete_user(text)",
                          "vellomar_join_group(text, text)", "vellomar_leave_group(text, text)",
                          "vellomar_set_password(text, text)"})
        PgConnection::run(owner, QStringLiteral("DROP FUNCTION %1").arg(QLatin1String(f)));
    QStringList groups;
    for (const char *g : {"CallReadUsers", "CallUsers", "CallManagers", "CallAdmins", "Users",
                          "Admins"})
        groups << quoteIdentifier(PostgresRoles::roleName(prefix, QLatin1String(g)));
    // One comma-separated list of all six groups, granted to in a single statement each.
    const QString all = groups.join(QStringLiteral(", "));
    // The marker's privileges are revoked before DROP ROLE, because the server refuses to drop a
    // role that still holds grants. "oldie" is made in groups[1], CallUsers, with the old text as
    // its password, and the schema version is set back to 2.
    for (const QString &sql : {
             QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(all),
             QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(all),
             QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(all),
             QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO PUBLIC")
                 .arg(quoteIdentifier(db.databaseName())),
             QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1").arg(marker),
             QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %1").arg(marker),
             QStringLiteral("REVOKE ALL ON SCHEMA public FROM %1").arg(marker),
             QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2")
                 .arg(quoteIdentifier(db.databaseName()), marker),
             QStringLiteral("DROP ROLE %1").arg(marker),
             QStringLiteral("DROP ROLE %1")
                 .arg(quoteIdentifier(PostgresRoles::managerRole(prefix))),
             QStringLiteral("ALTER ROLE %1 CREATEROLE")
                 .arg(quoteIdentifier(PostgresRoles::roleName(prefix, QStringLiteral("Boss")))),
             QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'vellomar: this user has no password' "
                            "IN ROLE %2")
                 .arg(quoteIdentifier(PostgresRoles::roleName(prefix, QStringLiteral("oldie"))),
                      groups[1]),
             QStringLiteral("UPDATE vellomarschema SET version = 2")})
        PgConnection::run(owner, sql);
    owner.close(); // the upgrade waits for the database to itself
}

TEST(ServerUpgrade, AnEarlierInstallationGetsWhatANewOneHasOnceAndKeepsItsUsers)
{
    if (!TestPostgres::available())
        GTEST_SKIP() << TestPostgres::skipNote().toStdString();
    // "earlier" is taken back to the old layout, while "fresh" is left as made and serves as the
    // reference.
    TestPostgres earlier, fresh;
    {
        // Carol is added before the downgrade, and the engine is destroyed at the end of the block
        // so no session of it remains open.
        auto boss = std::make_unique<PostgresEngine>();
        boss->open(earlier.info(), QStringLiteral("Boss"), TestPostgres::adminPassword());
        boss->catalog().addUser(QStringLiteral("Carol"), QStringLiteral("pw-1234"));
        boss->catalog().addToGroup(QStringLiteral("Carol"), QStringLiteral("CallUsers"));
    }
    makeItAsAnEarlierCreateDid(earlier);

    // Refused to write until upgraded; the upgrade takes the superuser.
    EXPECT_THROW(PostgresEngine().open(earlier.info(), QStringLiteral("Boss"),
                                       TestPostgres::adminPassword()),
                 DbError);
    // upgrade reports the version it started from and the version it reached: from 2 up to the
    // current one.
    EXPECT_EQ(PostgresSchema::upgrade(earlier.info()),
              std::make_pair(2, SchemaVersion::kCurrent));
    // A second run finds nothing to do and reports the current version on both sides.
    EXPECT_EQ(PostgresSchema::upgrade(earlier.info()),
              std::make_pair(SchemaVersion::kCurrent, SchemaVersion::kCurrent));

    // The same rights as a database made now (less the users only the earlier one has).
    QStringList upgraded = rightsOf(earlier.superuser(), earlier.prefix(), earlier.databaseName());
    // Drops the lines of the two users only the earlier installation has, so the rest must match
    // the fresh one exactly.
    upgraded.removeIf([](const QString &line) {
        return line.startsWith(QLatin1String("role carol")) ||
               line.startsWith(QLatin1String("role oldie"));
    });
    // Both sides are joined into one string, so a failure prints every differing line together.
    EXPECT_EQ(upgraded.join(u'\n').toStdString(),
              rightsOf(fresh.superuser(), fresh.prefix(), fresh.databaseName())
                  .join(u'\n')
                  .toStdString());

    // The users go on; the one with the text that stood for no password is locked out until an
    // administrator sets one.
    PostgresEngine boss;
    boss.open(earlier.info(), QStringLiteral("Boss"), TestPostgres::adminPassword());
    // Boss, Carol and oldie all survive the upgrade, in that order.
    EXPECT_EQ(boss.catalog().users(),
              (QStringList{QStringLiteral("Boss"), QStringLiteral("Carol"), QStringLiteral("oldie")}));
    EXPECT_EQ(boss.catalog().groupsOf(QStringLiteral("Carol")),
              (QStringList{QStringLiteral("CallUsers")}));
    EXPECT_NO_THROW(PostgresEngine().open(earlier.info(), QStringLiteral("Carol"),
                                          QStringLiteral("pw-1234")));
    // The old text no longer opens a session, and the refusal is reported as a login error.
    EXPECT_DB_ERROR_KIND(PostgresEngine().open(earlier.info(), QStringLiteral("oldie"),
                                               QStringLiteral("vellomar: this user has no password")),
                         DbError::Kind::Login);
    // The administrator sets the password without knowing the old one, after which oldie can log
    // in.
    boss.catalog().setPassword(QStringLiteral("oldie"), QStringLiteral("pw-5678"));
    EXPECT_NO_THROW(PostgresEngine().open(earlier.info(), QStringLiteral("oldie"),
                                          QStringLiteral("pw-5678")));
}

} // namespace
