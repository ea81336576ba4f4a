#include "PostgresSchema.h"

#include "CallSearchIndex.h"

#include "DbError.h"
#include "Permissions.h"
#include "PgConnection.h"
#include "PostgresRoles.h"
#include "SchemaCatalog.h"
#include "SchemaVersion.h"
#include "SeedData.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Workgroup.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSqlQuery>
#include <QThread>
#include <functional>

namespace PostgresSchema
{
namespace
{

constexpr auto quoteIdentifier = &SqlDialect::quoteIdentifier;

// The collation under which the texts compare: ICU's root collation where the server has
// it, so that case is ignored in every alphabet whatever the database's own locale.
const char kIcuCollation[] = "und-x-icu";

const char kVersionTable[] = "vellomarschema";

QString name(const QString &schemaName)
{
    return SqlDialect::quoteName(schemaName, SqlTarget::PostgreSQL);
}
QString name(const char *schemaName)
{
    return name(QString::fromLatin1(schemaName));
}

QString columnDefinition(const SchemaCatalog::Table &table, const SchemaCatalog::Column &c,
                         const QString &collate)
{
    using T = SchemaCatalog::ColumnType;
    const QString col = name(c.name);
    QString def = col + u' ';
    switch (c.type) {
    case T::AutoNumber:
        def += QStringLiteral("integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
        break;
    case T::Long:
        def += QStringLiteral("integer");
        if (c.primaryKey)
            def += QStringLiteral(" PRIMARY KEY");
        break;
    case T::Short:
        def += QStringLiteral("smallint");
        break;
    case T::Word:
        def += QStringLiteral("integer CHECK (%1 BETWEEN 0 AND 65535)").arg(col);
        break;
    case T::Text:
        def += QStringLiteral("citext%1 CONSTRAINT %2 CHECK (char_length(%3) <= %4)")
                   .arg(collate,
                        quoteIdentifier(QStringLiteral("%1.%2 holds at most %3 characters")
                                            .arg(QLatin1String(table.name), QLatin1String(c.name))
                                            .arg(c.size)),
                        col)
                   .arg(c.size);
        break;
    case T::Memo:
        def += QStringLiteral("citext") + collate;
        break;
    case T::DateTime:
        def += QStringLiteral("timestamp(3)");
        break;
    case T::YesNo:
        def += QStringLiteral("boolean DEFAULT false");
        break;
    case T::Double:
        def += QStringLiteral("double precision");
        break;
    }
    if (c.unique)
        def += QStringLiteral(" UNIQUE");
    if (c.refersTo) {
        const QStringList ref = QString::fromLatin1(c.refersTo).split(u'.');
        def += QStringLiteral(" REFERENCES %1 (%2)").arg(name(ref[0]), name(ref[1]));
    }
    return def;
}

// A clear refusal, naming the table that still refers to the row, before the foreign key
// itself would refuse with its own wording.
QStringList deleteGuard(const SchemaCatalog::Table &parent)
{
    const auto references = SchemaCatalog::referencesTo(QString::fromLatin1(parent.name));
    if (references.empty())
        return {};
    QString checks;
    for (const auto &r : references) {
        QStringList conditions;
        for (const QString &c : r.columns)
            conditions << QStringLiteral("%1 = OLD.%2").arg(name(c), name(r.key));
        checks += QStringLiteral(
                      "  IF EXISTS (SELECT 1 FROM %1 WHERE %2) THEN\n"
                      "    RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation', MESSAGE = %3;\n"
                      "  END IF;\n")
                      .arg(name(r.table), conditions.join(QStringLiteral(" OR ")),
                           SqlDialect::quoteString(SchemaCatalog::deleteRefusal(r.table)));
    }
    const QString function =
        QString::fromLatin1(parent.name).toLower() + QStringLiteral("_deleteguard");
    return {
        QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $guard$\n"
                       "BEGIN\n%2  RETURN OLD;\nEND\n$guard$")
            .arg(function, checks),
        QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
            .arg(function, name(parent.name))};
}

// A saved query becomes a function of its parameters (integers), returning its rows.
void createSavedQuery(const QSqlDatabase &db, const SchemaCatalog::SavedQuery &saved)
{
    const QString jet = QString::fromUtf8(saved.sql);
    QString body = SqlDialect::translate(jet, SqlTarget::PostgreSQL);
    const QStringList params = SqlDialect::parameterNames(jet);
    for (const QString &spelling : SqlDialect::parameterNames(jet, true))
        for (int i = 0; i < params.size(); ++i)
            if (params[i].compare(spelling, Qt::CaseInsensitive) == 0)
                body.replace(u':' + spelling, QStringLiteral("$%1").arg(i + 1));

    // The columns and their types, as the server sees them.
    QString shape = body;
    for (int i = params.size(); i >= 1; --i)
        shape.replace(QStringLiteral("$%1").arg(i), QStringLiteral("CAST(NULL AS integer)"));
    PgConnection::run(db, QStringLiteral("CREATE TEMPORARY VIEW vellomar_shape AS ") + shape);
    QSqlQuery columns = PgConnection::run(
        db,
        QStringLiteral(
            "SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
            "WHERE attrelid = to_regclass('pg_temp.vellomar_shape') AND attnum > 0 ORDER BY attnum"));
    QStringList out;
    while (columns.next())
        out << quoteIdentifier(columns.value(0).toString()) + u' ' + columns.value(1).toString();
    columns.finish();
    PgConnection::run(db, QStringLiteral("DROP VIEW pg_temp.vellomar_shape"));

    QStringList args;
    for (const QString &p : params)
        args << quoteIdentifier(p.toLower()) + QStringLiteral(" integer");
    PgConnection::run(db, QStringLiteral("CREATE FUNCTION %1(%2) RETURNS TABLE (%3) LANGUAGE sql "
                                         "STABLE AS $query$\n%4\n$query$")
                              .arg(quoteIdentifier(QString::fromLatin1(saved.name).toLower()),
                                   args.join(QStringLiteral(", ")), out.join(QStringLiteral(", ")),
                                   body));
}

void insertSeedRows(const QSqlDatabase &db)
{
    for (const auto &t : SeedData::rows()) {
        QStringList cols, marks;
        for (const QString &c : t.columns) {
            cols << name(c);
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(name(t.table), cols.join(u','), marks.join(u','));
        for (const QVariantList &row : t.rows)
            PgConnection::run(db, sql, row);
    }
}

bool roleExists(const QSqlDatabase &db, const QString &role)
{
    return PgConnection::run(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})
        .next();
}

// ------------------------------------------------------------------ the installation's roles
//
// Roles are the server's, shared by its databases; an installation's are those of its prefix
// that are members of its marker role. The marker may connect to the installation's databases
// and read their tables; each group may change what the program lets it. Users and groups are
// managed only through functions owned by the installation's manager role (NOLOGIN,
// CREATEROLE, no members), which act on the marker's members alone; no user or group holds
// CREATEROLE or any role outside the installation.

// Runs the statement `make` writes for each row the query gives (none for an empty text). The
// rows are read to the end first: the connection runs one statement at a time.
void runForEachRow(const QSqlDatabase &db, QSqlQuery rows,
                   const std::function<QString(const QSqlQuery &)> &make)
{
    QStringList statements;
    while (rows.next())
        if (const QString statement = make(rows); !statement.isEmpty())
            statements << statement;
    rows.finish();
    for (const QString &statement : statements)
        PgConnection::run(db, statement);
}

// A role's place on the server, as far as the installation is concerned.
struct RoleState {
    bool exists = false;
    bool login = false;
    bool super = false;
    bool member = false; // of the installation's marker
};

RoleState roleState(const QSqlDatabase &db, const QString &prefix, const QString &role)
{
    QSqlQuery q = PgConnection::run(
        db,
        QStringLiteral("SELECT r.rolcanlogin, r.rolsuper, EXISTS (SELECT 1 FROM pg_auth_members m "
                       "JOIN pg_roles k ON k.oid = m.roleid WHERE m.member = r.oid AND "
                       "k.rolname = ?) FROM pg_roles r WHERE r.rolname = ?"),
        {PostgresRoles::markerRole(prefix), role});
    if (!q.next())
        return {};
    return {true, q.value(0).toBool(), q.value(1).toBool(), q.value(2).toBool()};
}

QStringList groupNames()
{
    QStringList groups;
    for (const char *g : Permissions::kProgramGroups)
        groups << QString::fromLatin1(g);
    return groups << QString::fromLatin1(Permissions::kUsersGroup)
                  << QString::fromLatin1(Permissions::kAdminsGroup);
}

// The groups whose members manage users and groups.
QStringList adminGroupRoles(const QString &prefix)
{
    QStringList roles;
    for (const QString &g : groupNames())
        if (Permissions::accessForGroups({g}) == Permissions::Access::Admins)
            roles << quoteIdentifier(PostgresRoles::roleName(prefix, g));
    return roles;
}

QStringList quotedGroupRoles(const QString &prefix)
{
    QStringList roles;
    for (const QString &g : groupNames())
        roles << quoteIdentifier(PostgresRoles::roleName(prefix, g));
    return roles;
}

void requireSuperuser(const QSqlDatabase &db, const char *what)
{
    QSqlQuery q = PgConnection::run(
        db, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    if (!q.next() || !q.value(0).toBool())
        throw DbError(QStringLiteral("%1 makes and changes the installation's roles on the server: "
                                     "connect as a superuser (such as postgres). Nothing was "
                                     "changed.")
                          .arg(QLatin1String(what)),
                      DbError::Kind::Permission);
}

DbError foreignRole(const QString &role, const QString &prefix)
{
    return DbError(QStringLiteral("The role '%1' already exists on the server but is not one of "
                                  "this installation's (it is no member of '%2'). If an older "
                                  "Vellomar made it, upgrade that installation's database first "
                                  "(vellomar-admin upgrade); otherwise choose another "
                                  "--role-prefix. Nothing was changed.")
                       .arg(role, PostgresRoles::markerRole(prefix)),
                   DbError::Kind::Constraint);
}

// The marker and the manager, made or set right.
void makeInstallationRoles(const QSqlDatabase &db, const QString &prefix)
{
    const QString marker = quoteIdentifier(PostgresRoles::markerRole(prefix));
    const QString manager = quoteIdentifier(PostgresRoles::managerRole(prefix));
    for (const QString &role : {PostgresRoles::markerRole(prefix), PostgresRoles::managerRole(prefix)})
        if (!roleExists(db, role))
            PgConnection::run(db, QStringLiteral("CREATE ROLE %1").arg(quoteIdentifier(role)));
    const QString plain = QStringLiteral("NOLOGIN NOSUPERUSER NOCREATEDB NOREPLICATION NOBYPASSRLS");
    PgConnection::run(db, QStringLiteral("ALTER ROLE %1 %2 NOCREATEROLE").arg(marker, plain));
    PgConnection::run(db, QStringLiteral("ALTER ROLE %1 %2 CREATEROLE").arg(manager, plain));
    PgConnection::run(db, QStringLiteral("COMMENT ON ROLE %1 IS %2")
                              .arg(marker, SqlDialect::quoteString(QStringLiteral(
                                               "Vellomar: every user and group of the "
                                               "installation is a member"))));
    PgConnection::run(db, QStringLiteral("COMMENT ON ROLE %1 IS %2")
                              .arg(manager, SqlDialect::quoteString(QStringLiteral(
                                                "Vellomar: owns the functions that manage the "
                                                "installation's users and groups"))));
    // Nobody acts as the manager but its functions.
    runForEachRow(
        db,
        PgConnection::run(
            db,
            QStringLiteral("SELECT r.rolname, k.rolname FROM pg_auth_members m "
                           "JOIN pg_roles r ON r.oid = m.member JOIN pg_roles k ON k.oid = m.roleid "
                           "WHERE ? IN (r.rolname, k.rolname)"),
            {PostgresRoles::managerRole(prefix)}),
        [](const QSqlQuery &member) {
            return QStringLiteral("REVOKE %1 FROM %2")
                .arg(quoteIdentifier(member.value(1).toString()),
                     quoteIdentifier(member.value(0).toString()));
        });
}

// The program's groups as roles that cannot log in, members of the marker. An existing group
// role of another installation or application is refused; an upgrade takes in the groups of
// the installation as an older Vellomar made them.
void makeGroups(const QSqlDatabase &db, const QString &prefix, bool takeInExisting)
{
    const QString marker = quoteIdentifier(PostgresRoles::markerRole(prefix));
    for (const QString &g : groupNames()) {
        const QString role = PostgresRoles::roleName(prefix, g);
        const RoleState state = roleState(db, prefix, role);
        if (!state.exists) {
            PgConnection::run(db, QStringLiteral("CREATE ROLE %1 NOLOGIN IN ROLE %2")
                                      .arg(quoteIdentifier(role), marker));
            PostgresRoles::setSpelling(db, prefix, g);
            continue;
        }
        if (state.member && !state.login)
            continue;
        if (!takeInExisting || state.login || state.super)
            throw foreignRole(role, prefix);
        PgConnection::run(db, QStringLiteral("GRANT %1 TO %2").arg(marker, quoteIdentifier(role)));
    }
}

// An older Vellomar's users become members of the marker: with a prefix the login roles whose
// names start with it, without one the login roles that are members of the groups. Never a
// superuser, nor a role another installation has taken in.
void takeInUsers(const QSqlDatabase &db, const QString &prefix)
{
    QStringList groups;
    for (const QString &g : groupNames())
        groups << SqlDialect::quoteString(PostgresRoles::roleName(prefix, g));
    const QString marker = quoteIdentifier(PostgresRoles::markerRole(prefix));
    QSqlQuery users = PgConnection::run(
        db,
        QStringLiteral(
            "SELECT r.rolname FROM pg_roles r WHERE r.rolcanlogin AND NOT r.rolsuper "
            "AND strpos(r.rolname, ':') = 0 AND NOT starts_with(r.rolname, 'pg_') "
            "AND NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles k ON k.oid = m.roleid "
            "  WHERE m.member = r.oid AND k.rolname LIKE '%:members') "
            "AND CASE WHEN ? <> '' THEN starts_with(r.rolname, ?) ELSE EXISTS (SELECT 1 FROM "
            "  pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid "
            "  AND g.rolname IN (%1)) END ORDER BY r.oid")
            .arg(groups.join(QStringLiteral(", "))),
        {prefix, prefix});
    runForEachRow(db, users, [&](const QSqlQuery &user) {
        return QStringLiteral("GRANT %1 TO %2")
            .arg(marker, quoteIdentifier(user.value(0).toString()));
    });
}

// The installation's roles hold nothing beyond it: no CREATEROLE, no role of the server's or of
// another installation, no right to pass on a membership; and only its own roles are members
// of its groups.
void confineInstallation(const QSqlDatabase &db, const QString &prefix)
{
    const QString marker = SqlDialect::quoteString(PostgresRoles::markerRole(prefix));
    QStringList own{marker};
    for (const QString &g : groupNames())
        own << SqlDialect::quoteString(PostgresRoles::roleName(prefix, g));
    const QString ownList = own.join(QStringLiteral(", "));
    const QString members =
        QStringLiteral("(SELECT mm.member FROM pg_auth_members mm JOIN pg_roles mk ON mk.oid = "
                       "mm.roleid WHERE mk.rolname = %1)")
            .arg(marker);
    runForEachRow(
        db,
        PgConnection::run(
            db, QStringLiteral("SELECT rolname FROM pg_roles WHERE rolcreaterole AND oid IN %1")
                    .arg(members)),
        [](const QSqlQuery &creator) {
            return QStringLiteral("ALTER ROLE %1 NOCREATEROLE")
                .arg(quoteIdentifier(creator.value(0).toString()));
        });
    // Memberships of the installation's roles in others, others' in the installation's, and
    // any that may be passed on.
    runForEachRow(
        db,
        PgConnection::run(
            db,
            QStringLiteral("SELECT k.rolname, r.rolname, k.rolname IN (%1) AND r.oid IN %2 "
                           "FROM pg_auth_members m JOIN pg_roles k ON k.oid = m.roleid "
                           "JOIN pg_roles r ON r.oid = m.member "
                           "WHERE (r.oid IN %2 OR k.rolname IN (%1)) "
                           "AND NOT (k.rolname IN (%1) AND r.oid IN %2 AND NOT m.admin_option)")
                .arg(ownList, members)),
        [](const QSqlQuery &grant) {
            const QString role = quoteIdentifier(grant.value(0).toString());
            const QString member = quoteIdentifier(grant.value(1).toString());
            return grant.value(2).toBool()
                       ? QStringLiteral("REVOKE ADMIN OPTION FOR %1 FROM %2").arg(role, member)
                       : QStringLiteral("REVOKE %1 FROM %2").arg(role, member);
        });
}

QString currentSchema(const QSqlDatabase &db)
{
    QSqlQuery schema = PgConnection::run(db, QStringLiteral("SELECT current_schema()"));
    return schema.next() ? schema.value(0).toString() : QStringLiteral("public");
}

QString allTables()
{
    QStringList tables;
    for (const auto &t : SchemaCatalog::tables())
        tables << name(t.name);
    return tables.join(QStringLiteral(", "));
}

// Only the installation's roles connect, and every one of them reads (a user in no group as
// well); each group changes what the program lets it.
void grantRights(const QSqlDatabase &db, const QString &prefix)
{
    const QString marker = quoteIdentifier(PostgresRoles::markerRole(prefix));
    QSqlQuery database = PgConnection::run(db, QStringLiteral("SELECT current_database()"));
    const QString databaseName = database.next() ? database.value(0).toString() : QString();
    database.finish();
    const QString schema = quoteIdentifier(currentSchema(db));
    const QString databaseId = quoteIdentifier(databaseName);
    for (const QString &statement : {
             QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(databaseId),
             QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(databaseId, marker),
             QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(schema),
             QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, marker),
             QStringLiteral("GRANT SELECT ON %1 TO %2").arg(allTables(), marker),
             // The auto-number a session was just given is read back from its sequence.
             QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, marker)})
        PgConnection::run(db, statement);
    for (const QString &g : groupNames()) {
        QStringList writable;
        for (const QString &t : Permissions::tablesWritableBy(Permissions::accessForGroups({g})))
            writable << name(t);
        if (!writable.isEmpty())
            PgConnection::run(db, QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2")
                                      .arg(writable.join(QStringLiteral(", ")),
                                           quoteIdentifier(PostgresRoles::roleName(prefix, g))));
    }
}

// An older layout granted reading to each group: the marker has it now.
void revokeGroupReading(const QSqlDatabase &db, const QString &prefix)
{
    const QString groups = quotedGroupRoles(prefix).join(QStringLiteral(", "));
    const QString schema = quoteIdentifier(currentSchema(db));
    PgConnection::run(db, QStringLiteral("REVOKE SELECT ON ALL TABLES IN SCHEMA %1 FROM %2")
                              .arg(schema, groups));
    PgConnection::run(db, QStringLiteral("REVOKE SELECT ON ALL SEQUENCES IN SCHEMA %1 FROM %2")
                              .arg(schema, groups));
    PgConnection::run(db, QStringLiteral("REVOKE USAGE ON SCHEMA %1 FROM %2").arg(schema, groups));
}

// ------------------------------------------------------------------ the management functions
//
// Each runs as the manager (SECURITY DEFINER) with a search path of the catalog alone, checks
// every name it is given against the installation (a user: a login role that is a member of
// the marker; a group: one of the program's groups of the prefix) and puts names into the
// statements it runs only through format()'s %I and %L. A password arrives only as a SCRAM
// verifier, never as text the server would take for a password itself.

// The checks of a name the account rules allow, as the program makes them before calling.
QString validNameTest(const QString &value)
{
    return QStringLiteral("(%1 IS NOT NULL AND length(%1) BETWEEN 1 AND 20 AND %1 !~ "
                          "'^[[:space:]]' AND %1 !~ '[[:space:]]$' AND %1 !~ '[[:cntrl:]]' AND "
                          "translate(%1, '\"[]:;|<>=,?*/' || chr(92), '') = %1)")
        .arg(value);
}

QString memberTest(const QString &prefix, const QString &value, bool login)
{
    return QStringLiteral("EXISTS (SELECT FROM pg_auth_members m JOIN pg_roles r ON r.oid = "
                          "m.member JOIN pg_roles k ON k.oid = m.roleid WHERE k.rolname = %1 "
                          "AND r.rolname = %2 AND r.rolcanlogin = %3 AND NOT r.rolsuper)")
        .arg(SqlDialect::quoteString(PostgresRoles::markerRole(prefix)), value,
             login ? QStringLiteral("true") : QStringLiteral("false"));
}

// Refuses with the text, where "%s" stands for the value quoted as a literal (none: the text as
// it is).
QString raise(const char *code, const QString &text, const QString &value = QString())
{
    const QString message =
        value.isEmpty() ? SqlDialect::quoteString(text)
                        : QStringLiteral("format(%1, quote_literal(%2))")
                              .arg(SqlDialect::quoteString(text), value);
    return QStringLiteral("    RAISE EXCEPTION USING ERRCODE = '%1', MESSAGE = %2;\n")
        .arg(QLatin1String(code), message);
}

QString requireUser(const QString &prefix, const QString &value)
{
    return QStringLiteral("  IF NOT %1 THEN\n").arg(memberTest(prefix, value, true)) +
           raise("undefined_object", QStringLiteral("%s is not a user of this installation."),
                 value) +
           QStringLiteral("  END IF;\n");
}

QString requireGroup(const QString &prefix, const QString &value)
{
    QStringList groups;
    for (const QString &g : groupNames())
        groups << SqlDialect::quoteString(PostgresRoles::roleName(prefix, g));
    return QStringLiteral("  IF NOT (%1 = ANY (ARRAY[%2]) AND %3) THEN\n")
               .arg(value, groups.join(QStringLiteral(", ")), memberTest(prefix, value, false)) +
           raise("undefined_object", QStringLiteral("%s is not a group of this installation."),
                 value) +
           QStringLiteral("  END IF;\n");
}

QString requireVerifier(const QString &value)
{
    return QStringLiteral("  IF %1 IS NULL OR %1 !~ '^SCRAM-SHA-256[$][0-9]+:[A-Za-z0-9+/=]+[$]"
                          "[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$' THEN\n")
               .arg(value) +
           raise("invalid_parameter_value",
                 QStringLiteral("A password reaches the server only as a SCRAM-SHA-256 verifier "
                                "made by the client.")) +
           QStringLiteral("  END IF;\n");
}

struct ManagementFunction {
    const char *name;
    const char *parameters; // as declared
    const char *types;      // as ALTER and GRANT name it
    QString body;           // the statements between BEGIN and END
};

std::vector<ManagementFunction> managementFunctions(const QString &prefix)
{
    const QString prefixText = SqlDialect::quoteString(prefix);
    const QString marker = SqlDialect::quoteString(PostgresRoles::markerRole(prefix));
    const QString newName =
        QStringLiteral("  IF NOT (role_name IS NOT NULL AND starts_with(role_name, %1) AND "
                       "octet_length(role_name) <= 63 AND %2 AND %3) THEN\n")
            .arg(prefixText,
                 validNameTest(QStringLiteral("substr(role_name, length(%1) + 1)").arg(prefixText)),
                 validNameTest(QStringLiteral("spelling"))) +
        raise("invalid_name", QStringLiteral("%s is not a name for a user of this installation."),
              QStringLiteral("role_name")) +
        QStringLiteral("  END IF;\n");
    return {
        {"vellomar_add_user", "role_name text, spelling text, verifier text", "text, text, text",
         newName + requireVerifier(QStringLiteral("verifier")) +
             QStringLiteral("  EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB "
                            "NOCREATEROLE NOREPLICATION NOBYPASSRLS INHERIT PASSWORD %L "
                            "IN ROLE %I', role_name, verifier, ") +
             marker +
             QStringLiteral(");\n  EXECUTE format('COMMENT ON ROLE %I IS %L', role_name, "
                            "spelling);\n")},
        {"vellomar_delete_user", "role_name text", "text",
         requireUser(prefix, QStringLiteral("role_name")) +
             QStringLiteral("  EXECUTE format('DROP ROLE %I', role_name);\n")},
        {"vellomar_join_group", "user_name text, group_name text", "text, text",
         requireUser(prefix, QStringLiteral("user_name")) +
             requireGroup(prefix, QStringLiteral("group_name")) +
             QStringLiteral("  EXECUTE format('GRANT %I TO %I', group_name, user_name);\n")},
        {"vellomar_leave_group", "user_name text, group_name text", "text, text",
         requireUser(prefix, QStringLiteral("user_name")) +
             requireGroup(prefix, QStringLiteral("group_name")) +
             QStringLiteral("  EXECUTE format('REVOKE %I FROM %I', group_name, user_name);\n")},
        {"vellomar_set_password", "role_name text, verifier text", "text, text",
         requireUser(prefix, QStringLiteral("role_name")) +
             requireVerifier(QStringLiteral("verifier")) +
             QStringLiteral("  EXECUTE format('ALTER ROLE %I PASSWORD %L', role_name, "
                            "verifier);\n")},
    };
}

void createManagementFunctions(const QSqlDatabase &db, const QString &prefix)
{
    const QString manager = quoteIdentifier(PostgresRoles::managerRole(prefix));
    const QString admins = adminGroupRoles(prefix).join(QStringLiteral(", "));
    for (const ManagementFunction &f : managementFunctions(prefix)) {
        const QString signature = QStringLiteral("%1(%2)").arg(QLatin1String(f.name),
                                                               QLatin1String(f.types));
        // The body as a plain literal: no name in it can end a dollar quote.
        PgConnection::run(
            db, QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS void LANGUAGE plpgsql "
                               "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS %3")
                    .arg(QLatin1String(f.name), QLatin1String(f.parameters),
                         SqlDialect::quoteString(QStringLiteral("\nBEGIN\n") + f.body +
                                                 QStringLiteral("END\n"))));
        PgConnection::run(db, QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(signature, manager));
        PgConnection::run(db, QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature));
        PgConnection::run(db, QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(signature, admins));
    }
}

