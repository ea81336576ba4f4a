#include "CallArchive.h"

#include "DateTimeText.h"
#include "Engine.h"
#include "Permissions.h"
#include "PgConnection.h"
#include "PostgresSchema.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqliteEngine.h"
#include "SqliteFunctions.h"
#include "SqliteSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace CallArchive
{
namespace
{

using SchemaCatalog::Table;
using Tell = std::function<void(const QString &)>;

// ------------------------------------------------------------------ the rows that move, in SQL
//
// Written once for both engines: the server folds the unquoted names to the lower case its
// tables have; generated column lists are quoted as each engine spells them.

QString nameOf(SqlTarget target, const char *name)
{
    return SqlDialect::quoteName(QString::fromLatin1(name), target);
}

QString columnsOf(SqlTarget target, const Table &table, const QString &alias = {})
{
    QStringList out;
    for (const auto &c : table.columns)
        out << alias + nameOf(target, c.name);
    return out.join(QStringLiteral(", "));
}

const Table &tableNamed(const char *name)
{
    return *SchemaCatalog::findTable(QString::fromLatin1(name));
}

QString keyOf(const Table &table)
{
    for (const auto &c : table.columns)
        if (c.primaryKey)
            return QString::fromLatin1(c.name);
    return {};
}

bool hasAutoNumber(const Table &table)
{
    for (const auto &c : table.columns)
        if (c.type == SchemaCatalog::ColumnType::AutoNumber)
            return true;
    return false;
}

bool moves(const Table &table)
{
    return qstrcmp(table.name, "tblCall") == 0 || qstrcmp(table.name, "tblAction") == 0;
}

// The calls that move: closed (their status is the "Closed" value of the Status list, as the
// saved query of live calls decides it) and resolved before the day began. `schema` qualifies
// the tables where another database is attached ("main.").
QString closedBefore(SqlTarget target, const QDate &day, const QString &schema = {})
{
    const QDateTime start(day, QTime(0, 0));
    const QString bound = target == SqlTarget::SQLite
        ? SqlDialect::quoteString(DateTimeText::toStorage(start))
        : QStringLiteral("TIMESTAMP '%1'")
              .arg(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return QStringLiteral(
               "ResolvedDate < %1 AND StatusID IN (SELECT v.ValueID FROM %2tblValuesList "
               "AS v INNER JOIN %2tblValueCategory AS c ON v.ValueCategoryID = "
               "c.ValueCategoryID WHERE c.ValueCategory = 'Status' AND v.Description = "
               "'Closed')")
        .arg(bound, schema);
}

// The moving calls, once chosen, are the rows of this table of the reading connection.
const char kMovingCalls[] = "CallID IN (SELECT CallID FROM moving_call)";

// The keys of `referred` ("tblPerson.PersonID") that the chosen rows of the given tables hold.
QString keysHeld(const char *referred, const std::vector<std::pair<const char *, QString>> &rows,
                 const QString &schema)
{
    QStringList selects;
    for (const auto &[table, condition] : rows)
        for (const auto &c : tableNamed(table).columns)
            if (c.refersTo && qstrcmp(c.refersTo, referred) == 0)
                selects << QStringLiteral("SELECT %1 FROM %2%3 WHERE %4")
                               .arg(QLatin1String(c.name), schema, QLatin1String(table), condition);
    return selects.join(QStringLiteral(" UNION "));
}

// The rows of a live table that the archive needs, as a condition on them: the moving calls and
// their actions, the people those refer to, the organisations the calls, actions and people
// refer to, and all of every other table (the values lists, urgency levels, site options and
// reports the windows show an archive with).
QString neededRows(const Table &table, const QString &schema)
{
    const QString moving = QLatin1String(kMovingCalls);
    if (moves(table))
        return moving;
    const QString people = QStringLiteral("PersonID IN (%1)")
                               .arg(keysHeld("tblPerson.PersonID",
                                             {{"tblCall", moving}, {"tblAction", moving}}, schema));
    if (qstrcmp(table.name, "tblPerson") == 0)
        return people;
    if (qstrcmp(table.name, "tblOrganization") == 0)
        return QStringLiteral("OrgID IN (%1)")
            .arg(keysHeld("tblOrganization.OrgID",
                          {{"tblCall", moving}, {"tblAction", moving}, {"tblPerson", people}},
                          schema));
    return QStringLiteral("1 = 1");
}

qint64 Moved::*counterOf(const Table &table)
{
    if (qstrcmp(table.name, "tblOrganization") == 0)
        return &Moved::organisations;
    if (qstrcmp(table.name, "tblPerson") == 0)
        return &Moved::people;
    if (qstrcmp(table.name, "tblValuesList") == 0)
        return &Moved::values;
    return &Moved::otherRows;
}

// ------------------------------------------------------------------ connections of our own

const StatementRunner &runnerFor(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? PgConnection::runner() : SqlExec::runner();
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return runnerFor(db).run(db, sql, values);
}

qint64 countOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = run(db, sql);
    return q.next() ? q.value(0).toLongLong() : 0;
}

using SqlExec::OwnConnection;

// A transaction on either engine's connection.
class Transaction : public TransactionGuard
{
public:
    Transaction(const QSqlDatabase &db, const QString &begin)
        : TransactionGuard(db, begin, runnerFor(db))
    {
    }
};

// ------------------------------------------------------------------ writing the archive

// Where the archive's rows come from on the connection that writes them: a live table through
// an attachment with the condition that chooses them, or rows staged from the live server.
struct Source
{
    QString table;
    QString condition;
};

// Copies into the archive (its tables named with `archive` in front) what it lacks of the
// needed rows, table by table in the order of their references, and the moving calls and
// actions as they are now. Returns what was copied; calls and actions are counted by the caller
// once they are deleted from the live database.
Moved writeArchive(const QSqlDatabase &db, SqlTarget target, const QString &archive,
                   const std::function<Source(const Table &)> &sourceOf)
{
    const auto archived = [&](const Table &t) { return archive + nameOf(target, t.name); };
    // Copies of moving calls that a run cut short left behind make way for the rows as the live
    // database has them now (they may have changed since).
    const Source calls = sourceOf(tableNamed("tblCall"));
    const Source actions = sourceOf(tableNamed("tblAction"));
    const auto clear = [&](const char *table, const char *key, const Source &from) {
        run(db,
            QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4)")
                .arg(archived(tableNamed(table)), QLatin1String(key), from.table, from.condition));
    };
    clear("tblAction", "CallID", calls);
    clear("tblAction", "ActionID", actions);
    clear("tblCall", "CallID", calls);

    Moved copied;
    for (const Table &t : SchemaCatalog::tables()) {
        const Source from = sourceOf(t);
        QString sql =
            QStringLiteral("INSERT INTO %1 (%2)%3 SELECT %4 FROM %5 AS s WHERE %6")
                .arg(archived(t), columnsOf(target, t),
                     target == SqlTarget::PostgreSQL && hasAutoNumber(t)
                         ? QStringLiteral(" OVERRIDING SYSTEM VALUE")
                         : QString(),
                     columnsOf(target, t, QStringLiteral("s.")), from.table, from.condition);
        const QString key = keyOf(t);
        if (key.isEmpty()) // the site options: one row, taken only by an archive without one
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1)").arg(archived(t));
        else if (!moves(t))
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS d WHERE d.%2 = s.%2)")
                       .arg(archived(t), key);
        const qint64 inserted = run(db, sql).numRowsAffected();
        if (!moves(t))
            copied.*counterOf(t) += inserted;
    }
    return copied;
}

