#include "EngineFixture.h"
#include "PgConnection.h"
#include "SqlExec.h"

#include <functional>
#include <memory>

namespace
{

class TransactionGuards : public EngineTest
{
protected:
    int organisations() const
    {
        return scalar(QStringLiteral("SELECT count(*) FROM tblOrganization")).toInt();
    }
    const StatementRunner &ownRunner() const
    {
        return isPostgres() ? PgConnection::runner() : SqlExec::runner();
    }
};

// The engine's guard and the one on a bare connection keep a committed change and undo one
// that was not committed, however the scope ends.
TEST_P(TransactionGuards, KeepWhatWasCommittedAndUndoTheRest)
{
    using MakeGuard = std::function<std::unique_ptr<TransactionGuard>(Engine &)>;
    const struct
    {
        const char *name;
        MakeGuard make;
    } guards[] = {
        {"engine", [](Engine &engine) { return std::make_unique<Engine::Transaction>(engine); }},
        {"bare connection",
         [this](Engine &engine) {
             return std::make_unique<TransactionGuard>(engine.database(), QStringLiteral("BEGIN"),
                                                       ownRunner());
         }},
    };
    for (const auto &g : guards) {
        SCOPED_TRACE(g.name);
        const int before = organisations();
        {
            const auto t = g.make(*e);
            addOrg(QStringLiteral("Committed"));
            t->commit();
        }
        EXPECT_EQ(organisations(), before + 1);
        {
            const auto t = g.make(*e);
            addOrg(QStringLiteral("Left"));
        }
        EXPECT_EQ(organisations(), before + 1);
        try {
            const auto t = g.make(*e);
            addOrg(QStringLiteral("Thrown out"));
            throw DbError(QStringLiteral("stop"));
        } catch (const DbError &) {
        }
        EXPECT_EQ(organisations(), before + 1);
        // A rollback that cannot be done (the connection went first) does not throw.
        EXPECT_NO_THROW({
            const auto t = g.make(*e);
            e->close();
        });
        e = open();
    }
}

INSTANTIATE_FOR_BOTH_ENGINES(TransactionGuards);

} // namespace
