/*
 * The PostgreSQL engine. doOpen logs in under the role name, then checks that the four core tables
 * exist and the schema version is usable in the requested mode. It also records the session
 * settings, maps every table column by table oid and column number, and creates the roles catalog.
 * Afterwards, beforeStatement reconnects a lost connection and, when read-only, wraps each
 * statement in a read-only transaction that afterStatement rolls back. describeColumns uses the
 * origin map to give result columns their table, the schema's spelling and their type.
 * describeError singles out lost connections and statement timeouts.
 */
#include "PostgresEngine.h"

#include "PostgresRoles.h"
#include "PostgresSchema.h"
#include "SchemaVersion.h"
#include "SqlExec.h"

#include <QSqlResult>
#include <libpq-fe.h>
#include <optional>

namespace
{

quint64 originKey(quint32 tableOid, int column)
{
    // The table oid is shifted past 16 bits of column number: oid 16400, column 3 gives 16400 ×
    // 65536 + 3 = 1074790403. Keys stay distinct only while column numbers are below 65536.
    return (quint64(tableOid) << 16) | quint64(column);
}

// A result column whose name is a column of the schema's, spelt as the schema spells it.
QString schemaSpelling(const QString &name)
{
    // Compared without case; the first column of that name in any table gives the spelling.
    for (const auto &t : SchemaCatalog::tables())
        for (const auto &c : t.columns)
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(c.name);
    return name;
}

// The kind and size the schema gives every text column of that name, when they all agree.
std::optional<SchemaCatalog::Column> schemaTextColumn(const QString &name)
{
    std::optional<SchemaCatalog::Column> found;
    for (const auto &t : SchemaCatalog::tables())
        for (const auto &c : t.columns) {
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
                continue;
            const bool text = c.type == SchemaCatalog::ColumnType::Text ||
                              c.type == SchemaCatalog::ColumnType::Memo;
            // A name held by any non-text column, or by text columns that disagree on kind or
            // size, gives no answer. For example, Text 50 in one table and Text 100 in another
            // gives none.
            if (!text || (found && (found->type != c.type || found->size != c.size)))
                return std::nullopt;
            found = c;
        }
    return found;
}

const PGresult *resultOf(const QSqlQuery &executed)
{
    // Only a QPSQL result carries a PGresult. Otherwise null is returned and no origins are found.
    const QSqlResult *result = executed.result();
    const QVariant h = result ? result->handle() : QVariant();
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "PGresult*") != 0 && qstrcmp(h.typeName(), "pg_result*") != 0))
        return nullptr;
    return *static_cast<PGresult *const *>(h.data());
}

} // namespace

PostgresEngine::PostgresEngine() = default;

PostgresEngine::~PostgresEngine()
{
    close();
}

void PostgresEngine::createDatabase(const ConnectionInfo &info, const QString &adminName,
                                    const QString &adminPassword)
{
    PostgresSchema::create(info, adminName, adminPassword);
}

