/*
 * The embedded SQLite engine behind Engine: it creates new database files with their workgroup,
 * opens an existing file for a user checked against the workgroup, and works on the open
 * connection. doOpen is the way in. It logs the user in, opens the file through Qt's QSQLITE
 * driver, registers the program's functions, checks the file's tables and schema version, and sets
 * the journal mode for shared use. Only then does it turn on defensive mode and the authorize
 * callback, which judges every later statement against m_access. authorize stores the reason for
 * each refusal in m_lastRefusal, which describeError adds to the engine's message. beforeStatement
 * and applyStatementTimeout set m_deadline, which pastDeadline checks while a statement runs.
 */
#include "SqliteEngine.h"

#include "CallSearchIndex.h"
#include "FileSharing.h"
#include "SeedData.h"
#include "SqlDialect.h"
#include "SchemaVersion.h"
#include "SqlExec.h"
#include "SqlJoinOrder.h"
#include "SqliteSchema.h"
#include "SqliteFunctions.h"

#include <QFile>
#include <functional>
#include <QFileInfo>
#include <QUrl>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <sqlite3.h>

namespace {

// The saved queries' table, and one of the five tables doOpen requires in a file.
const char *const kSavedQueryTable = SqliteSchema::kSavedQueryTable;

} // namespace

SqliteEngine::SqliteEngine() = default;

SqliteEngine::~SqliteEngine() { close(); }

// Qt gives the driver's native handle as a QVariant that holds a sqlite3 pointer; data() points at
// that stored pointer, so it is read through a pointer to a pointer. Returns nullptr when the
// connection is not a QSQLITE one or has no handle: doOpen then throws, and beforeStatement and
// applyStatementTimeout skip their work.
sqlite3 *SqliteEngine::handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

QStringList SqliteEngine::schemaStatements() { return SqliteSchema::statements(); }

namespace {

// Throws before anything is created, so the creation paths never open or overwrite a file that is
// already there.
void refuseExisting(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The file '%1' already exists; it is left as it is.").arg(path));
}

// A new database file, owner's and group's only, filled by `fill` in one transaction; on
// failure nothing of it is left.
void createFile(const QString &path, const std::function<void(const QSqlDatabase &)> &fill)
{
    // keep() is reached only after the transaction committed and the inner block closed the
    // connection; a throw at any step before that leaves it unreached.
    SqlExec::MadeFile made(path);
    // The engine gives the files beside it the same permissions.
    SqlExec::createPrivateFile(path);
    {
        const SqlExec::OwnConnection connection(QStringLiteral("create"), [&](const QString &name) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            if (!db.open())
                throw DbError(SqlExec::engineText(db.lastError()));
            return db;
        });
        const QSqlDatabase &db = connection.db();
        // Registered before fill runs, so the schema and seed statements see the same collation,
        // LIKE and tokenizer that doOpen registers on every opened connection.
        SqliteFunctions::registerOn(SqliteEngine::handleOf(db));
        // The journal mode comes from the file system the path is on, the same choice shareFrom
        // makes when the file is later opened shared. It is set before BEGIN because SQLite cannot
        // switch into or out of WAL inside a transaction.
        SqlExec::run(db, QStringLiteral("PRAGMA journal_mode=%1")
                             .arg(FileSharing::journalModeFor(
                                 FileSharing::placeOf(FileSharing::fileSystemTypeOf(path)))));
        SqlExec::run(db, QStringLiteral("PRAGMA foreign_keys=ON"));
        // Every schema statement and seed row goes into this one transaction, which is committed
        // only after fill returns.
        SqlExec::Transaction transaction(db, QStringLiteral("BEGIN"));
        fill(db);
        transaction.commit();
    }
    made.keep();
}

void insertSeedRows(const QSqlDatabase &db)
{
    // Used only for toEngine, so seed values are converted as any statement's values are (a yes/no
    // becomes 1 or 0); it is never opened.
    SqliteEngine converter;
    for (const auto &t : SeedData::rows()) {
        QStringList cols, marks;
        for (const QString &c : t.columns) {
            cols << SqlDialect::quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        // One statement text per table, with one placeholder per column: three columns give VALUES
        // (?,?,?). Each row is then bound in column order.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(SqlDialect::quoteIdentifier(t.table), cols.join(u','), marks.join(u','));
        for (const QVariantList &row : t.rows) {
            QVariantList values;
            for (const QVariant &v : row)
                values << converter.toEngine(v);
            SqlExec::run(db, sql, values);
        }
    }
}

} // namespace