// How many moving calls and actions the archive was found to hold as the live database does.
struct Checked
{
    qint64 calls = 0;
    qint64 actions = 0;
};

DbError notAlike(const char *what, qint64 live, qint64 archived)
{
    return DbError(QStringLiteral("The archive does not hold the %1 to move as the live database "
                                  "does (%2 in the live database, %3 alike in the archive); "
                                  "nothing was changed.")
                       .arg(QLatin1String(what))
                       .arg(live)
                       .arg(archived));
}

// Deletes the moving calls and their actions from the live database, provided they are the
// rows the archive was checked to hold.
Moved deleteMoved(const QSqlDatabase &db, const QString &movingCalls, const Checked &checked,
                  Moved moved)
{
    moved.actions = run(db,
                        QStringLiteral("DELETE FROM tblAction WHERE CallID IN (SELECT CallID "
                                       "FROM tblCall WHERE %1)")
                            .arg(movingCalls))
                        .numRowsAffected();
    moved.calls =
        run(db, QStringLiteral("DELETE FROM tblCall WHERE %1").arg(movingCalls)).numRowsAffected();
    if (moved.calls != checked.calls || moved.actions != checked.actions)
        throw DbError(
            QStringLiteral("%1 calls and %2 actions were to be deleted from the live "
                           "database, but the archive was checked to hold %3 calls and %4 "
                           "actions; nothing was deleted.")
                .arg(moved.calls)
                .arg(moved.actions)
                .arg(checked.calls)
                .arg(checked.actions));
    return moved;
}

