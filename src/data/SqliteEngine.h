#pragma once

#include "Engine.h"
#include "Permissions.h"
#include "Workgroup.h"

#include <chrono>
#include <memory>

struct sqlite3;

// The embedded engine: a database file (".vdb") shared by the workstations, opened read-write
// in WAL mode with a busy timeout and foreign keys on, or read-only for an archive; plus the
// workgroup file (".vwg") that checks the user and decides, through an authorizer on the
// connection, which tables the user may change.
class SqliteEngine final : public Engine
{
public:
    SqliteEngine();
    ~SqliteEngine() override;

    SqlTarget target() const override { return SqlTarget::SQLite; }
    QVariant toEngine(const QVariant &value) const override;

    std::vector<ColumnInfo> describeColumns(const QSqlQuery &executed) const override;
    QString streamingStatement(const QString &nativeSql, const QVariantMap &params) override;
    QString sameValueCondition(const QString &quotedColumn, const QString &param,
                               bool isText) const override;

    Permissions::Access access() const { return m_access; }
    // Throws DbError unless the user is a member of CallAdmins; `toDo` is the verb refused.
    void requireCallAdmins(const char *toDo) const;

    // A consistent copy of the open database into a new file, made while other workstations go
    // on working (the engine's online backup). Never replaces a file: the copy is written under
    // another name and takes the given one only when whole. Throws DbError.
    void backupTo(const QString &file);
    // Rewrites the database without its unused pages, so that the file shrinks; members of
    // CallAdmins only, and only while no other workstation is writing. Returns the file's size
    // before and after, in bytes. Throws DbError.
    std::pair<qint64, qint64> compact();

    // Creates a new database file with its tables, indexes, saved queries and seed rows, and its
    // workgroup with one administrator. Refuses to overwrite either file; on failure removes
    // what it created.
    static void createDatabase(const QString &databasePath, const QString &workgroupPath,
                               const QString &adminName, const QString &adminPassword);

    // A new database file with its tables, indexes and saved queries and no rows (an archive
    // to fill); refuses to overwrite a file.
    static void createEmptyDatabase(const QString &path);

    // The statements that build an empty database, in order.
    static QStringList schemaStatements();

    // The raw handle of an open Qt SQLite connection.
    static sqlite3 *handleOf(const QSqlDatabase &db);

protected:
    void doOpen(const ConnectionInfo &info, const QString &user, const QString &password,
                Mode mode) override;
    void doClose() override;
    Catalog &doCatalog() override;
    QString doSavedQuerySql(const QString &name) override;
    DbError describeError(const QSqlError &error) const override;
    void beforeStatement() override;
    void applyStatementTimeout(int seconds) override;

private:
    static int authorize(void *self, int action, const char *a1, const char *a2, const char *db,
                         const char *trigger);

    std::unique_ptr<Workgroup> m_workgroup;
    Permissions::Access m_access = Permissions::Access::ReadOnly;
    QString m_lastRefusal;
    // While a time limit is set: when the statement under way must stop.
    std::chrono::steady_clock::time_point m_deadline;
    static int pastDeadline(void *self);
    // Keeps the file in the journal mode its place allows (see FileSharing); throws DbError
    // when another workstation holds it in the other one.
    void shareFrom(const QSqlDatabase &db, const QString &path);
};