void SqliteEngine::createDatabase(const QString &databasePath, const QString &workgroupPath,
                                  const QString &adminName, const QString &adminPassword)
{
    for (const QString &p : {databasePath, workgroupPath})
        refuseExisting(p);
    // Compared as absolute paths, so "a.vdb" and "./a.vdb" count as the same file. Both files are
    // still absent at this point, having passed refuseExisting.
    if (QFileInfo(databasePath).absoluteFilePath() == QFileInfo(workgroupPath).absoluteFilePath())
        throw DbError(QStringLiteral("The database and the workgroup must be two different files."),
                      DbError::Kind::Usage);

    // The workgroup is made first. If the database cannot be made, the catch removes the workgroup
    // file and rethrows, so neither file is left behind.
    Workgroup::create(workgroupPath, adminName, adminPassword);
    try {
        createFile(databasePath, [](const QSqlDatabase &db) {
            SqliteSchema::build(db);
            insertSeedRows(db);
        });
    } catch (...) {
        QFile::remove(workgroupPath);
        throw;
    }
}

// Schema only: no workgroup and no seed rows.
void SqliteEngine::createEmptyDatabase(const QString &path)
{
    refuseExisting(path);
    createFile(path, [](const QSqlDatabase &db) { SqliteSchema::build(db); });
}

void SqliteEngine::doOpen(const ConnectionInfo &info, const QString &user, const QString &password,
                          Mode mode)
{
    const QString path = info.dataSource;
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find the database file '%1'.").arg(path),
                      DbError::Kind::NotFound);
    if (info.systemDb.isEmpty())
        throw DbError(QStringLiteral("The connection names no workgroup file."), DbError::Kind::NotFound);

    // The workgroup checks the user and password before any connection is added. A failed login
    // therefore leaves nothing for the catch below to remove.
    auto workgroup = std::make_unique<Workgroup>(info.systemDb, user, password);
    const Permissions::Access access = Permissions::accessForGroups(workgroup->loggedInUserGroups());

    const QString name = connectionName();
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Waits up to five seconds on another workstation's lock before reporting "database is
        // locked". Every mode except ReadWriteShared opens read-only.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        if (mode != Mode::ReadWriteShared)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        // A -wal file that does not exist also has size 0, so an archive with no log at all takes
        // the immutable path.
        if (mode == Mode::Archive && QFileInfo(path + QStringLiteral("-wal")).size() == 0) {
            // An old copy nobody writes: read as it stands, without locks or the files beside
            // it that a shared read needs (a copy of a database in WAL mode could not be read
            // at all from read-only media). A copy that came with a log of its own is read with
            // it, as a shared read.
            QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
            // immutable=1 tells SQLite the file cannot change, so it takes no locks and opens no
            // -wal or -shm file.
            uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
            db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        }
        db.setConnectOptions(options);
        if (!db.open())
            throw DbError(QStringLiteral("Cannot open '%1': %2").arg(path, SqlExec::engineText(db.lastError())));
        sqlite3 *handle = handleOf(db);
        if (!handle)
            throw DbError(QStringLiteral("The SQLite driver gave no connection handle."));
        SqliteFunctions::registerOn(handle);
        auto pragma = [&](const QString &sql) {
            try {
                return SqlExec::run(db, sql);
            } catch (const DbError &e) {
                throw DbError(QStringLiteral("Cannot open '%1': %2").arg(path, e.message()));
            }
        };
        pragma(QStringLiteral("PRAGMA foreign_keys=ON"));
        // The five tables are counted by name. Another SQLite file, or one that lacks any of them,
        // gives fewer than 5.
        QSqlQuery check = pragma(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('tblCall', 'tblAction', 'tblOrganization', 'tblPerson', '%1')").arg(QLatin1String(kSavedQueryTable)));
        if (!check.next() || check.value(0).toInt() != 5)
            throw DbError(QStringLiteral("The file '%1' is not a Vellomar database.").arg(path));
        check.finish();
        QSqlQuery layout = pragma(QStringLiteral("PRAGMA user_version"));
        // A user_version of 0 (never set), or no row at all, counts as layout 1.
        const int version = layout.next() && layout.value(0).toInt() > 0 ? layout.value(0).toInt() : 1;
        layout.finish();
        SchemaVersion::requireUsable(version, SqliteSchema::kOldestWritable, mode, path);
        setSchemaVersion(version);
        // Only a shared read-write open negotiates the journal mode; read-only and archive opens
        // keep the mode the file has.
        if (mode == Mode::ReadWriteShared)
            shareFrom(db, path);
        // The engine's own tables (the search index's) take no statements but the engine's.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_set_authorizer(handle, &SqliteEngine::authorize, this);
    } catch (...) {
        // Any failure after addDatabase removes the named connection, so a later open can add it
        // again.
        SqlExec::removeConnection(name);
        throw;
    }
    // The members change only after the open succeeded, so a failed open leaves the user and
    // access as they were.
    m_workgroup = std::move(workgroup);
    m_access = access;
    setUserName(m_workgroup->userName());
}

