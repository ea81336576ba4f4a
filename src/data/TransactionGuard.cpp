#include "TransactionGuard.h"

#include "Engine.h"
#include "StatementRunner.h"

TransactionGuard::TransactionGuard(Engine &engine)
    : m_commit([&engine] { engine.commit(); }), m_rollback([&engine] { engine.rollback(); })
{
    engine.beginTransaction();
}

TransactionGuard::TransactionGuard(const QSqlDatabase &db, const QString &begin,
                                   const StatementRunner &runner)
    : m_commit([db, runner] { runner.run(db, QStringLiteral("COMMIT")); }),
      m_rollback([db, runner] { runner.run(db, QStringLiteral("ROLLBACK")); })
{
    runner.run(db, begin);
}

TransactionGuard::~TransactionGuard()
{
    if (m_done)
        return;
    try {
        m_rollback();
    } catch (...) {
        // A rollback that fails has nothing left to undo: the connection is gone or the
        // transaction already ended.
    }
}

void TransactionGuard::commit()
{
    m_commit();
    m_done = true;
}
