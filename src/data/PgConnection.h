#pragma once

#include "DbError.h"
#include "SqlExec.h"
#include "StatementRunner.h"
#include "TransactionGuard.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct pg_conn;

// Opening Qt's PostgreSQL connections from a libpq connection string, and the few libpq calls
// that Qt does not offer.
namespace PgConnection
{

using Settings = std::vector<std::pair<QString, QString>>;

// The settings of a libpq connection string, "host=db1 dbname=calls" or
// "postgresql://db1/calls", in the order libpq reports them; throws DbError when it is malformed.
Settings parse(const QString &connectionString);

// The settings as one "key=value ..." connection string.
QString toString(const Settings &settings);

// The value of one setting, empty when it is not set.
QString value(const Settings &settings, const char *key);
void setValue(Settings &settings, const char *key, const QString &value);

// Opens a connection of the given name. The user and password replace any in the settings (an
// empty user keeps the settings' own, or libpq's default). Throws DbError with the server's
// text; no connection of that name is left behind then.
QSqlDatabase open(const QString &connectionName, const Settings &settings, const QString &user,
                  const QString &password);

// The libpq handle of an open QPSQL connection.
pg_conn *handleOf(const QSqlDatabase &db);

// The server's message of a failed statement: without the "ERROR:" label and without the
// server-internal context lines that follow it.
QString serverText(const QSqlError &error);

// The DbError for a failed statement: the server's text, its kind told by the SQLSTATE.
DbError errorOf(const QSqlError &error);

// The runner of the server's statements: unprepared when they have no values, so that
// statements the server cannot prepare (CREATE, GRANT, ALTER ROLE) run too; results read whole;
// a failure told by errorOf().
const StatementRunner &runner();

// Runs one statement with positional values ("?") by runner().
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// One transaction on a connection, rolled back unless committed.
class Transaction : public TransactionGuard
{
public:
    explicit Transaction(const QSqlDatabase &db)
        : TransactionGuard(db, QStringLiteral("BEGIN"), runner())
    {
    }
};

// The password as the server stores it (SCRAM), so that the clear text never travels in a
// statement. Throws DbError.
QString encryptedPassword(const QSqlDatabase &db, const QString &role, const QString &password);

} // namespace PgConnection
