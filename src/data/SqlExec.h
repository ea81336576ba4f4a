#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// Small helpers over Qt SQL that turn every failure into a DbError with the engine's own text.
namespace SqlExec {

// A connection name no other connection of the process uses.
QString uniqueConnectionName(const QString &prefix);

// The engine's message of an error, falling back to Qt's when the engine gave none.
QString engineText(const QSqlError &error);

// Prepares and runs a statement in the engine's own dialect with positional values.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Removes a connection from Qt's registry once nothing refers to it.
void removeConnection(const QString &name);

// Creates an empty file that its owner and the owner's group may read and write, and nobody
// else (whatever the umask), before anything is written into it; refuses a file that exists.
// Throws DbError.
void createPrivateFile(const QString &path);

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

// A transaction begun by the statement given ("BEGIN IMMEDIATE", "BEGIN ISOLATION LEVEL ...")
// and rolled back unless committed. The rollback never throws. `runner` runs the BEGIN and the
// COMMIT (and says what failed in the engine's terms): run above unless another is given.
class Transaction
{
public:
    using Runner = QSqlQuery (*)(const QSqlDatabase &, const QString &, const QVariantList &);
    Transaction(const QSqlDatabase &db, const QString &begin, Runner runner = &run);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    Runner m_run;
    bool m_done = false;
};

} // namespace SqlExec