void SqliteEngine::shareFrom(const QSqlDatabase &db, const QString &path)
{
    const QByteArray fileSystem = FileSharing::fileSystemTypeOf(path);
    const FileSharing::Place place = FileSharing::placeOf(fileSystem);
    const QString wanted = FileSharing::journalModeFor(place);
    QString kept;
    try {
        QSqlQuery mode = SqlExec::run(db, QStringLiteral("PRAGMA journal_mode=%1").arg(wanted));
        kept = mode.next() ? mode.value(0).toString() : QString();
    } catch (const DbError &) {
        // Another connection holds the file in the other mode, which cannot change under it.
    }
    // Compared without case, because the engine answers in lower case. A match on a network share
    // still carries a note for the user.
    if (kept.compare(wanted, Qt::CaseInsensitive) == 0) {
        if (place == FileSharing::Place::NetworkShare)
            setOpeningNote(FileSharing::networkShareNote(fileSystem));
        return;
    }
    // A mismatch is reported by place. On a network share, a local holder uses a write-ahead log;
    // on a local disk, the other holders reach the file over a share with a rollback journal.
    if (place == FileSharing::Place::NetworkShare)
        throw DbError(QStringLiteral("Cannot open '%1': it is on a network share (%2), and a "
                                     "workstation on the computer that holds the file has it open "
                                     "with a write-ahead log, which cannot be shared over a network. "
                                     "Open it from there, or close the program there first.")
                          .arg(path, QString::fromLatin1(fileSystem)));
    throw DbError(QStringLiteral("Cannot open '%1': workstations have it open over a network share "
                                 "with a rollback journal. Open it through the share as they do, "
                                 "or close the program there first.")
                      .arg(path));
}

