#include "PostgresSchema.h"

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

#include <QSqlQuery>

namespace PostgresSchema
{
namespace
{

using PgConnection::quoteIdentifier;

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

// The program's groups as roles that cannot log in (kept when they exist: they serve every
// database of the installation), each granted what the program lets that group do.
void grantGroupRights(const QSqlDatabase &db, const QString &prefix)
{
    QStringList groups;
    for (const char *g : Permissions::kProgramGroups)
        groups << QString::fromLatin1(g);
    groups << QString::fromLatin1(Permissions::kUsersGroup)
           << QString::fromLatin1(Permissions::kAdminsGroup);

    QStringList allTables;
    for (const auto &t : SchemaCatalog::tables())
        allTables << name(t.name);
    QStringList roles;
    for (const QString &g : groups) {
        const QString role = PostgresRoles::roleName(prefix, g);
        if (!roleExists(db, role)) {
            PgConnection::run(db,
                              QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quoteIdentifier(role)));
            PostgresRoles::setSpelling(db, prefix, g);
        }
        roles << quoteIdentifier(role);
    }
    const QString everyone = roles.join(QStringLiteral(", "));
    QSqlQuery schema = PgConnection::run(db, QStringLiteral("SELECT current_schema()"));
    const QString schemaName =
        schema.next() ? schema.value(0).toString() : QStringLiteral("public");
    schema.finish();
    PgConnection::run(db, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2")
                              .arg(quoteIdentifier(schemaName), everyone));
    PgConnection::run(db, QStringLiteral("GRANT SELECT ON %1 TO %2")
                              .arg(allTables.join(QStringLiteral(", ")), everyone));
    // The auto-number a session was just given is read back from its sequence.
    PgConnection::run(db, QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2")
                              .arg(quoteIdentifier(schemaName), everyone));
    for (const QString &g : groups) {
        QStringList writable;
        for (const QString &t : Permissions::tablesWritableBy(Permissions::accessForGroups({g})))
            writable << name(t);
        if (!writable.isEmpty())
            PgConnection::run(db, QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2")
                                      .arg(writable.join(QStringLiteral(", ")),
                                           quoteIdentifier(PostgresRoles::roleName(prefix, g))));
    }
}

void addAdministrator(const QSqlDatabase &db, const QString &prefix, const QString &admin,
                      const QString &password)
{
    const QString role = PostgresRoles::roleName(prefix, admin);
    QSqlQuery existing =
        PgConnection::run(db, QStringLiteral("SELECT rolcanlogin FROM pg_roles WHERE rolname = ?"),
                          {role});
    const bool exists = existing.next();
    if (exists && !existing.value(0).toBool()) // a group: names are one name space
        throw DbError(QStringLiteral("The account name '%1' already exists.").arg(admin),
                      DbError::Kind::Constraint);
    existing.finish();
    if (!exists) {
        const QString secret = PgConnection::encryptedPassword(
            db, role, PostgresRoles::serverPassword(password));
        PgConnection::run(db, QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD %2")
                                  .arg(quoteIdentifier(role), SqlDialect::quoteString(secret)));
        PostgresRoles::setSpelling(db, prefix, admin);
    } else {
        PgConnection::run(db,
                          QStringLiteral("ALTER ROLE %1 CREATEROLE").arg(quoteIdentifier(role)));
    }
    for (const char *g : {"CallAdmins", "Users", "Admins"})
        PgConnection::run(
            db, QStringLiteral("GRANT %1 TO %2")
                    .arg(quoteIdentifier(PostgresRoles::roleName(prefix, QString::fromLatin1(g))),
                         quoteIdentifier(role)));
}

// A connection for the duration of one step, removed whatever happens.
class ScopedConnection
{
public:
    ScopedConnection(const PgConnection::Settings &settings, const char *purpose)
        : m_name(SqlExec::uniqueConnectionName(QString::fromLatin1(purpose))),
          m_db(PgConnection::open(m_name, settings, QString(), QString()))
    {
    }
    ~ScopedConnection()
    {
        m_db = QSqlDatabase();
        SqlExec::removeConnection(m_name);
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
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
    QSqlQuery others = PgConnection::run(
        db, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
    if (others.next() && others.value(0).toInt() > 0)
        throw DbError(QStringLiteral("%1 other session(s) have the database '%2' open; the upgrade "
                                     "needs it to itself. Close the program everywhere and try "
                                     "again; nothing was changed.")
                          .arg(others.value(0).toInt())
                          .arg(database));
    others.finish();
    PgConnection::Transaction transaction(db);
    const int from = storedVersion(db);
    SchemaVersion::requireUsable(from, kOldestWritable, Engine::Mode::ReadOnly, database);
    if (from == SchemaVersion::kCurrent)
        return {from, from};
    // The server's columns were typed from the first layout on: the second only writes the
    // layout down.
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
        grantGroupRights(db, prefix);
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