void requireSameLayout(const QString &into, int version, int liveVersion)
{
    if (version != liveVersion)
        throw DbError(
            QStringLiteral("The archive '%1' has another layout (version %2) than the live "
                           "database (version %3); bring both to the same one with "
                           "'vellomar-admin upgrade' first. Nothing was changed.")
                .arg(into)
                .arg(version)
                .arg(liveVersion),
            DbError::Kind::Usage);
}

QString copyingNote(const QDate &before, const QString &into)
{
    return QStringLiteral("Copying the calls resolved before %1, and what they refer to, into %2")
        .arg(before.toString(Qt::ISODate), into);
}

QString deletingNote(const Checked &checked)
{
    return QStringLiteral("Deleting %1 calls and %2 actions from the live database")
        .arg(checked.calls)
        .arg(checked.actions);
}

// ------------------------------------------------------------------ into a database file

const char kArchiveSchema[] = "archive";

QSqlDatabase openFile(const QString &connectionName, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DbError(
            QStringLiteral("Cannot open '%1': %2").arg(path, SqlExec::engineText(db.lastError())));
    SqliteFunctions::registerOn(SqliteEngine::handleOf(db));
    return db;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
        sa.st_ino == sb.st_ino;
}

// Attaches the archive to a connection on the live file, refusing anything but a writable
// call-logging database of the live one's layout.
void attachArchive(const QSqlDatabase &db, const QString &into, int liveVersion)
{
    const QString notOurs =
        QStringLiteral("The file '%1' is not a Vellomar database; it is left as it is.").arg(into);
    QStringList tables{
        SqlDialect::quoteString(QString::fromLatin1(SqliteSchema::kSavedQueryTable))};
    for (const auto &t : SchemaCatalog::tables())
        tables << SqlDialect::quoteString(QString::fromLatin1(t.name));
    qint64 found = 0;
    try {
        SqlExec::run(db,
                     QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kArchiveSchema)),
                     {QFileInfo(into).absoluteFilePath()});
        found = countOf(db,
                        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = "
                                       "'table' AND name IN (%2)")
                            .arg(QLatin1String(kArchiveSchema), tables.join(QStringLiteral(", "))));
    } catch (const DbError &e) {
        if (e.message().contains(QLatin1String("not a database")))
            throw DbError(notOurs + QStringLiteral(" (") + e.message() + u')',
                          DbError::Kind::NotFound);
        throw DbError(QStringLiteral("Cannot open the archive '%1': %2").arg(into, e.message()));
    }
    if (found != tables.size())
        throw DbError(notOurs, DbError::Kind::NotFound);
    const qint64 stored =
        countOf(db, QStringLiteral("PRAGMA %1.user_version").arg(QLatin1String(kArchiveSchema)));
    const int version =
        stored > 0 ? int(stored) : 1; // a file made before layouts were written down
    requireSameLayout(into, version, liveVersion);
    if (sqlite3_db_readonly(SqliteEngine::handleOf(db), kArchiveSchema) != 0)
        throw DbError(QStringLiteral("The archive '%1' cannot be written (it is read-only, or on "
                                     "read-only media); nothing was changed.")
                          .arg(into),
                      DbError::Kind::ReadOnly);
}

// The engine's own checks of the archive as written: its pages and indexes, and every reference
// between its rows.
void requireSoundFile(const QSqlDatabase &db, const QString &into)
{
    QStringList problems;
    {
        QSqlQuery pages =
            run(db, QStringLiteral("PRAGMA %1.integrity_check").arg(QLatin1String(kArchiveSchema)));
        while (pages.next())
            if (const QString line = pages.value(0).toString(); line != QLatin1String("ok"))
                problems << line;
    }
    {
        QSqlQuery references = run(
            db, QStringLiteral("PRAGMA %1.foreign_key_check").arg(QLatin1String(kArchiveSchema)));
        while (references.next() && problems.size() < 20)
            problems << QStringLiteral("the row %1 of %2 refers to a row of %3 that is not there")
                            .arg(references.value(1).toString(), references.value(0).toString(),
                                 references.value(2).toString());
    }
    if (!problems.isEmpty())
        throw DbError(
            QStringLiteral("The archive '%1' would not be sound; nothing was changed:\n%2")
                .arg(into, problems.join(u'\n')));
}

