#pragma once

#include "DbError.h"
#include "Engine.h"
#include "PasswordHash.h"
#include "PgConnection.h"
#include "PostgresEngine.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <atomic>

// A fresh seeded database on the test server that VELLOMAR_TEST_PG names (a libpq connection
// string for a superuser; scripts/pg-test-cluster.sh starts one), with the administrator
// "Boss". Roles are the server's, shared by every database on it: each test's users and groups
// carry a prefix of their own, and the database and those roles are dropped afterwards.
class TestPostgres
{
public:
    static constexpr const char *kVariable = "VELLOMAR_TEST_PG";
    static bool available() { return !qEnvironmentVariableIsEmpty(kVariable); }
    static QString skipNote()
    {
        return QStringLiteral("%1 is not set: the PostgreSQL cases need a server "
                              "(scripts/pg-test-cluster.sh start prints its connection string)")
            .arg(QLatin1String(kVariable));
    }
    static QString adminPassword() { return QStringLiteral("Boss-pass1"); }

    // Names a database and a role prefix of the test's own; creates the database unless told
    // not to (for tests of the creation itself). Both are dropped afterwards either way.
    enum class Create { Seeded, NamesOnly };
    explicit TestPostgres(Create create = Create::Seeded)
    {
        static std::atomic<int> counter{0};
        const int n = ++counter;
        const qint64 pid = QCoreApplication::applicationPid();
        m_database = QStringLiteral("vellomar_t%1_%2").arg(pid).arg(n);
        m_prefix = QStringLiteral("t%1x%2_").arg(pid).arg(n);
        PgConnection::Settings s = server();
        PgConnection::setValue(s, "dbname", m_database);
        m_connectionString = PgConnection::toString(s);
        if (create == Create::Seeded)
            PostgresEngine::createDatabase(info(), QStringLiteral("Boss"), adminPassword());
    }

    ~TestPostgres()
    {
        dropInstallation(m_prefix);
        for (const QString &c : m_connections)
            SqlExec::removeConnection(c);
    }

    // Drops the test database and every role of the prefix; never throws.
    void dropInstallation(const QString &prefix)
    {
        try {
            QSqlDatabase db = superuser(QStringLiteral("postgres"));
            PgConnection::run(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                      .arg(SqlDialect::quoteIdentifier(m_database)));
            QSqlQuery roles = PgConnection::run(
                db,
                QStringLiteral(
                    "SELECT rolname FROM pg_roles WHERE starts_with(rolname, ?) ORDER BY rolcanlogin DESC"),
                {prefix});
            QStringList names;
            while (roles.next())
                names << SqlDialect::quoteIdentifier(roles.value(0).toString());
            roles.finish();
            for (const QString &r : names)
                PgConnection::run(db, QStringLiteral("DROP ROLE %1").arg(r));
        } catch (const DbError &e) {
            qWarning("Could not clean up the test database %s: %s", qPrintable(m_database),
                     qPrintable(e.message()));
        }
    }

    TestPostgres(const TestPostgres &) = delete;
    TestPostgres &operator=(const TestPostgres &) = delete;

    QString databaseName() const { return m_database; }
    QString prefix() const { return m_prefix; }
    QString connectionString() const { return m_connectionString; }
    ConnectionInfo info() const
    {
        return {QStringLiteral("PostgreSQL"), m_connectionString, m_prefix};
    }

    // A superuser's own connection to the test database (or another of the server's).
    QSqlDatabase superuser(const QString &database = QString())
    {
        PgConnection::Settings s = server();
        PgConnection::setValue(s, "dbname", database.isEmpty() ? m_database : database);
        const QString name = SqlExec::uniqueConnectionName(QStringLiteral("test-superuser"));
        m_connections << name;
        return PgConnection::open(name, s, QString(), QString());
    }

private:
    static PgConnection::Settings server()
    {
        return PgConnection::parse(qEnvironmentVariable(kVariable));
    }

    QString m_database;
    QString m_prefix;
    QString m_connectionString;
    QStringList m_connections;
};
