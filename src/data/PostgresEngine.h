#pragma once

#include "Engine.h"
#include "PgConnection.h"

#include <QHash>
#include <memory>
#include <optional>

class PostgresRoles;

// The server engine: a PostgreSQL database named by a libpq connection string, opened with the
// server's own login (the program's dialog supplies user and password), read-write or
// read-only for an archive (the server refuses every write of the session). Users and groups
// are the server's roles (PostgresRoles); the server enforces what each group may change.
//
// Results are read whole by the client library, so that a statement may run while another's
// rows are being read. Read-only, each statement runs in a read-only transaction of its own
// that is rolled back after it, so that not even a changed setting outlives it. A connection the server dropped is made again before the next
// statement, unless it was lost inside a transaction. A statement waits at most
// kLockTimeoutSeconds for rows another session holds and runs at most statementTimeout().
class PostgresEngine final : public Engine
{
public:
    // How long a statement waits for a row another session holds, as a file waits for its lock.
    static constexpr int kLockTimeoutSeconds = 5;
    // The longest a statement of the windows may run, unless told otherwise.
    static constexpr int kWindowStatementTimeout = 120;

    PostgresEngine();
    ~PostgresEngine() override;

    SqlTarget target() const override { return SqlTarget::PostgreSQL; }

    std::vector<ColumnInfo> describeColumns(const QSqlQuery &executed) const override;
    QString sameValueCondition(const QString &quotedColumn, const QString &param,
                               bool isText) const override;
    QVariant lastInsertId(const QSqlQuery &executed) const override;

    // See PostgresSchema::create.
    static void createDatabase(const ConnectionInfo &info, const QString &adminName,
                               const QString &adminPassword);

protected:
    void doOpen(const ConnectionInfo &info, const QString &user, const QString &password,
                Mode mode) override;
    void doClose() override;
    Catalog &doCatalog() override;
    QString doSavedQuerySql(const QString &name) override;
    DbError describeError(const QSqlError &error) const override;
    void beforeStatement() override;
    void afterStatement() noexcept override;
    bool mayRunAgain(const QString &nativeSql) const override;
    void ensureConnected() override { reconnectIfLost(); }
    bool streamsResults() const override { return false; }
    bool preparesEveryStatement() const override { return isReadOnly(); }
    int defaultStatementTimeout() const override { return kWindowStatementTimeout; }
    void applyStatementTimeout(int seconds) override;

private:
    struct Origin {
        QString table; // as the schema spells it
        QString column;
        SchemaCatalog::ColumnType type = SchemaCatalog::ColumnType::Text;
        int size = 0;
        bool known = false; // a column of the schema's tables
    };
    void readOrigins();
    bool connectionLost() const;
    void reconnectIfLost();
    void restoreSessionSettings();

    std::unique_ptr<PostgresRoles> m_roles;
    bool m_inReadOnlyTransaction = false;
    QHash<quint64, Origin> m_origins; // table oid << 16 | column number
    // What the connection's driver set for the session when it connected (date style, time
    // zone, encoding), set again on a connection made again.
    std::vector<std::pair<QString, QString>> m_sessionSettings;
    // The user's own password as the server now knows it, once changed in this session.
    std::optional<QString> m_newPassword;
};