// How many of the moving rows of a table (the calls, or their actions) the archive holds exactly
// as the live database does; refuses unless it is all of them and no others.
qint64 alikeInFile(const QSqlDatabase &db, const Table &table, const char *what)
{
    const QString live = QStringLiteral("main.") + nameOf(SqlTarget::SQLite, table.name);
    const QString archived =
        QLatin1String(kArchiveSchema) + u'.' + nameOf(SqlTarget::SQLite, table.name);
    const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE %2");
    const qint64 inLive = countOf(db, count.arg(live, QLatin1String(kMovingCalls)));
    const qint64 inArchive = countOf(db, count.arg(archived, QLatin1String(kMovingCalls)));
    QStringList same;
    for (const auto &c : table.columns)
        same
            << QStringLiteral("a.%1 IS m.%1 COLLATE BINARY").arg(nameOf(SqlTarget::SQLite, c.name));
    const qint64 alike = countOf(
        db,
        QStringLiteral(
            "SELECT count(*) FROM %1 AS a INNER JOIN %2 AS m ON m.%3 = a.%3 WHERE a.%4 AND %5")
            .arg(archived, live, keyOf(table), QLatin1String(kMovingCalls),
                 same.join(QStringLiteral(" AND "))));
    if (alike != inLive || inArchive != inLive)
        throw notAlike(what, inLive, alike);
    return alike;
}

Moved moveIntoFile(Engine &live, const QDate &before, const QString &into, const Tell &tell)
{
    const QString livePath = live.connectionInfo().dataSource;
    if (sameFile(livePath, into))
        throw DbError(QStringLiteral("'%1' is the live database itself; calls are archived into "
                                     "another file.")
                          .arg(into),
                      DbError::Kind::Usage);
    std::optional<SqlExec::MadeFile> made;
    if (!QFileInfo::exists(into)) {
        try {
            SqliteEngine::createEmptyDatabase(into);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("Cannot make the archive '%1': %2").arg(into, e.message()),
                          e.kind());
        }
        made.emplace(into);
    } else if (!QFileInfo(into).isFile()) {
        throw DbError(QStringLiteral("'%1' is not a file.").arg(into), DbError::Kind::Usage);
    }

    // One connection holds the live file's writes still from before the copy until the moved
    // calls are deleted, so that what is deleted is what was copied; another reads it for the
    // copy, and is gone before the deletion, which may need the file to itself.
    OwnConnection holder("archive-hold",
                         [&](const QString &name) { return openFile(name, livePath); });
    run(holder.db(), QStringLiteral("PRAGMA foreign_keys=ON"));
    Checked checked;
    Moved moved;
    std::optional<Transaction> holding;
    {
        OwnConnection reader("archive-copy",
                             [&](const QString &name) { return openFile(name, livePath); });
        attachArchive(reader.db(), into, live.schemaVersion());
        try {
            holding.emplace(holder.db(), QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1 (another workstation is writing to the live database; "
                                         "try again in a moment). Nothing was changed.")
                              .arg(e.message()));
        }
        Transaction writing(reader.db(), QStringLiteral("BEGIN"));
        tell(copyingNote(before, into));
        run(reader.db(),
            QStringLiteral("CREATE TEMP TABLE moving_call (CallID integer PRIMARY KEY)"));
        run(reader.db(),
            QStringLiteral("INSERT INTO moving_call SELECT CallID FROM main.tblCall WHERE %1")
                .arg(closedBefore(SqlTarget::SQLite, before, QStringLiteral("main."))));
        moved = writeArchive(reader.db(), SqlTarget::SQLite, QLatin1String(kArchiveSchema) + u'.',
                             [](const Table &t) {
                                 return Source{QStringLiteral("main.") +
                                                   nameOf(SqlTarget::SQLite, t.name),
                                               neededRows(t, QStringLiteral("main."))};
                             });
        tell(QStringLiteral("Checking the archive"));
        requireSoundFile(reader.db(), into);
        checked.calls = alikeInFile(reader.db(), tableNamed("tblCall"), "calls");
        checked.actions = alikeInFile(reader.db(), tableNamed("tblAction"), "actions");
        writing.commit();
        if (made)
            made->keep();
    }
    tell(deletingNote(checked));
    moved = deleteMoved(holder.db(), closedBefore(SqlTarget::SQLite, before), checked, moved);
    holding->commit();
    holding.reset();
    return moved;
}