// Everything of the installation in the database the connection is on: its roles, the rights
// on the tables and the management functions. Run as a superuser, in the caller's transaction.
void installRoles(const QSqlDatabase &db, const QString &prefix, bool takeInExisting)
{
    makeInstallationRoles(db, prefix);
    makeGroups(db, prefix, takeInExisting);
    if (takeInExisting)
        takeInUsers(db, prefix);
    confineInstallation(db, prefix);
    grantRights(db, prefix);
    createManagementFunctions(db, prefix);
}

void addAdministrator(const QSqlDatabase &db, const QString &prefix, const QString &admin,
                      const QString &password)
{
    const QString role = PostgresRoles::roleName(prefix, admin);
    const RoleState state = roleState(db, prefix, role);
    // An existing user of the installation (another of its databases made it) keeps its
    // password; any other role of that name is refused, a group as an existing account name.
    if (state.exists && state.member && !state.login)
        throw DbError(QStringLiteral("The account name '%1' already exists.").arg(admin),
                      DbError::Kind::Constraint);
    if (state.exists && (!state.member || state.super))
        throw foreignRole(role, prefix);
    if (!state.exists) {
        PostgresRoles::requirePassword(password);
        const QString secret = PgConnection::encryptedPassword(db, role, password);
        PgConnection::run(db, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
                                  .arg(quoteIdentifier(role), SqlDialect::quoteString(secret),
                                       quoteIdentifier(PostgresRoles::markerRole(prefix))));
        PostgresRoles::setSpelling(db, prefix, admin);
    }
    for (const char *g : {"CallAdmins", "Users", "Admins"}) {
        const QString group = PostgresRoles::roleName(prefix, QString::fromLatin1(g));
        // An administrator another database of the installation made has them already.
        if (PgConnection::run(db,
                              QStringLiteral("SELECT 1 FROM pg_auth_members m JOIN pg_roles k ON "
                                             "k.oid = m.roleid JOIN pg_roles r ON r.oid = "
                                             "m.member WHERE k.rolname = ? AND r.rolname = ?"),
                              {group, role})
                .next())
            continue;
        PgConnection::run(db, QStringLiteral("GRANT %1 TO %2")
                                  .arg(quoteIdentifier(group), quoteIdentifier(role)));
    }
}

