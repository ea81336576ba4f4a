#include "SqlExec.h"

#include "DbError.h"

#include <QFile>

#include <atomic>

namespace SqlExec {

QString uniqueConnectionName(const QString &prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2").arg(prefix).arg(++counter);
}

QString engineText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    if (!db.isEmpty())
        return db;
    const QString driver = error.driverText().trimmed();
    return driver.isEmpty() ? error.text() : driver;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(engineText(q.lastError()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError(engineText(q.lastError()));
    return q;
}

void removeConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
    m_db = QSqlDatabase();
    removeConnection(m_name);
}

Transaction::Transaction(const QSqlDatabase &db, const QString &begin, Runner runner)
    : m_db(db), m_run(runner)
{
    m_run(m_db, begin, {});
}

Transaction::~Transaction()
{
    if (!m_done)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK")); // a failure here has nothing to undo
}

void Transaction::commit()
{
    m_run(m_db, QStringLiteral("COMMIT"), {});
    m_done = true;
}

void createPrivateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("Cannot create the file '%1': %2").arg(path, file.errorString()));
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::WriteGroup)) {
        const QString why = file.errorString();
        file.close();
        QFile::remove(path);
        throw DbError(QStringLiteral("Cannot make the file '%1' private: %2").arg(path, why));
    }
}

} // namespace SqlExec