// ------------------------------------------------------------------ into a server database

// A connection to another database of the live one's server, as the live session's user, with
// the live session's options.
QSqlDatabase openServerDatabase(const Engine &live, const QString &connectionName,
                                const QString &database)
{
    const QSqlDatabase session = live.database();
    PgConnection::Settings settings = PgConnection::parse(session.connectOptions());
    PgConnection::setValue(settings, "dbname", database);
    return PgConnection::open(connectionName, settings, session.userName(), session.password());
}

// Refuses, before anything is written, an archive database that is not a call-logging database
// of the live one's layout, or one whose tables this user may not fill.
void requireArchiveDatabase(const QSqlDatabase &db, const QString &into, int liveVersion)
{
    QStringList tables;
    for (const auto &t : SchemaCatalog::tables())
        tables << SqlDialect::quoteString(QString::fromLatin1(t.name).toLower());
    const qint64 found = countOf(
        db,
        QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                       "c.relnamespace WHERE n.nspname = current_schema() AND c.relname IN (%1)")
            .arg(tables.join(QStringLiteral(", "))));
    if (found != tables.size())
        throw DbError(
            QStringLiteral("The database '%1' is not a Vellomar database; it is left as it is.")
                .arg(into),
            DbError::Kind::NotFound);
    const int version = PostgresSchema::storedVersion(db);
    requireSameLayout(into, version, liveVersion);
    QSqlQuery refused =
        run(db,
            QStringLiteral(
                "SELECT string_agg(t, ', ') FROM unnest(ARRAY[%1]) AS t WHERE NOT "
                "(has_table_privilege(t, 'SELECT') AND has_table_privilege(t, 'INSERT') "
                "AND (t NOT IN ('tblcall', 'tblaction') OR has_table_privilege(t, 'DELETE')))")
                .arg(tables.join(QStringLiteral(", "))));
    if (refused.next() && !refused.value(0).isNull())
        throw DbError(
            QStringLiteral("You may not fill the tables %1 of the database '%2': an archive "
                           "is made by 'vellomar-admin create' with the live database's "
                           "--role-prefix. Nothing was changed.")
                .arg(refused.value(0).toString(), into),
            DbError::Kind::Permission);
}

QString stageOf(const Table &table)
{
    return QStringLiteral("stage_") + QString::fromLatin1(table.name).toLower();
}

DbError copyError(const PGresult *result, pg_conn *conn)
{
    QString text =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return DbError(text,
                   state && qstrcmp(state, "42501") == 0 ? DbError::Kind::Permission
                                                         : DbError::Kind::General);
}

// Reads a connection's results until there are none; whether the last of them was a success.
bool drained(pg_conn *conn, std::optional<DbError> *failure = nullptr)
{
    bool ok = true;
    while (PGresult *r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (failure && !*failure)
                *failure = copyError(r, conn);
        }
        PQclear(r);
    }
    return ok;
}