// The search of all calls: its index in this database, written only by the installation's
// indexer role through the triggers of the tables it indexes, read by every user.
void installSearchIndex(const QSqlDatabase &db, const QString &prefix)
{
    const QString indexerRole = prefix + QStringLiteral(":indexer");
    const QString indexer = quoteIdentifier(indexerRole);
    if (!roleExists(db, indexerRole))
        PgConnection::run(db, QStringLiteral("CREATE ROLE %1").arg(indexer));
    PgConnection::run(db, QStringLiteral("ALTER ROLE %1 NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                         "NOREPLICATION NOBYPASSRLS").arg(indexer));
    PgConnection::run(db, QStringLiteral("COMMENT ON ROLE %1 IS %2")
                              .arg(indexer, SqlDialect::quoteString(QStringLiteral(
                                                "Vellomar: keeps the index of the calls' words "
                                                "current; nobody logs in as it"))));
    const QString schema = quoteIdentifier(currentSchema(db));
    QSqlQuery there = PgConnection::run(db, QStringLiteral("SELECT to_regclass('tblcallsearch') IS NOT NULL"));
    const bool made = there.next() && there.value(0).toBool();
    there.finish();
    if (!made) {
        PgConnection::run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS unaccent"));
        for (const QString &statement : CallSearchIndex::postgresStatements(schema))
            PgConnection::run(db, statement);
    }
    for (const QString &statement : CallSearchIndex::postgresGrants(
             schema, indexer, adminGroupRoles(prefix).join(QStringLiteral(", ")),
             quoteIdentifier(PostgresRoles::markerRole(prefix))))
        PgConnection::run(db, statement);
    if (!made)
        PgConnection::run(db, CallSearchIndex::postgresFill(schema));
}

// A connection of its own, as the connection string says.
struct ScopedConnection : SqlExec::OwnConnection {
    ScopedConnection(const PgConnection::Settings &settings, const char *purpose)
        : SqlExec::OwnConnection(QString::fromLatin1(purpose), [&](const QString &name) {
              return PgConnection::open(name, settings, QString(), QString());
          })
    {
    }
};

// The layout the database has, in a table of one row that every role may read.
void writeVersion(const QSqlDatabase &db)
{
    PgConnection::run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version integer NOT NULL)")
                              .arg(QLatin1String(kVersionTable)));
    PgConnection::run(db, QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(QLatin1String(kVersionTable)));
    PgConnection::run(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(kVersionTable)));
    PgConnection::run(db, QStringLiteral("INSERT INTO %1 VALUES (?)").arg(QLatin1String(kVersionTable)),
                      {SchemaVersion::kCurrent});
}