void PostgresEngine::doOpen(const ConnectionInfo &info, const QString &user,
                            const QString &password, Mode mode)
{
    // An empty user is refused before anything goes to the server.
    if (user.isEmpty())
        throw DbError(QStringLiteral("Not a valid account name or password: no user name given."),
                      DbError::Kind::Login);
    // The prefix is validated before it is used to build the role name.
    PostgresRoles::validatePrefix(info.systemDb);
    PgConnection::Settings settings = PgConnection::parse(info.dataSource);
    // Defaults apply only where the site's string sets nothing: a 10-second connect timeout and an
    // application name.
    if (PgConnection::value(settings, "connect_timeout").isEmpty())
        PgConnection::setValue(settings, "connect_timeout", QStringLiteral("10"));
    if (PgConnection::value(settings, "application_name").isEmpty())
        PgConnection::setValue(settings, "application_name", QStringLiteral("Vellomar"));
    // Ahead of the site's own options, which may set another lock timeout.
    PgConnection::setValue(settings, "options",
                           QStringLiteral("-c lock_timeout=%1s %2")
                               .arg(kLockTimeoutSeconds)
                               .arg(PgConnection::value(settings, "options"))
                               .trimmed());
    // Only the session's copy gets the read-only default, unless the mode is ReadWriteShared. The
    // roles catalog below gets the settings without it.
    PgConnection::Settings session = settings;
    if (mode != Mode::ReadWriteShared)
        PgConnection::setValue(session, "options",
                               (PgConnection::value(settings, "options") +
                                QStringLiteral(" -c default_transaction_read_only=on"))
                                   .trimmed());

    const QString name = connectionName();
    const QString role = PostgresRoles::roleName(info.systemDb, user);
    QSqlDatabase db = PgConnection::open(name, session, role, password);
    try {
        // The database must hold all four core tables in its current schema; a count other than 4
        // means it is some other database.
        QSqlQuery check = PgConnection::run(
            db, QStringLiteral(
                    "SELECT count(*), current_database() FROM pg_class c JOIN pg_namespace n "
                    "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relname IN "
                    "('tblcall', 'tblaction', 'tblorganization', 'tblperson')"));
        if (!check.next() || check.value(0).toInt() != 4)
            throw DbError(QStringLiteral("The database '%1' is not a Vellomar database.")
                              .arg(check.value(1).toString()),
                          DbError::Kind::NotFound);
        const QString database = check.value(1).toString();
        // Finished before the next statement runs on the same connection.
        check.finish();
        const int version = PostgresSchema::storedVersion(db);
        // Throws when the stored version is too old or too new for this mode.
        SchemaVersion::requireUsable(version, PostgresSchema::kOldestWritable, mode, database);
        setSchemaVersion(version);
        // Records the settings the session's options set, so that restoreSessionSettings can apply
        // them again after a reconnect.
        m_sessionSettings.clear();
        QSqlQuery set = PgConnection::run(
            db, QStringLiteral("SELECT name, setting FROM pg_settings WHERE source = 'session'"));
        while (set.next())
            m_sessionSettings.emplace_back(set.value(0).toString(), set.value(1).toString());
        set.finish();
        readOrigins();
        m_roles = std::make_unique<PostgresRoles>(name, settings, info.systemDb, user);
        // A password change is kept for the next reconnect. Catalog calls reconnect a lost
        // connection first.
        m_roles->ownPasswordChanged = [this](const QString &newer) { m_newPassword = newer; };
        m_roles->beforeUse = [this] { reconnectIfLost(); };
        setUserName(m_roles->storedName());
    } catch (...) {
        // On any failure the catalog is dropped and the handle released before the name is
        // removed, so no connection is left behind.
        m_roles.reset();
        db = QSqlDatabase();
        SqlExec::removeConnection(name);
        throw;
    }
}

void PostgresEngine::readOrigins()
{
    // Where each column of the tables comes from, so that a result column can be traced back
    // to its table (for updates) and spelt and typed as the schema says.
    m_origins.clear();
    QSqlQuery q = PgConnection::run(
        QSqlDatabase::database(connectionName(), false),
        QStringLiteral(
            "SELECT c.oid, c.relname, a.attnum, a.attname FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v') AND a.attnum > 0 "
            "AND NOT a.attisdropped"));
    while (q.next()) {
        Origin o;
        o.table = q.value(1).toString();
        o.column = q.value(3).toString();
        // Names the schema knows are given its spelling, and its type and size when it knows the
        // column. Other columns keep the server's spelling and stay unknown.
        if (const auto *t = SchemaCatalog::findTable(o.table)) {
            o.table = QString::fromLatin1(t->name);
            if (const auto c = SchemaCatalog::findColumn(o.table, o.column)) {
                o.column = QString::fromLatin1(c->name);
                o.type = c->type;
                o.size = c->size;
                o.known = true;
            }
        }
        m_origins.insert(originKey(q.value(0).toUInt(), q.value(2).toInt()), o);
    }
}

void PostgresEngine::doClose()
{
    // The catalog, which holds the settings, goes before the connection is removed.
    m_roles.reset();
    m_origins.clear();
    SqlExec::removeConnection(connectionName());
}

Catalog &PostgresEngine::doCatalog()
{
    // Valid only after a successful doOpen; m_roles is null before it and after doClose.
    return *m_roles;
}