// One COPY under way on a server connection; one cut short is ended (and its rows let go)
// whatever happens, so that the connection serves the next statement or its rollback.
class Copy
{
public:
    Copy(const QSqlDatabase &db, const QString &sql, ExecStatusType expected)
        : m_conn(PgConnection::handleOf(db)), m_out(expected == PGRES_COPY_OUT)
    {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        if (PQresultStatus(r) != expected) {
            const DbError error = copyError(r, m_conn);
            PQclear(r);
            drained(m_conn);
            throw error;
        }
        PQclear(r);
        m_open = true;
    }
    ~Copy()
    {
        if (!m_open)
            return;
        if (m_out) {
            if (PGcancel *cancel = PQgetCancel(m_conn)) {
                char why[256];
                PQcancel(cancel, why, sizeof why);
                PQfreeCancel(cancel);
            }
            char *row = nullptr;
            while (PQgetCopyData(m_conn, &row, 0) > 0)
                PQfreemem(row);
        } else {
            PQputCopyEnd(m_conn, "the archive run was cut short");
        }
        drained(m_conn);
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    pg_conn *conn() const { return m_conn; }
    void finish()
    {
        m_open = false;
        std::optional<DbError> failure;
        if (!m_out && PQputCopyEnd(m_conn, nullptr) != 1)
            failure = copyError(nullptr, m_conn);
        if (!drained(m_conn, &failure) || failure)
            throw failure.value_or(copyError(nullptr, m_conn));
    }

private:
    pg_conn *m_conn;
    bool m_out;
    bool m_open = false;
};

// Streams the needed rows of one live table into a staging table of the archive, in the
// server's own text form: nothing is held but the row in hand.
void stage(const QSqlDatabase &live, const QSqlDatabase &archive, const Table &table)
{
    const SqlTarget pg = SqlTarget::PostgreSQL;
    run(archive,
        QStringLiteral("CREATE TEMP TABLE %1 (LIKE %2)")
            .arg(stageOf(table), nameOf(pg, table.name)));
    Copy into(archive,
              QStringLiteral("COPY %1 (%2) FROM STDIN").arg(stageOf(table), columnsOf(pg, table)),
              PGRES_COPY_IN);
    Copy from(live,
              QStringLiteral("COPY (SELECT %1 FROM %2 WHERE %3) TO STDOUT")
                  .arg(columnsOf(pg, table), nameOf(pg, table.name), neededRows(table, QString())),
              PGRES_COPY_OUT);
    for (;;) {
        char *row = nullptr;
        const int size = PQgetCopyData(from.conn(), &row, 0);
        if (size == -1)
            break;
        if (size < 0)
            throw copyError(nullptr, from.conn());
        const int sent = PQputCopyData(into.conn(), row, size);
        PQfreemem(row);
        if (sent != 1)
            throw copyError(nullptr, into.conn());
    }
    from.finish();
    into.finish();
}

// The archive's auto-numbers go on past the rows copied, where the user may move them (the
// archive is only read; it would matter only to rows added to it by hand).
void advanceAutoNumbers(const QSqlDatabase &db)
{
    for (const auto &t : SchemaCatalog::tables())
        for (const auto &c : t.columns)
            if (c.type == SchemaCatalog::ColumnType::AutoNumber)
                run(db,
                    QStringLiteral(
                        "SELECT setval(seq, top) FROM (SELECT pg_get_serial_sequence('%1', "
                        "'%2') AS seq, (SELECT max(%3) FROM %4) AS top) AS s WHERE top > "
                        "coalesce(pg_sequence_last_value(CAST(seq AS regclass)), 0) AND "
                        "has_sequence_privilege(seq, 'UPDATE')")
                        .arg(QString::fromLatin1(t.name).toLower(),
                             QString::fromLatin1(c.name).toLower(),
                             nameOf(SqlTarget::PostgreSQL, c.name),
                             nameOf(SqlTarget::PostgreSQL, t.name)));
}

// The number of rows of a table that a condition chooses and a sum of digests of their values,
// which two databases agree on when they hold those rows alike.
QString countAndDigest(const QSqlDatabase &db, const Table &table, const QString &condition)
{
    QSqlQuery q = run(
        db,
        QStringLiteral("SELECT count(*), coalesce(sum(CAST(CAST('x' || substr(md5(CAST(ROW(%1) AS "
                       "text)), 1, 15) AS bit(60)) AS bigint)), 0) FROM %2 AS t WHERE %3")
            .arg(columnsOf(SqlTarget::PostgreSQL, table, QStringLiteral("t.")),
                 nameOf(SqlTarget::PostgreSQL, table.name), condition));
    return q.next() ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
}

qint64 alikeOnServer(const QSqlDatabase &live, const QSqlDatabase &archive, const Table &table,
                     const char *what)
{
    const QString inLive = countAndDigest(live, table, QLatin1String(kMovingCalls));
    const QString inArchive = countAndDigest(
        archive, table,
        QStringLiteral("t.CallID IN (SELECT CallID FROM %1)").arg(stageOf(tableNamed("tblCall"))));
    const qint64 rows = inLive.section(u'/', 0, 0).toLongLong();
    if (inLive != inArchive)
        throw notAlike(what, rows, inArchive.section(u'/', 0, 0).toLongLong());
    return rows;
}

Moved moveIntoServerDatabase(Engine &live, const QDate &before, const QString &into,
                             const Tell &tell)
{
    QSqlQuery current = live.run(QStringLiteral("SELECT current_database()"));
    const QString liveDatabase = current.next() ? current.value(0).toString() : QString();
    current.finish();
    if (into == liveDatabase)
        throw DbError(QStringLiteral("'%1' is the live database itself; calls are archived into "
                                     "another database.")
                          .arg(into),
                      DbError::Kind::Usage);
    const auto connectTo = [&](const QString &database) {
        return [&live, database](const QString &name) {
            return openServerDatabase(live, name, database);
        };
    };
    std::optional<OwnConnection> archive;
    try {
        archive.emplace("archive-write", connectTo(into));
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::NotFound)
            throw;
        throw DbError(
            QStringLiteral("There is no database '%1' on the server: make the archive with "
                           "'vellomar-admin create' and the live database's --role-prefix "
                           "first. Nothing was changed.")
                .arg(into),
            DbError::Kind::NotFound);
    }
    requireArchiveDatabase(archive->db(), into, live.schemaVersion());

