#pragma once

#include "DbError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// Runs one statement on a Qt connection: prepares it (or not), binds its values, executes it,
// and turns a failure into a DbError. What differs between connections is the policy: how rows
// are read, whether a statement without values is prepared, and how the engine's message is
// read. Every statement of the data layer goes through here; Engine adds its dialect, retries
// and time limits on top.
class StatementRunner
{
public:
    struct Policy
    {
        // Rows come one by one as the engine produces them, and cannot be gone back over;
        // otherwise they are read whole first.
        bool forwardOnly = true;
        // Whether a statement without values is prepared too; otherwise it runs as it stands
        // (one round trip to a server, and statements a server cannot prepare, such as GRANT).
        bool prepareWithoutValues = true;
        // The DbError for the engine's error.
        std::function<DbError(const QSqlError &)> errorOf;
    };

    // Values by name, each name with its colon (":name").
    using NamedValues = std::vector<std::pair<QString, QVariant>>;

    explicit StatementRunner(Policy policy) : m_policy(std::move(policy)) {}

    // Runs `sql` on a new query of `db`, with values by position ("?").
    QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) const;
    // Runs `sql` on the query given, with values by name: for a caller that needs the query to
    // outlive some cleanup of its own.
    void run(QSqlQuery &query, const QString &sql, const NamedValues &values) const;

    // A statement prepared once and run again with new values by position (rows written one
    // after another).
    void prepare(QSqlQuery &query, const QString &sql) const;
    void execute(QSqlQuery &query, std::span<const QVariant> values) const;

    // The DbError the policy makes of an engine's error.
    DbError errorOf(const QSqlError &error) const { return m_policy.errorOf(error); }

private:
    template <typename Bind>
    void runWith(QSqlQuery &query, const QString &sql, bool hasValues, const Bind &bind) const;
    void executePrepared(QSqlQuery &query) const;

    Policy m_policy;
};