// Only set-returning functions are taken as saved queries, and the name matches without case.
QString PostgresEngine::doSavedQuerySql(const QString &name)
{
    // A saved query is a function of its parameters.
    QSqlQuery q = PgConnection::run(
        database(),
        QStringLiteral(
            "SELECT p.proname, p.proargnames FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = current_schema() AND lower(p.proname) = lower(?) AND p.proretset"),
        {name});
    if (!q.next())
        throw DbError(
            QStringLiteral("The saved query '%1' does not exist in the database.").arg(name),
            DbError::Kind::NotFound);
    // proargnames comes as "{prmpersonid}" (the output columns follow the parameters).
    QString args = q.value(1).toString();
    // Drops the braces: "{prmpersonid}" gives "prmpersonid".
    args = args.mid(1, args.size() - 2);
    QStringList params;
    // The parameter names come from the schema's own text of the saved query, so {prmPersonID}
    // gives "SELECT * FROM <name>(:prmPersonID)".
    for (const auto &saved : SchemaCatalog::savedQueries())
        if (name.compare(QLatin1String(saved.name), Qt::CaseInsensitive) == 0)
            params = SqlDialect::parameterNames(QString::fromUtf8(saved.sql));
    QStringList marks;
    for (const QString &p : params)
        marks << u':' + p;
    // A function the schema does not list gets only its first argument name as a parameter.
    if (params.isEmpty() && !args.isEmpty())
        marks << u':' + args.split(u',').first();
    return QStringLiteral("SELECT * FROM %1(%2)")
        .arg(SqlDialect::bracketName(q.value(0).toString()), marks.join(QStringLiteral(", ")));
}

bool PostgresEngine::connectionLost() const
{
    // No handle, because the connection is closed or not QPSQL, counts as not lost.
    pg_conn *conn = PgConnection::handleOf(QSqlDatabase::database(connectionName(), false));
    return conn && PQstatus(conn) != CONNECTION_OK;
}

void PostgresEngine::beforeStatement()
{
    // Reconnecting comes first, so that the BEGIN goes to a live connection.
    reconnectIfLost();
    if (isReadOnly() && !inTransaction()) {
        QSqlQuery begin(QSqlDatabase::database(connectionName(), false));
        if (!begin.exec(QStringLiteral("BEGIN READ ONLY")))
            throw describeError(begin.lastError());
        // Marks a transaction this engine opened itself, which afterStatement alone ends.
        m_inReadOnlyTransaction = true;
    }
}

bool PostgresEngine::mayRunAgain(const QString &nativeSql) const
{
    // A connection found dead as a statement went out: a statement that only reads is sent
    // again on a new one. A change is not, since it may have been done before the connection
    // went; the user is told and decides.
    if (!connectionLost() || inTransaction())
        return false;
    // Only the first six characters are looked at: "  select ..." may run again, a statement
    // starting "WITH" may not.
    const QString start = nativeSql.trimmed().left(6);
    return start.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

void PostgresEngine::afterStatement() noexcept
{
    if (!m_inReadOnlyTransaction)
        return;
    m_inReadOnlyTransaction = false;
    // Errors of the rollback are ignored; the function must not throw.
    QSqlQuery(QSqlDatabase::database(connectionName(), false)).exec(QStringLiteral("ROLLBACK"));
}

void PostgresEngine::reconnectIfLost()
{
    if (!connectionLost())
        return;
    // Inside a transaction the server dropped the uncommitted work, so the engine fails rather
    // than reconnect silently.
    if (inTransaction())
        throw DbError(QStringLiteral("The connection to the database server was lost in the middle "
                                     "of a change: nothing of it was saved."));
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (m_newPassword) {
        // The connection would log in again with the password it was made with, which the
        // user has changed since: it is made anew, with the new one.
        db.close();
        db.setPassword(*m_newPassword);
        if (!db.open())
            throw DbError(QStringLiteral("The connection to the database server was lost and "
                                         "cannot be made again: %1")
                              .arg(PgConnection::serverText(db.lastError())));
        m_newPassword.reset();
        restoreSessionSettings();
        return;
    }
    pg_conn *conn = PgConnection::handleOf(db);
    // PQreset connects again with the original parameters, including the original password.
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK)
        throw DbError(QStringLiteral("The connection to the database server was lost and cannot be "
                                     "made again: %1")
                          .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    // A new session starts with the server's defaults, so the recorded settings and the statement
    // timeout are set again.
    restoreSessionSettings();
}

void PostgresEngine::restoreSessionSettings()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    // set_config with false sets the value for the whole session, not just the current
    // transaction.
    for (const auto &[name, setting] : m_sessionSettings)
        PgConnection::run(db, QStringLiteral("SELECT set_config(?, ?, false)"), {name, setting})
            .finish();
    applyStatementTimeout(statementTimeout());
}