void SqliteEngine::backupTo(const QString &file)
{
    if (QFileInfo::exists(file))
        throw DbError(QStringLiteral("The file '%1' already exists; it is left as it is.").arg(file),
                      DbError::Kind::Usage);
    // The copy is built as file.partial and renamed only when whole, so a failed backup never
    // leaves a file under the requested name. A leftover .partial blocks the next attempt rather
    // than being overwritten.
    const QString partial = file + QStringLiteral(".partial");
    if (QFileInfo::exists(partial))
        throw DbError(QStringLiteral("The file '%1' is in the way (an earlier backup that did not "
                                     "finish?); remove it first.")
                          .arg(partial),
                      DbError::Kind::Usage);
    sqlite3 *source = handleOf(database());
    // Created empty, with private permissions, before SQLite opens it. That is why open_v2 below
    // passes no SQLITE_OPEN_CREATE.
    SqlExec::createPrivateFile(partial);
    sqlite3 *copy = nullptr;
    // Closes the copy if it is open, removes the partial file and returns the error for the caller
    // to throw, so every failed exit from here on leaves no partial file behind.
    const auto fail = [&](const QString &why) {
        if (copy)
            sqlite3_close(copy);
        QFile::remove(partial);
        return DbError(QStringLiteral("The backup to '%1' failed: %2").arg(file, why));
    };
    if (sqlite3_open_v2(QFile::encodeName(partial).constData(), &copy,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    // Registered on the copy as on every other connection this engine opens.
    SqliteFunctions::registerOn(copy);
    // One step copies every page from one snapshot of the file, and is done only when the copy
    // is whole and written to disk: with a write-ahead log the other workstations keep writing
    // meanwhile.
    sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup)
        throw fail(QString::fromUtf8(sqlite3_errmsg(copy)));
    // -1 asks for all remaining pages in one step. The result is checked only after finish, which
    // releases the backup object in every case.
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw fail(QString::fromUtf8(sqlite3_errstr(stepped)));
    if (sqlite3_close(copy) != SQLITE_OK) {
        // Cleared before fail, so that fail does not try to close the copy a second time.
        copy = nullptr;
        throw fail(QStringLiteral("the copy could not be closed"));
    }
    copy = nullptr;
    // Reached only with the copy closed; a failed rename removes the partial file through fail.
    if (!QFile::rename(partial, file))
        throw fail(QStringLiteral("the finished copy '%1' could not take its name").arg(partial));
}

// Produces, for example, "Only members of CallAdmins may compact the database (...)", naming the
// user and describing their access.
void SqliteEngine::requireCallAdmins(const char *toDo) const
{
    if (m_access != Permissions::Access::Admins)
        throw DbError(QStringLiteral("Only members of CallAdmins may %1 the database ('%2' is %3).")
                          .arg(QLatin1String(toDo), userName(), Permissions::describe(m_access)),
                      DbError::Kind::Permission);
}

std::pair<qint64, qint64> SqliteEngine::compact()
{
    requireCallAdmins("compact");
    const QString path = connectionInfo().dataSource;
    const qint64 before = QFileInfo(path).size();
    QSqlDatabase db = database();
    sqlite3 *handle = handleOf(db);
    // The rewrite works through a database of its own, which the users' rules do not let in.
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    // Puts the authorizer back when compact returns or throws, so a failed VACUUM never leaves the
    // connection without its access checks.
    struct Reauthorize
    {
        sqlite3 *handle;
        SqliteEngine *engine;
        ~Reauthorize() { sqlite3_set_authorizer(handle, &SqliteEngine::authorize, engine); }
    } reauthorize{handle, this};
    run(QStringLiteral("VACUUM")).finish();
    // With a write-ahead log, VACUUM's pages first land in the -wal file. A truncating checkpoint
    // moves them into the database and empties the log, so the size read next shows the rewrite.
    if (mode() == Mode::ReadWriteShared)
        run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).finish();
    // Sizes of the main file only, for example {120000000, 80000000} when a fifth of a third was
    // freed.
    return {before, QFileInfo(path).size()};
}

void SqliteEngine::doClose()
{
    const QString name = connectionName();
    {
        // database(name, false) looks up the connection without opening it. The authorizer is
        // removed before the connection goes, since it holds a pointer to this object.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            if (sqlite3 *h = handleOf(db))
                sqlite3_set_authorizer(h, nullptr, nullptr);
    }
    SqlExec::removeConnection(name);
    m_workgroup.reset();
    // Access falls back to ReadOnly, its value before any open.
    m_access = Permissions::Access::ReadOnly;
}

// The workgroup serves as the catalog; it is set only between a successful doOpen and doClose.
Catalog &SqliteEngine::doCatalog() { return *m_workgroup; }

QString SqliteEngine::doSavedQuerySql(const QString &name)
{
    // The name is bound as a parameter; only the constant table name is put into the text.
    QSqlQuery q = run(QStringLiteral("SELECT SqlText FROM %1 WHERE QueryName = :name")
                          .arg(SqlDialect::quoteIdentifier(QLatin1String(kSavedQueryTable))),
                      {{QStringLiteral("name"), name}});
    if (!q.next())
        throw DbError(QStringLiteral("The saved query '%1' does not exist in the database.").arg(name),
                      DbError::Kind::NotFound);
    return q.value(0).toString();
}

// The first matching message decides, in this order. "not authorized" also gets the reason
// authorize stored, for example "...: the user 'x' (...) may not change the table 'tblCall'".
DbError SqliteEngine::describeError(const QSqlError &error) const
{
    const QString text = SqlExec::engineText(error);
    if (text.contains(QLatin1String("not authorized")) && !m_lastRefusal.isEmpty())
        return DbError(text + QStringLiteral(": ") + m_lastRefusal, DbError::Kind::Permission);
    if (text.contains(QLatin1String("readonly database")))
        return DbError(text + QStringLiteral(" (the database is open read-only)"), DbError::Kind::ReadOnly);
    // "interrupted" counts as a timeout only while a limit is set; otherwise it falls through to
    // the general error.
    if (statementTimeout() > 0 && text.contains(QLatin1String("interrupted")))
        return timedOut(text);
    if (text.contains(QLatin1String("disk I/O error")))
        return DbError(text + QStringLiteral(" (the database file could not be written: it may have "
                                             "been made read-only, or its disk is full or gone)"));
    if (text.contains(QLatin1String("database is locked")))
        return DbError(text + QStringLiteral(" (another workstation is writing to it; try again in "
                                             "a moment)"));
    if (text.contains(QLatin1String("constraint failed")) || text.contains(QLatin1String("cannot be deleted")))
        return DbError(text, DbError::Kind::Constraint);
    return DbError(text);
}

