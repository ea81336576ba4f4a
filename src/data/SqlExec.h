#pragma once

#include "StatementRunner.h"
#include "TransactionGuard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <utility>

// Small helpers over Qt SQL that turn every failure into a DbError with the engine's own text.
namespace SqlExec {

// A connection name no other connection of the process uses.
QString uniqueConnectionName(const QString &prefix);

// The engine's message of an error, falling back to Qt's when the engine gave none.
QString engineText(const QSqlError &error);

// The runner of the statements below: every statement prepared, rows read forward only, a
// failure told by the engine's own text.
const StatementRunner &runner();

// Prepares and runs a statement in the engine's own dialect with positional values.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Removes a connection from Qt's registry once nothing refers to it.
void removeConnection(const QString &name);

// Creates an empty file that its owner and the owner's group may read and write, and nobody
// else (whatever the umask), before anything is written into it; refuses a file that exists.
// Throws DbError.
void createPrivateFile(const QString &path);

// A database file a task made, removed again (with the files the engine keeps beside it)
// unless the task got as far as keeping it.
class MadeFile
{
public:
    explicit MadeFile(QString path) : m_path(std::move(path)) {}
    ~MadeFile();
    MadeFile(const MadeFile &) = delete;
    MadeFile &operator=(const MadeFile &) = delete;
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// A connection of one task's own, opened by `open` under a fresh name made from `purpose`, and
// removed (with whatever it attached) when the task is done.
class OwnConnection
{
public:
    OwnConnection(const QString &purpose, const std::function<QSqlDatabase(const QString &)> &open);
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// A transaction on a connection of one's own, begun by the statement given ("BEGIN IMMEDIATE",
// "BEGIN ISOLATION LEVEL ...") and rolled back unless committed.
class Transaction : public TransactionGuard
{
public:
    Transaction(const QSqlDatabase &db, const QString &begin)
        : TransactionGuard(db, begin, runner())
    {
    }
};

} // namespace SqlExec