void PostgresEngine::applyStatementTimeout(int seconds)
{
    // The seconds go as text with a unit: 30 gives "30s".
    PgConnection::run(QSqlDatabase::database(connectionName(), false),
                      QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
                      {QStringLiteral("%1s").arg(seconds)})
        .finish();
}

DbError PostgresEngine::describeError(const QSqlError &error) const
{
    // A lost connection takes precedence over the SQLSTATE, and only the first line of the
    // server's text is kept.
    if (connectionLost())   // the client library's first line says why; the rest is guesswork
        return DbError(
            QStringLiteral("The connection to the database server was lost: %1\n"
                           "Nothing of this action was saved; the next one connects again.")
                .arg(PgConnection::serverText(error).section(u'\n', 0, 0).trimmed()));
    // Only a cancellation whose text names the statement timeout is reported as timed out; other
    // cancellations fall through to errorOf.
    if (error.nativeErrorCode() == QLatin1String("57014") &&
        PgConnection::serverText(error).contains(QLatin1String("statement timeout")))
        return timedOut(PgConnection::serverText(error));
    return PgConnection::errorOf(error);
}

std::vector<Engine::ColumnInfo> PostgresEngine::describeColumns(const QSqlQuery &executed) const
{
    std::vector<ColumnInfo> out = Engine::describeColumns(executed);
    const PGresult *result = resultOf(executed);
    for (size_t i = 0; i < out.size(); ++i) {
        ColumnInfo &c = out[i];
        // PQftable and PQftablecol name the source column of a result column. Computed columns and
        // a missing PGresult find no origin.
        const auto origin = result ? m_origins.constFind(originKey(PQftable(result, int(i)),
                                                                   PQftablecol(result, int(i))))
                                   : m_origins.constEnd();
        if (origin == m_origins.constEnd()) {
            c.name = schemaSpelling(c.name);
            // A saved query's columns (a function's result) have no table behind them, and the
            // server's text type does not tell a memo from a short text: the schema's columns of
            // that name do.
            if (c.type == SchemaCatalog::ColumnType::Text)
                if (const auto known = schemaTextColumn(c.name)) {
                    c.type = known->type;
                    c.size = known->size;
                    c.typeKnown = true;
                }
            continue;
        }
        c.table = origin->table;
        c.column = origin->column;
        // The name is respelled only when the result column keeps its source's name, so an alias
        // stays as written.
        if (c.name.compare(origin->column, Qt::CaseInsensitive) == 0)
            c.name = origin->column;
        if (origin->known) {
            c.type = origin->type;
            c.size = origin->size;
            c.typeKnown = true;
        }
    }
    return out;
}

QString PostgresEngine::sameValueCondition(const QString &quotedColumn, const QString &param,
                                           bool isText) const
{
    // IS NOT DISTINCT FROM treats null as equal to null, so a row whose column is null can still
    // be found.
    if (isText) // to the letter: the column itself compares without case
        return QStringLiteral("CAST(%1 AS text) IS NOT DISTINCT FROM CAST(%2 AS text)")
            .arg(quotedColumn, param);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(quotedColumn, param);
}

QVariant PostgresEngine::lastInsertId(const QSqlQuery &) const
{
    // The identity columns draw from sequences; lastval() is this session's last draw.
    QSqlQuery q = PgConnection::run(QSqlDatabase::database(connectionName(), false),
                                    QStringLiteral("SELECT lastval()"));
    // The session's last sequence value, or a null QVariant when no row comes back.
    return q.next() ? q.value(0) : QVariant();
}