// ------------------------------------------------------------------ from an older layout

// The prefix of the installation whose groups have rights on the database's tables: the group
// that may add calls but nothing more, less its name.
QString installedPrefix(const QSqlDatabase &db, const QString &database)
{
    const QString users = PostgresRoles::roleName(QString(), QStringLiteral("CallUsers"));
    QSqlQuery q = PgConnection::run(
        db, QStringLiteral("SELECT DISTINCT left(r.rolname, length(r.rolname) - length(?)) "
                           "FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a JOIN pg_roles r "
                           "ON r.oid = a.grantee WHERE c.oid = to_regclass('tblcall') AND a.privilege_type = "
                           "'INSERT' AND right(r.rolname, length(?)) = ?"),
        {users, users, users});
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    if (found.size() != 1)
        throw DbError(QStringLiteral("Cannot tell which installation's roles the database '%1' "
                                     "belongs to (%2 groups called CallUsers have rights on its "
                                     "calls); nothing was changed.")
                          .arg(database)
                          .arg(found.size()));
    return found.first();
}

// An earlier Vellomar gave a user without a password this text as the password on the server;
// such an account is found by its verifier and kept from logging in until a password is set.
const char kFormerNoPassword[] = "vellomar: this user has no password";

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

// Whether the server's stored form of a role's password (SCRAM-SHA-256 or MD5) is that of the
// password.
bool storedPasswordIs(const QString &stored, const QString &role, const QString &password)
{
    const QByteArray text = password.toUtf8();
    if (stored.startsWith(QLatin1String("md5")))
        return stored.mid(3) ==
               QString::fromLatin1(
                   QCryptographicHash::hash(text + role.toUtf8(), QCryptographicHash::Md5).toHex());
    // SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 3 || parts[0] != QLatin1String("SCRAM-SHA-256"))
        return false;
    const QStringList cost = parts[1].split(u':');
    const QStringList keys = parts[2].split(u':');
    if (cost.size() != 2 || keys.size() != 2)
        return false;
    const int iterations = cost[0].toInt();
    QByteArray block = hmacSha256(text, QByteArray::fromBase64(cost[1].toLatin1()) +
                                            QByteArray("\0\0\0\1", 4));
    QByteArray salted = block;
    for (int i = 1; i < iterations; ++i) {
        block = hmacSha256(text, block);
        for (qsizetype j = 0; j < salted.size(); ++j)
            salted[j] = char(salted[j] ^ block[j]);
    }
    const QByteArray clientKey = hmacSha256(salted, QByteArrayLiteral("Client Key"));
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256) ==
           QByteArray::fromBase64(keys[0].toLatin1());
}

