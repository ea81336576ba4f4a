/*
 * Implements the engine-independent part of a connection: choosing the subclass from a provider
 * name, opening and closing, the statement time limit, transactions and running statements. Every
 * statement goes through prepareAndRun. Parameter names are taken from the statement text, each is
 * bound by a case-insensitive lookup in params, and values pass through toEngine. A failed
 * statement is sent once more only when the subclass's mayRunAgain allows it. Date-times go out as
 * storage text and come back re-typed by fromEngine. Subclasses supply the do* hooks and the
 * beforeStatement/afterStatement pair, which wraps each attempt.
 */
#include "Engine.h"

#include "DateTimeText.h"
#include "PostgresEngine.h"
#include "SqlExec.h"
#include "SqliteEngine.h"
#include "StatementRunner.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

// Each Engine gets its own unique Qt connection name, so several engines can be open side by side
// without sharing a connection.
Engine::Engine() : m_connectionName(SqlExec::uniqueConnectionName(QStringLiteral("vellomar"))) {}

Engine::~Engine() = default;

std::unique_ptr<Engine> Engine::forProvider(const QString &provider)
{
    // The provider is matched case-insensitively against the two LinkFile constants, so "sqlite"
    // selects SqliteEngine too.
    if (provider.compare(QLatin1String(LinkFile::kSqliteProvider), Qt::CaseInsensitive) == 0)
        return std::make_unique<SqliteEngine>();
    if (provider.compare(QLatin1String(LinkFile::kPostgresProvider), Qt::CaseInsensitive) == 0)
        return std::make_unique<PostgresEngine>();
    throw DbError(QStringLiteral("The provider '%1' is not known. Known providers: %2, %3.")
                      .arg(provider, QLatin1String(LinkFile::kSqliteProvider),
                           QLatin1String(LinkFile::kPostgresProvider)),
                  DbError::Kind::NotFound);
}

std::unique_ptr<Engine> Engine::forLinkFile(const QString &linkFile, ConnectionInfo *info)
{
    ConnectionInfo read = LinkFile::read(linkFile);
    // forProvider runs before *info is written, so an unknown provider throws and leaves the
    // caller's info untouched.
    auto engine = forProvider(read.provider);
    if (info)
        *info = read;
    return engine;
}

void Engine::open(const ConnectionInfo &info, const QString &user, const QString &password, Mode mode)
{
    // Opening an open engine closes it first. The state below is set only after doOpen succeeds,
    // so a throwing doOpen leaves m_open false.
    close();
    m_openingNote.clear();
    doOpen(info, user, password, mode);
    m_info = info;
    m_mode = mode;
    m_open = true;
    // The limit is applied after m_open is set, so calls that require an open engine pass. If
    // applying it fails, the connection is closed again and the engine is never left open without
    // its limit.
    try {
        applyStatementTimeout(statementTimeout());
    } catch (...) {
        close();
        throw;
    }
}

void Engine::setStatementTimeout(int seconds)
{
    if (seconds < 0)
        throw DbError(QStringLiteral("A time limit cannot be negative."), DbError::Kind::Usage);
    m_statementTimeout = seconds;
    // While closed, the value is only kept; the next open() applies it.
    if (m_open)
        applyStatementTimeout(seconds);
}

int Engine::statementTimeout() const
{
    // Before any setStatementTimeout, the subclass default applies, which is 0 (no limit) unless
    // overridden.
    return m_statementTimeout.value_or(defaultStatementTimeout());
}

DbError Engine::timedOut(const QString &engineText) const
{
    return DbError(QStringLiteral("The statement ran longer than its time limit of %1 second(s) "
                                  "and was stopped (%2); the database is as it was before it.")
                       .arg(statementTimeout())
                       .arg(engineText.trimmed()));
}

void Engine::close()
{
    // A second close() does nothing. The flags are cleared before doClose, so the engine counts as
    // closed even if doClose throws.
    if (!m_open)
        return;
    m_open = false;
    m_inTransaction = false;
    doClose();
}

void Engine::requireOpen() const
{
    if (!m_open)
        throw DbError(QStringLiteral("The database connection is not open."), DbError::Kind::Usage);
}

QString Engine::translate(const QString &jetSql) const { return SqlDialect::translate(jetSql, target()); }

QSqlDatabase Engine::database() const
{
    requireOpen();
    // The false argument returns the connection opened in doOpen without trying to open it again.
    return QSqlDatabase::database(m_connectionName, false);
}

DbError Engine::describeError(const QSqlError &error) const
{
    return DbError(SqlExec::engineText(error));
}

QSqlQuery Engine::prepareAndRun(const QString &nativeSql, const QStringList &paramNames,
                                const QVariantMap &params)
{
    // Only a DbError is considered for a retry, and only when mayRunAgain approves. A failure of
    // the second attempt propagates.
    try {
        return prepareAndRunOnce(nativeSql, paramNames, params);
    } catch (const DbError &) {
        if (!mayRunAgain(nativeSql))
            throw;
    }
    return prepareAndRunOnce(nativeSql, paramNames, params);
}

