#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

class Engine;
class StatementRunner;

// One transaction, rolled back unless committed; the rollback never throws. On an engine's
// connection (Engine::Transaction), the engine begins and ends it and knows it is in one; on a
// connection of a task's own, statements do, run by the runner given.
class TransactionGuard
{
public:
    explicit TransactionGuard(Engine &engine);
    // Begun by the statement given ("BEGIN IMMEDIATE", "BEGIN ISOLATION LEVEL ...").
    TransactionGuard(const QSqlDatabase &db, const QString &begin, const StatementRunner &runner);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();

private:
    std::function<void()> m_commit;
    std::function<void()> m_rollback;
    bool m_done = false;
};
