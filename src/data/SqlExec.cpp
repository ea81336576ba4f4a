/*
 * Helpers over Qt SQL: process-unique connection names, the engine's error text, one shared
 * statement runner, and scoped owners that remove a connection or a made database file on scope
 * exit. OwnConnection opens under a fresh name and removes it from Qt's registry even when opening
 * throws.
 */
#include "SqlExec.h"

#include "DbError.h"

#include <QFile>

#include <atomic>

namespace SqlExec {

QString uniqueConnectionName(const QString &prefix)
{
    // Atomic, so concurrent callers never share a number: "copy" gives "copy-1", then "copy-2".
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2").arg(prefix).arg(++counter);
}

QString engineText(const QSqlError &error)
{
    // Database text first, then driver text, then Qt's combined text.
    const QString db = error.databaseText().trimmed();
    if (!db.isEmpty())
        return db;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text() : driver;
}

const StatementRunner &runner()
{
    static const StatementRunner plain({.forwardOnly = true,
                                        .prepareWithoutValues = true,
                                        .errorOf = [](const QSqlError &error) {
                                            return DbError(engineText(error));
                                        }});
    return plain;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return runner().run(db, sql, values);
}

void removeConnection(const QString &name)
{
    {
        // Looked up without opening; the handle lives only in this block, so removeDatabase below
        // finds no live reference.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

MadeFile::~MadeFile()
{
    // The engine's side files may be absent; a failed remove is ignored.
    if (!m_kept)
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(m_path + QLatin1String(suffix));
}

OwnConnection::OwnConnection(const QString &purpose,
                             const std::function<QSqlDatabase(const QString &)> &open)
    : m_name(uniqueConnectionName(purpose))
{
    try {
        m_db = open(m_name);
    } catch (...) {
        removeConnection(m_name);
        throw;
    }
}

OwnConnection::~OwnConnection()
{
    // Drops this handle first, for the same reason as in removeConnection.
    m_db = QSqlDatabase();
    removeConnection(m_name);
}

void createPrivateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("Cannot create the file '%1': %2").arg(path, file.errorString()));
    // Failing here removes the just-created file, so none stays behind with wider permissions.
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::WriteGroup)) {
        // Read before close and remove can replace the message.
        const QString why = file.errorString();
        file.close();
        QFile::remove(path);
        throw DbError(QStringLiteral("Cannot make the file '%1' private: %2").arg(path, why));
    }
}

} // namespace SqlExec