void lockOutFormerNoPassword(const QSqlDatabase &db, const QString &prefix)
{
    runForEachRow(
        db,
        PgConnection::run(
            db,
            QStringLiteral("SELECT a.rolname, a.rolpassword FROM pg_authid a JOIN pg_auth_members "
                           "m ON m.member = a.oid JOIN pg_roles k ON k.oid = m.roleid WHERE "
                           "k.rolname = ? AND a.rolcanlogin AND a.rolpassword IS NOT NULL"),
            {PostgresRoles::markerRole(prefix)}),
        [](const QSqlQuery &account) {
            const QString role = account.value(0).toString();
            return storedPasswordIs(account.value(1).toString(), role,
                                    QString::fromLatin1(kFormerNoPassword))
                       ? QStringLiteral("ALTER ROLE %1 PASSWORD NULL").arg(quoteIdentifier(role))
                       : QString();
        });
}

} // namespace

int storedVersion(const QSqlDatabase &db)
{
    QSqlQuery exists = PgConnection::run(
        db, QStringLiteral("SELECT to_regclass('%1') IS NOT NULL").arg(QLatin1String(kVersionTable)));
    if (!exists.next() || !exists.value(0).toBool())
        return 1; // made before layouts were written down
    exists.finish();
    QSqlQuery q = PgConnection::run(db, QStringLiteral("SELECT max(version) FROM %1").arg(QLatin1String(kVersionTable)));
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 1;
}

