#pragma once

#include "Engine.h"
#include "TestDatabase.h"
#include "TestPostgres.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The engine a suite of window or report tests runs on. The same test program runs once for
// each: on a seeded SQLite file by default, on a seeded database of the test server when
// VELLOMAR_TEST_ENGINE is "PostgreSQL" (tests/CMakeLists.txt registers both runs).
namespace TestEngine {
inline constexpr const char *kVariable = "VELLOMAR_TEST_ENGINE";
inline bool isPostgres()
{
    return qEnvironmentVariable(kVariable).compare(QLatin1String("PostgreSQL"),
                                                   Qt::CaseInsensitive) == 0;
}
// Skips every test of the run on a server that is not there, with the reason.
class ServerCheck final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (isPostgres() && !TestPostgres::available())
            GTEST_SKIP() << TestPostgres::skipNote().toStdString();
    }
};
} // namespace TestEngine

// A fresh seeded database of the engine under test with the administrator "Boss", and a
// scratch folder for the files a test writes.
class TestStore
{
public:
    explicit TestStore(SqlTarget target = TestEngine::isPostgres() ? SqlTarget::PostgreSQL
                                                                   : SqlTarget::SQLite)
    {
        if (target == SqlTarget::PostgreSQL)
            m_postgres = std::make_unique<TestPostgres>();
        else
            m_sqlite = std::make_unique<TestDatabase>();
    }

    bool isPostgres() const { return m_postgres != nullptr; }
    ConnectionInfo info() const { return m_postgres ? m_postgres->info() : m_sqlite->info(); }
    QString adminPassword() const { return m_postgres ? TestPostgres::adminPassword() : QString(); }
    QString path(const QString &name) const { return m_scratch.filePath(name); }
    // The SQLite file behind the store; tests of file copies only.
    TestDatabase *file() const { return m_sqlite.get(); }
    // The server behind the store; null on a file.
    TestPostgres *server() const { return m_postgres.get(); }

    // Opened as the user; the administrator's password unless another is given.
    std::unique_ptr<Engine> open(const QString &user = QStringLiteral("Boss"),
                                 std::optional<QString> password = std::nullopt,
                                 Engine::Mode mode = Engine::Mode::ReadWriteShared) const
    {
        auto engine = Engine::forProvider(info().provider);
        engine->open(info(), user, password.value_or(adminPassword()), mode);
        return engine;
    }

    // A statement in the engine's own dialect run as the database's owner, for changes to the
    // schema that the program's users may not make: on the server only the owner may; a file
    // takes it from the engine the test has open.
    void runAsOwner(Engine &engine, const QString &nativeSql) const
    {
        if (m_postgres)
            PgConnection::run(m_postgres->superuser(), nativeSql);
        else
            engine.run(nativeSql);
    }

    // A user with a password, in "Users" and the given groups.
    void addUser(const QString &name, const QString &password, const QStringList &groups) const
    {
        auto admin = open();
        Catalog &c = admin->catalog();
        c.addUser(name, password);
        c.addToGroup(name, QStringLiteral("Users"));
        for (const QString &g : groups)
            c.addToGroup(name, g);
    }

private:
    QTemporaryDir m_scratch;
    std::unique_ptr<TestDatabase> m_sqlite;
    std::unique_ptr<TestPostgres> m_postgres;
};