void SqliteEngine::beforeStatement()
{
    // A file moved, replaced or deleted under an open connection still takes writes, into a
    // file nobody will open again: what was saved would be lost without a word.
    int moved = 0;
    // SQLITE_FCNTL_HAS_MOVED sets moved to nonzero when the file's path no longer leads to the
    // open file. A missing handle or a failed query skips the check.
    if (sqlite3 *handle = handleOf(database());
        handle && sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved)
        throw DbError(QStringLiteral("The database file '%1' is no longer where it was opened (it was "
                                     "moved, replaced or deleted): nothing can be read from it or "
                                     "saved to it. Put it back and try again.")
                          .arg(connectionInfo().dataSource));
    // Each statement starts its own countdown: with a limit of 30, the deadline is 30 s from now,
    // whatever earlier statements took.
    if (const int limit = statementTimeout(); limit > 0)
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
}

void SqliteEngine::applyStatementTimeout(int seconds)
{
    // The engine asks every few thousand steps of its program; a statement past its deadline
    // is interrupted, and rolled back as any failed statement is.
    sqlite3 *handle = handleOf(database());
    if (!handle)
        return;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A limit of zero or less removes the handler, so no statement is timed.
    sqlite3_progress_handler(handle, seconds > 0 ? 4000 : 0,
                             seconds > 0 ? &SqliteEngine::pastDeadline : nullptr, this);
}

// Returning nonzero makes SQLite interrupt the statement. It then fails with "interrupted", which
// describeError turns into a timeout.
int SqliteEngine::pastDeadline(void *self)
{
    return std::chrono::steady_clock::now() > static_cast<SqliteEngine *>(self)->m_deadline ? 1
                                                                                          : 0;
}

int SqliteEngine::authorize(void *selfPtr, int action, const char *a1, const char *a2,
                            const char *, const char *trigger)
{
    auto *self = static_cast<SqliteEngine *>(selfPtr);
    const bool admin = self->m_access == Permissions::Access::Admins;
    auto refuse = [&](const QString &why) {
        self->m_lastRefusal = why;
        return SQLITE_DENY;
    };
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(a1);
        if (Permissions::mayWrite(self->m_access, table))
            return SQLITE_OK;
        // Asked while the engine connects the search index for a statement; no statement of a
        // user changes the schema table (the design commands are refused below, and the
        // connection is defensive).
        if (table == QLatin1String("sqlite_master") && !trigger)
            return SQLITE_OK;
        // The search index changes with the rows it indexes, through their triggers, for
        // whoever may change one of those; the engine then writes the tables behind it, which
        // no statement of a user's reaches (the connection is defensive).
        const bool index = table.compare(QLatin1String(CallSearchIndex::kTable), Qt::CaseInsensitive) == 0;
        // The search index table written by a trigger, or a table whose name begins with the
        // index's name, passes when the user may write any one of the four indexed tables.
        if ((index && trigger) ||
            (!index && table.startsWith(QLatin1String(CallSearchIndex::kTable), Qt::CaseInsensitive)))
            for (const char *indexed : {"tblCall", "tblAction", "tblOrganization", "tblPerson"})
                if (Permissions::mayWrite(self->m_access, QLatin1String(indexed)))
                    return SQLITE_OK;
        return refuse(QStringLiteral("the user '%1' (%2) may not change the table '%3'")
                          .arg(self->userName(), Permissions::describe(self->m_access), table));
    }
    // Refused to everyone, members of CallAdmins included.
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return refuse(QStringLiteral("attaching other database files is not allowed"));
    case SQLITE_PRAGMA: {
        if (!a2 || admin)
            return SQLITE_OK;
        static const char *const readPragmas[] = {"table_info", "table_xinfo", "index_list",
                                                  "index_info", "index_xinfo", "foreign_key_list",
                                                  "foreign_key_check", "quick_check",
                                                  "integrity_check"};
        for (const char *p : readPragmas)
            if (sqlite3_stricmp(a1, p) == 0)
                return SQLITE_OK;
        return refuse(QStringLiteral("the user '%1' may not set PRAGMA %2")
                          .arg(self->userName(), QString::fromUtf8(a1)));
    }
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        // Design changes are for members of CallAdmins only.
        if (admin)
            return SQLITE_OK;
        return refuse(QStringLiteral("the user '%1' (%2) may not change the design of the database")
                          .arg(self->userName(), Permissions::describe(self->m_access)));
    default:
        return SQLITE_OK;
    }
}