    // The live calls and actions take no writes from before the copy until they are deleted, so
    // that what is deleted is what was copied; the copy reads one snapshot of every table.
    OwnConnection reader("archive-read", connectTo(liveDatabase));
    Transaction holding(reader.db(), QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    run(reader.db(), QStringLiteral("LOCK TABLE tblCall, tblAction IN EXCLUSIVE MODE"));
    run(reader.db(), QStringLiteral("CREATE TEMP TABLE moving_call (CallID integer PRIMARY KEY)"));
    run(reader.db(),
        QStringLiteral("INSERT INTO moving_call SELECT CallID FROM tblCall WHERE %1")
            .arg(closedBefore(SqlTarget::PostgreSQL, before)));
    run(reader.db(), QStringLiteral("ANALYZE moving_call"));
    Checked checked;
    Moved moved;
    {
        Transaction writing(archive->db(), QStringLiteral("BEGIN"));
        tell(copyingNote(before, into));
        for (const auto &t : SchemaCatalog::tables())
            stage(reader.db(), archive->db(), t);
        moved = writeArchive(archive->db(), SqlTarget::PostgreSQL, QString(), [](const Table &t) {
            return Source{stageOf(t), QStringLiteral("1 = 1")};
        });
        advanceAutoNumbers(archive->db());
        tell(QStringLiteral("Checking the archive"));
        checked.calls = alikeOnServer(reader.db(), archive->db(), tableNamed("tblCall"), "calls");
        checked.actions =
            alikeOnServer(reader.db(), archive->db(), tableNamed("tblAction"), "actions");
        writing.commit();
    }
    archive.reset();
    tell(deletingNote(checked));
    moved = deleteMoved(reader.db(), QLatin1String(kMovingCalls), checked, moved);
    holding.commit();
    return moved;
}

// ------------------------------------------------------------------ both

void requireArchivist(Engine &live)
{
    if (!live.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."), DbError::Kind::Usage);
    if (live.isReadOnly())
        throw DbError(
            QStringLiteral("Calls are archived from a database open for writing; this one "
                           "is open read-only."),
            DbError::Kind::ReadOnly);
    const Permissions::Access access =
        Permissions::accessForGroups(live.catalog().groupsOf(live.userName()));
    if (access != Permissions::Access::Admins)
        throw DbError(QStringLiteral("Only members of CallAdmins may archive calls ('%1' is %2).")
                          .arg(live.userName(), Permissions::describe(access)),
                      DbError::Kind::Permission);
}

} // namespace

Moved moveResolvedBefore(Engine &live, const QDate &before, const QString &into,
                         const std::function<void(const QString &)> &progress)
{
    if (!before.isValid())
        throw DbError(QStringLiteral("Calls are archived by a valid date."), DbError::Kind::Usage);
    if (into.trimmed().isEmpty())
        throw DbError(QStringLiteral("No archive was named."), DbError::Kind::Usage);
    requireArchivist(live);
    const Tell tell = [&](const QString &step) {
        if (progress)
            progress(step);
    };
    if (live.target() == SqlTarget::SQLite)
        return moveIntoFile(live, before, into, tell);
    return moveIntoServerDatabase(live, before, into, tell);
}

QString describe(const Moved &moved, const QString &into)
{
    const auto count = [](qint64 n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    return QStringLiteral("Moved %1 and %2 into %3; copied %4, %5, %6 and %7 they need that it "
                          "lacked.")
        .arg(count(moved.calls, "call", "calls"), count(moved.actions, "action", "actions"), into,
             count(moved.organisations, "organisation", "organisations"),
             count(moved.people, "person", "people"), count(moved.values, "value", "values"),
             count(moved.otherRows, "other row", "other rows"));
}

} // namespace CallArchive