std::pair<int, int> upgrade(const ConnectionInfo &info)
{
    const PgConnection::Settings settings = PgConnection::parse(info.dataSource);
    const QString database = PgConnection::value(settings, "dbname");
    ScopedConnection connection(settings, "pg-upgrade");
    const QSqlDatabase &db = connection.db();
    QSqlQuery tables = PgConnection::run(
        db, QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = current_schema() AND c.relname IN ('tblcall', 'tblaction', "
                           "'tblorganization', 'tblperson')"));
    if (!tables.next() || tables.value(0).toInt() != 4)
        throw DbError(QStringLiteral("The database '%1' is not a Vellomar database.").arg(database),
                      DbError::Kind::NotFound);
    tables.finish();
    // A session a program has just closed may stay on the server a moment longer: such are
    // given up to 3 seconds to go.
    const auto otherSessions = [&] {
        QSqlQuery q = PgConnection::run(
            db, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                               "current_database() AND pid <> pg_backend_pid() AND "
                               "backend_type = 'client backend'"));
        return q.next() ? q.value(0).toInt() : 0;
    };
    int others = otherSessions();
    for (int waited = 0; others > 0 && waited < 3000; waited += 100) {
        QThread::msleep(100);
        others = otherSessions();
    }
    if (others > 0)
        throw DbError(QStringLiteral("%1 other session(s) have the database '%2' open; the upgrade "
                                     "needs it to itself. Close the program everywhere and try "
                                     "again; nothing was changed.")
                          .arg(others)
                          .arg(database));
    PgConnection::Transaction transaction(db);
    const int from = storedVersion(db);
    SchemaVersion::requireUsable(from, kOldestWritable, Engine::Mode::ReadOnly, database);
    if (from == SchemaVersion::kCurrent)
        return {from, from};
    // The server's columns were typed from the first layout on: the second only wrote the
    // layout down. The third gives the installation its marker, manager and management
    // functions, takes in the roles an older Vellomar made, and moves reading to the marker.
    // The fourth adds Call Trends to the Reports list.
    // The fifth adds the index of the search of all calls.
    requireSuperuser(db, "The upgrade");
    const QString prefix = installedPrefix(db, database);
    if (from < 3) {
        installRoles(db, prefix, true);
        revokeGroupReading(db, prefix);
        lockOutFormerNoPassword(db, prefix);
    }
    if (from < 4)
        PgConnection::run(db, SeedData::addCallTrendsReportSql());
    if (from < 5)
        installSearchIndex(db, prefix);
    writeVersion(db);
    transaction.commit();
    return {from, SchemaVersion::kCurrent};
}

