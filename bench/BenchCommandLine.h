#pragma once

#include "LinkFile.h"
#include "SqliteEngine.h"

#include <QString>
#include <QStringList>
#include <memory>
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
    bool has(const QString &name) const { return m_args.contains(name); }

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

// The database the command line names: --database DB with --workgroup WG (a SQLite file), or
// --server CONNINFO [--role-prefix P] (a PostgreSQL server: a libpq connection string and the
// prefix of the installation's role names).
inline ConnectionInfo benchConnection(const BenchArgs &args)
{
    if (args.has(QStringLiteral("--server")))
        return {QString::fromLatin1(LinkFile::kPostgresProvider),
                args.value(QStringLiteral("--server")), args.value(QStringLiteral("--role-prefix"))};
    return {QString::fromLatin1(LinkFile::kSqliteProvider), args.value(QStringLiteral("--database")),
            args.value(QStringLiteral("--workgroup"))};
}

// Logs in to the database the command line names, of either engine, as --user; the password
// comes from VELLOMAR_PASSWORD. Throws DbError as the engine does.
inline std::unique_ptr<Engine> openBenchEngine(const BenchArgs &args,
                                               Engine::Mode mode = Engine::Mode::ReadWriteShared)
{
    const ConnectionInfo info = benchConnection(args);
    auto engine = Engine::forProvider(info.provider);
    engine->open(info, args.value(QStringLiteral("--user")), qEnvironmentVariable("VELLOMAR_PASSWORD"),
                 mode);
    return engine;
}
