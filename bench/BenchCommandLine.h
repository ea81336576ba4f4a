#pragma once

#include "SqliteEngine.h"

#include <QString>
#include <QStringList>
#include <utility>

// The command line of a timed scenario: "--name value" pairs in any order.
class BenchArgs
{
public:
    explicit BenchArgs(QStringList args) : m_args(std::move(args)) {}

    // The value after --name; fallback when the option or its value is missing.
    QString value(const QString &name, const QString &fallback = QString()) const
    {
        const int i = int(m_args.indexOf(name));
        return i >= 0 && i + 1 < m_args.size() ? m_args[i + 1] : fallback;
    }

private:
    QStringList m_args;
};

// Logs in to --database with its workgroup --workgroup as --user; the password comes from
// VELLOMAR_PASSWORD. Throws DbError as the engine does.
inline SqliteEngine &openBenchDatabase(SqliteEngine &engine, const BenchArgs &args,
                                       Engine::Mode mode = Engine::Mode::ReadWriteShared)
{
    engine.open({QStringLiteral("SQLite"), args.value(QStringLiteral("--database")),
                 args.value(QStringLiteral("--workgroup"))},
                args.value(QStringLiteral("--user")), qEnvironmentVariable("VELLOMAR_PASSWORD"),
                mode);
    return engine;
}