QStringList tableStatements(const QString &textCollation)
{
    const QString collate = textCollation.isEmpty()
                                ? QString()
                                : QStringLiteral(" COLLATE ") + quoteIdentifier(textCollation);
    QStringList out;
    for (const auto &table : SchemaCatalog::tables()) {
        QStringList cols;
        for (const auto &c : table.columns)
            cols << QStringLiteral("  ") + columnDefinition(table, c, collate);
        out << QStringLiteral("CREATE TABLE %1 (\n%2\n)")
                   .arg(name(table.name), cols.join(QStringLiteral(",\n")));
        for (const auto &ix : table.indexes) {
            QStringList cs;
            for (const QString &col : QString::fromLatin1(ix.columns).split(u','))
                // NULL below every value, as the translated statements sort: an ascending
                // ORDER BY scans the index forward, a descending one backward.
                cs << name(col.trimmed()) + QStringLiteral(" NULLS FIRST");
            out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(quoteIdentifier(QString::fromLatin1(ix.name).toLower()),
                            name(table.name), cs.join(QStringLiteral(", ")));
        }
    }
    for (const auto &table : SchemaCatalog::tables())
        out << deleteGuard(table);
    return out;
}

void create(const ConnectionInfo &info, const QString &adminName, const QString &adminPassword)
{
    const QString prefix = info.systemDb;
    PostgresRoles::validatePrefix(prefix);
    if (const QString bad = Workgroup::validateAccountName(adminName); !bad.isEmpty())
        throw DbError(bad, DbError::Kind::Usage);
    const PgConnection::Settings settings = PgConnection::parse(info.dataSource);
    const QString database = PgConnection::value(settings, "dbname");
    if (database.isEmpty())
        throw DbError(QStringLiteral("The connection string names no database (dbname=...)."),
                      DbError::Kind::Usage);

    PgConnection::Settings server = settings;
    PgConnection::setValue(server, "dbname", QStringLiteral("postgres"));
    bool created = false;
    {
        ScopedConnection maintenance(server, "pg-create-server");
        requireSuperuser(maintenance.db(), "Creating a database");
        if (!PgConnection::run(maintenance.db(),
                               QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                               {database})
                 .next()) {
            PgConnection::run(
                maintenance.db(),
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(quoteIdentifier(database)));
            created = true;
        }
    }
    try {
        ScopedConnection connection(settings, "pg-create");
        const QSqlDatabase &db = connection.db();
        QSqlQuery existing = PgConnection::run(
            db, QStringLiteral(
                    "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                    "WHERE n.nspname = current_schema() AND c.relname IN ('tblcall', 'tblaction', "
                    "'tblorganization', 'tblperson')"));
        if (existing.next() && existing.value(0).toInt() > 0)
            throw DbError(
                QStringLiteral("The database '%1' already holds call-logging tables; it is "
                               "left as it is.")
                    .arg(database));
        existing.finish();

        PgConnection::Transaction transaction(db);
        PgConnection::run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        const bool icu =
            PgConnection::run(db, QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = ?"),
                              {QString::fromLatin1(kIcuCollation)})
                .next();
        for (const QString &statement :
             tableStatements(icu ? QString::fromLatin1(kIcuCollation) : QString()))
            PgConnection::run(db, statement);
        for (const auto &saved : SchemaCatalog::savedQueries())
            createSavedQuery(db, saved);
        insertSeedRows(db);
        installRoles(db, prefix, false);
        installSearchIndex(db, prefix);
        addAdministrator(db, prefix, adminName, adminPassword);
        writeVersion(db);
        transaction.commit();
    } catch (...) {
        if (created) {
            try {
                ScopedConnection maintenance(server, "pg-create-cleanup");
                PgConnection::run(maintenance.db(),
                                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                      .arg(quoteIdentifier(database)));
            } catch (const DbError &) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
}

} // namespace PostgresSchema
