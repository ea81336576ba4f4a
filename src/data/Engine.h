#pragma once

#include "Catalog.h"
#include "DbError.h"
#include "LinkFile.h"
#include "SchemaCatalog.h"
#include "SqlDialect.h"
#include "TransactionGuard.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

// One connection to the call-logging database, opened for one user. The program's SQL is
// written in the Jet dialect and translated here; every failure becomes a DbError carrying the
// engine's own text.
//
// Public methods check the state and convert errors; the engine-specific work is done by the
// protected do*() hooks.
class Engine
{
public:
    // ReadOnly reads a database others may be writing; Archive reads an old copy nobody writes
    // (on SQLite it opens from read-only media and leaves no file beside it).
    enum class Mode { ReadWriteShared, ReadOnly, Archive };

    virtual ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The engine a provider name stands for ("SQLite"); throws DbError for an unknown one.
    static std::unique_ptr<Engine> forProvider(const QString &provider);
    // Reads the link file and returns an engine for its provider, not yet open.
    static std::unique_ptr<Engine> forLinkFile(const QString &linkFile, ConnectionInfo *info);

    void open(const ConnectionInfo &info, const QString &user, const QString &password,
              Mode mode = Mode::ReadWriteShared);
    void close();
    bool isOpen() const { return m_open; }
    Mode mode() const { return m_mode; }
    bool isReadOnly() const { return m_mode != Mode::ReadWriteShared; }
    const ConnectionInfo &connectionInfo() const { return m_info; }
    QString userName() const { return m_userName; }
    // What the user should know once about the connection just opened (where the database
    // lives and what that means), or empty.
    QString openingNote() const { return m_openingNote; }
    // The layout of the database's tables (see SchemaVersion), read when it was opened.
    int schemaVersion() const { return m_schemaVersion; }

    virtual SqlTarget target() const = 0;
    QString translate(const QString &jetSql) const;

    // The Qt connection, for datasets that run their own statements.
    QSqlDatabase database() const;

    // Runs one statement; parameters by name without the colon, unknown ones bound as null.
    // execute() returns the number of rows affected; select() the executed, forward-only query.
    int execute(const QString &jetSql, const QVariantMap &params = {});
    QSqlQuery select(const QString &jetSql, const QVariantMap &params = {});
    // A statement already in the engine's dialect, with the same binding and error rules.
    QSqlQuery run(const QString &nativeSql, const QVariantMap &params = {});

    // The longest one statement may run, in seconds; 0 for no limit. On the server the limit
    // holds for each statement (its rows come whole); on a file, where rows are read as the
    // statement runs, for the statement and the reading of its rows until the next statement
    // starts. Each engine has its own default (statementTimeout() before any is set): the
    // server's guards the windows against a statement that would hang them, a file has none,
    // since its lists read their rows a block at a time for as long as they are open.
    void setStatementTimeout(int seconds);
    int statementTimeout() const;

    // The engine's message for a query whose rows could not all be read.
    DbError errorOf(const QSqlQuery &query) const;

    // The text of a query stored in the database, in the program's dialect.
    QString savedQuerySql(const QString &name);

    // Users, groups and passwords, acting as the logged-in user.
    Catalog &catalog();

    // A value on its way to a statement / back from a column of the given type. Both engines
    // store date-times as text in the storage form (a QDateTime would be sent with a time zone)
    // and give back numbers, yes/no and date-times typed by the column.
    virtual QVariant toEngine(const QVariant &value) const;
    virtual QVariant fromEngine(const QVariant &value, SchemaCatalog::ColumnType type) const;

    // What a result column is: its name, type and, where it comes straight from a table column,
    // that table and column. Read from an executed query before it is finished.
    struct ColumnInfo
    {
        QString name;
        SchemaCatalog::ColumnType type = SchemaCatalog::ColumnType::Text;
        bool typeKnown = false;   // false: an expression whose type the engine does not say
        int size = 0;             // characters, for text columns of a table
        QString table;            // origin, empty for an expression
        QString column;
    };
    virtual std::vector<ColumnInfo> describeColumns(const QSqlQuery &executed) const;