QSqlQuery Engine::prepareAndRunOnce(const QString &nativeSql, const QStringList &paramNames,
                                    const QVariantMap &params)
{
    requireOpen();
    beforeStatement();
    // beforeStatement runs before the query is built on the connection, so a restored connection
    // is the one this query uses.
    QSqlQuery q(database());
    // Declared after the query: it runs first when a failure unwinds, before the query frees its
    // statement.
    struct AfterStatement
    {
        Engine &engine;
        ~AfterStatement() { engine.afterStatement(); }
    } after{*this};
    StatementRunner::NamedValues values;
    values.reserve(size_t(paramNames.size()));
    for (const QString &name : paramNames) {
        QVariant value;
        // A linear scan in which the first case-insensitive match wins. A name missing from params
        // is bound as a null QVariant after toEngine.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                value = it.value();
                break;
            }
        values.emplace_back(u':' + name, toEngine(value));
    }
    // The runner's options come from the subclass hooks, and its errors are turned into DbError by
    // the subclass's describeError.
    const StatementRunner runner({.forwardOnly = streamsResults(),
                                  .prepareWithoutValues = preparesEveryStatement(),
                                  .errorOf = [this](const QSqlError &error) {
                                      return describeError(error);
                                  }});
    runner.run(q, nativeSql, values);
    return q;
}

int Engine::execute(const QString &jetSql, const QVariantMap &params)
{
    QSqlQuery q = prepareAndRun(translate(jetSql), SqlDialect::parameterNames(jetSql, true), params);
    // The affected count must be read before finish() releases the query.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QSqlQuery Engine::select(const QString &jetSql, const QVariantMap &params)
{
    return prepareAndRun(translate(jetSql), SqlDialect::parameterNames(jetSql, true), params);
}

QVariant Engine::toEngine(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // A null date-time becomes a null string, so it is bound as text like every stored
        // date-time.
        return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(DateTimeText::toStorage(value.toDateTime()));
    case QMetaType::QDate:
        // A bare date stands for midnight: 31 July 2000 is sent as "2000-07-31 00:00:00.000".
        return QVariant(DateTimeText::toStorage(QDateTime(value.toDate(), QTime(0, 0))));
    default:
        return value;
    }
}

QVariant Engine::fromEngine(const QVariant &value, SchemaCatalog::ColumnType type) const
{
    using T = SchemaCatalog::ColumnType;
    // Nulls come back unchanged whatever the column type.
    if (value.isNull())
        return value;
    switch (type) {
    case T::DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong)
            return DateTimeText::fromDays(value.toDouble());
        const auto dt = DateTimeText::fromStorage(value.toString());
        // Text that no known form can read gives a null QDateTime rather than an error.
        return dt ? QVariant(*dt) : QVariant(QMetaType::fromType<QDateTime>());
    }
    case T::YesNo:
        return QVariant(value.toBool());
    case T::Double:
        return QVariant(value.toDouble());
    case T::AutoNumber:
    case T::Long:
    case T::Short:
    case T::Word:
        return QVariant(value.toInt());
    default:
        return value;
    }
}

QSqlQuery Engine::run(const QString &nativeSql, const QVariantMap &params)
{
    // No translation here, and the parameter names are read from the native text itself.
    return prepareAndRun(nativeSql, SqlDialect::parameterNames(nativeSql, true), params);
}

QString Engine::savedQuerySql(const QString &name)
{
    requireOpen();
    return doSavedQuerySql(name);
}

Catalog &Engine::catalog()
{
    requireOpen();
    // ensureConnected comes before doCatalog because catalog work runs outside prepareAndRun and
    // its beforeStatement hook.
    ensureConnected();
    return doCatalog();
}

void Engine::beginTransaction()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        throw describeError(db.lastError());
    // The flag is set only once the transaction has actually started.
    m_inTransaction = true;
}

void Engine::commit()
{
    QSqlDatabase db = database();
    // The flag is cleared before the call, so a failed commit or rollback still leaves the engine
    // outside a transaction.
    m_inTransaction = false;
    if (!db.commit())
        throw describeError(db.lastError());
}

void Engine::rollback()
{
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.rollback())
        throw describeError(db.lastError());
}

std::vector<Engine::ColumnInfo> Engine::describeColumns(const QSqlQuery &executed) const
{
    std::vector<ColumnInfo> out;
    const QSqlRecord record = executed.record();
    for (int i = 0; i < record.count(); ++i) {
        ColumnInfo c;
        c.name = record.fieldName(i);
        // Only these Qt types give a known column type. Any other leaves Text with typeKnown
        // false, and size, table and column stay empty here.
        switch (record.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            c.type = SchemaCatalog::ColumnType::Long;
            c.typeKnown = true;
            break;
        case QMetaType::Double:
            c.type = SchemaCatalog::ColumnType::Double;
            c.typeKnown = true;
            break;
        case QMetaType::Bool:
            c.type = SchemaCatalog::ColumnType::YesNo;
            c.typeKnown = true;
            break;
        case QMetaType::QDateTime:
            c.type = SchemaCatalog::ColumnType::DateTime;
            c.typeKnown = true;
            break;
        default:
            break;
        }
        out.push_back(c);
    }
    return out;
}

QVariant Engine::lastInsertId(const QSqlQuery &executed) const { return executed.lastInsertId(); }

QString Engine::withoutTrailingSemicolon(const QString &nativeSql)
{
    qsizetype end = nativeSql.size();
    // Any mix of trailing spaces and semicolons is stripped: "SELECT 1 ; ;\n" becomes "SELECT 1".
    while (end > 0 && (nativeSql[end - 1].isSpace() || nativeSql[end - 1] == u';'))
        --end;
    return nativeSql.left(end);
}

DbError Engine::errorOf(const QSqlQuery &query) const { return describeError(query.lastError()); }

// By default the statement runs as it stands, and params is unused.
QString Engine::streamingStatement(const QString &nativeSql, const QVariantMap &)
{
    return nativeSql;
}