QVariant SqliteEngine::toEngine(const QVariant &value) const
{
    // SQLite has no yes/no type: 1 and 0.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return Engine::toEngine(value);
}

std::vector<Engine::ColumnInfo> SqliteEngine::describeColumns(const QSqlQuery &executed) const
{
    std::vector<ColumnInfo> out = Engine::describeColumns(executed);
    const QSqlResult *result = executed.result();
    const QVariant h = result ? result->handle() : QVariant();
    // Only a statement from the QSQLITE driver gives a sqlite3_stmt*; for anything else the base
    // class's answer stands.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return out;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.data());
    if (!stmt)
        return out;
    using T = SchemaCatalog::ColumnType;
    // Limited to the smaller of the two counts, so out is never indexed past its end.
    const int n = std::min<int>(sqlite3_column_count(stmt), int(out.size()));
    for (int i = 0; i < n; ++i) {
        ColumnInfo &c = out[size_t(i)];
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        // A column read straight from a table takes its type from the schema catalog when the
        // catalog knows that column.
        if (table && origin) {
            c.table = QString::fromUtf8(table);
            c.column = QString::fromUtf8(origin);
            if (const auto col = SchemaCatalog::findColumn(c.table, c.column)) {
                c.type = col->type;
                c.size = col->size;
                c.typeKnown = true;
                continue;
            }
        }
        // Not one of our tables' columns: judge by the declared type, if any.
        const QString decl = QString::fromUtf8(sqlite3_column_decltype(stmt, i)).toUpper();
        if (decl.isEmpty())
            continue;
        c.typeKnown = true;
        // Tested in this order, so a declared type takes the first word it contains: DATETIME
        // gives DateTime, BIGINT gives Long and VARCHAR(50) gives Text. TEXT or BLOB, which
        // contain none of these words, give Memo.
        if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME")))
            c.type = T::DateTime;
        else if (decl.contains(QLatin1String("BOOL")))
            c.type = T::YesNo;
        else if (decl.contains(QLatin1String("INT")))
            c.type = T::Long;
        else if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("DOUB")) ||
                 decl.contains(QLatin1String("FLOA")))
            c.type = T::Double;
        else if (decl.contains(QLatin1String("CHAR")))
            c.type = T::Text;
        else
            c.type = T::Memo;
    }
    return out;
}

QString SqliteEngine::sameValueCondition(const QString &quotedColumn, const QString &param,
                                         bool isText) const
{
    // IS treats two NULLs as equal, where = does not. BINARY overrides the column's own collation,
    // so "smith" and "Smith" count as different values. For example ("\"Name\"", ":p", true) gives
    // "Name" IS :p COLLATE BINARY.
    return QStringLiteral("%1 IS %2%3").arg(quotedColumn, param,
                                            isText ? QStringLiteral(" COLLATE BINARY") : QString());
}

// A report ordered by organisation walks the organisations' index rather than sorting every
// row first once its range holds enough calls: the walk reads the whole file (about 5 s on a
// million calls, where sorting one month's 16,000 takes 0.5 s), the sort grows with the range
// (30 s for the million) and gives nothing until it ends.
QString SqliteEngine::streamingStatement(const QString &nativeSql, const QVariantMap &params)
{
    // A count of 16,000 keeps the sorting statement; 60,000 switches to the walk along the index.
    constexpr qint64 kWalkFromRows = 50000;
    const auto arms = SqlJoinOrder::orderedArms(nativeSql);
    // No ordered arms, or no statement to count them with: the statement runs as written.
    if (!arms || arms->firstTableRows.isEmpty())
        return nativeSql;
    // The counting statement takes the same parameters as the report itself.
    QSqlQuery count = run(arms->firstTableRows, params);
    const bool large = count.next() && count.value(0).toLongLong() > kWalkFromRows;
    count.finish();
    return large ? arms->statement : nativeSql;
}