    // A name as the engine's own SQL writes it (quoted).
    QString quoteName(const QString &name) const { return SqlDialect::quoteName(name, target()); }
    // "column holds exactly the value of :param", nulls equal to nulls, texts to the letter.
    virtual QString sameValueCondition(const QString &quotedColumn, const QString &param,
                                       bool isText) const = 0;
    // The auto-number the last INSERT of this connection was given.
    virtual QVariant lastInsertId(const QSqlQuery &executed) const;

    // The statement, in the engine's dialect, that a forward-only read of `nativeSql` runs: the
    // same rows in the same order, written so that the first come soonest where the engine
    // would otherwise sort them all first. May run a statement of its own to decide.
    virtual QString streamingStatement(const QString &nativeSql, const QVariantMap &params);

    // A statement in the engine's dialect, without the semicolon that may end it, so that it can
    // be wrapped or limited.
    static QString withoutTrailingSemicolon(const QString &nativeSql);

    // Transactions; the guard rolls back unless committed.
    void beginTransaction();
    void commit();
    void rollback();
    using Transaction = TransactionGuard;

protected:
    Engine();

    // Opens the connection named connectionName() and checks the user; throws DbError.
    virtual void doOpen(const ConnectionInfo &info, const QString &user, const QString &password,
                        Mode mode) = 0;
    virtual void doClose() = 0;
    virtual Catalog &doCatalog() = 0;
    virtual QString doSavedQuerySql(const QString &name) = 0;
    // The engine's message for a failed statement, with whatever the engine knows to add.
    virtual DbError describeError(const QSqlError &error) const;
    // Called before and after every statement (also when it failed): a chance to restore a
    // connection the server dropped, or to run the statement in a transaction of its own.
    // afterStatement() must not throw.
    virtual void beforeStatement() {}
    virtual void afterStatement() noexcept {}
    // After a statement failed: whether it is sent once more, the failure being the engine's
    // connection rather than the statement (a server restarted while the program sat idle).
    virtual bool mayRunAgain(const QString &) const { return false; }
    // Before work that goes past the statements here (the catalog's): a chance to restore a
    // connection the server dropped.
    virtual void ensureConnected() {}
    // Whether results come row by row from the engine (forward-only). A server engine may
    // rather buffer each result, so that another statement can run while it is read.
    virtual bool streamsResults() const { return true; }
    // Whether a statement without parameters is prepared too; a server engine may run it as
    // it stands (one round trip, and statements that cannot be prepared, such as GRANT).
    virtual bool preparesEveryStatement() const { return true; }
    // The limit of statementTimeout() when none was set, and its taking effect on the open
    // connection (0: none).
    virtual int defaultStatementTimeout() const { return 0; }
    virtual void applyStatementTimeout(int seconds) = 0;
    // The message of a statement stopped at the limit, around the engine's own text.
    DbError timedOut(const QString &engineText) const;

    QString connectionName() const { return m_connectionName; }
    void setUserName(const QString &name) { m_userName = name; }
    void setOpeningNote(const QString &note) { m_openingNote = note; }
    void setSchemaVersion(int version) { m_schemaVersion = version; }
    // Between beginTransaction() and commit() or rollback().
    bool inTransaction() const { return m_inTransaction; }

private:
    void requireOpen() const;
    QSqlQuery prepareAndRun(const QString &nativeSql, const QStringList &paramNames,
                            const QVariantMap &params);
    QSqlQuery prepareAndRunOnce(const QString &nativeSql, const QStringList &paramNames,
                                const QVariantMap &params);

    QString m_connectionName;
    ConnectionInfo m_info;
    QString m_userName;
    QString m_openingNote;
    Mode m_mode = Mode::ReadWriteShared;
    bool m_open = false;
    bool m_inTransaction = false;
    int m_schemaVersion = 0;
    std::optional<int> m_statementTimeout;
};
