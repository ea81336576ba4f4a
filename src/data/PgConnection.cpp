/*
 * Parses libpq connection strings into ordered key/value settings, edits them, and opens Qt QPSQL
 * connections from them. It also turns server failures into DbError kinds and reaches the libpq
 * handle for the calls Qt does not offer. The usual order is parse, then value/setValue, then
 * open. Failures of statements run through runner() are classified by errorOf, with serverText
 * trimming the message first.
 */
#include "PgConnection.h"

#include "DbError.h"
#include "SqlExec.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <memory>

namespace PgConnection
{
namespace
{

// A value of a "key=value" connection string, quoted when it needs to be.
QString quoteValue(const QString &v)
{
    // A value is left bare only when it is non-empty and has no blank, quote, backslash or "=". So
    // "db1" stays as it is, "my db" becomes 'my db' and "a'b" becomes 'a\'b'.
    if (!v.isEmpty() && !v.contains(u' ') && !v.contains(u'\'') && !v.contains(u'\\') &&
        !v.contains(u'='))
        return v;
    QString q = v;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again.
    q.replace(u'\\', QStringLiteral("\\\\"));
    q.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
}

// Why a login failed, told by the server's text (libpq gives no SQLSTATE for it).
DbError connectError(const QString &text)
{
    // Login failures are recognised by fragments of the server's text, in the order listed.
    static const char *const loginFailures[] = {
        "password authentication failed", "no password supplied", "is not permitted to log in",
        "authentication failed for user"};
    for (const char *f : loginFailures)
        if (text.contains(QLatin1String(f)))
            return DbError(text, DbError::Kind::Login);
    // An unknown role counts as a failed login, and an unknown database as not found.
    if (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist")))
        return DbError(text, DbError::Kind::Login);
    if (text.contains(QLatin1String("database \"")) &&
        text.contains(QLatin1String("does not exist")))
        return DbError(text, DbError::Kind::NotFound);
    // Any other failure to connect is reported as an unreachable server.
    return DbError(QStringLiteral("Cannot reach the database server: ") + text);
}

} // namespace

Settings parse(const QString &connectionString)
{
    char *error = nullptr;
    const QByteArray text = connectionString.trimmed().toUtf8();
    // The unique_ptr frees the parsed options on every path, including the throw below.
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.constData(), &error), &PQconninfoFree);
    // A null result with no error text is treated as running out of memory.
    if (!options) {
        const QString why =
            error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        throw DbError(QStringLiteral("Malformed PostgreSQL connection string (%1): %2")
                          .arg(why, connectionString),
                      DbError::Kind::Usage);
    }
    Settings out;
    // The option array ends at an entry with a null keyword. Only options that carry a value are
    // kept, so libpq's unset defaults are not copied.
    for (const PQconninfoOption *o = options.get(); o->keyword; ++o)
        if (o->val)
            out.emplace_back(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    return out;
}

QString toString(const Settings &settings)
{
    QStringList parts;
    for (const auto &[k, v] : settings)
        parts << k + u'=' + quoteValue(v);
    return parts.join(u' ');
}

QString value(const Settings &settings, const char *key)
{
    // The first setting with the key wins. An unset key and an empty value both give an empty
    // string.
    for (const auto &[k, v] : settings)
        if (k == QLatin1String(key))
            return v;
    return {};
}

void setValue(Settings &settings, const char *key, const QString &value)
{
    // An existing key is changed in place and keeps its position. A new key is appended at the
    // end.
    for (auto &[k, v] : settings)
        if (k == QLatin1String(key)) {
            v = value;
            return;
        }
    settings.emplace_back(QString::fromLatin1(key), value);
}

QSqlDatabase open(const QString &connectionName, const Settings &settings, const QString &user,
                  const QString &password)
{
    // Qt passes the user and the password itself, quoted; everything else goes as connection
    // options, in which Qt turns ";" into a blank.
    QStringList options;
    QString ownUser;
    // The settings' user is kept aside in case the caller gives none. The password is read later,
    // the same way.
    for (const auto &[k, v] : settings) {
        if (k == QLatin1String("password"))
            continue;
        if (k == QLatin1String("user")) {
            ownUser = v;
            continue;
        }
        // Qt would turn the ";" into a blank and silently change the value, so the value is
        // refused instead.
        if (v.contains(u';'))
            throw DbError(
                QStringLiteral("The PostgreSQL connection setting %1 cannot hold a \";\".").arg(k),
                DbError::Kind::Usage);
        options << k + u'=' + quoteValue(v);
    }
    // addDatabase registers the name even when the driver is missing, so the name is removed
    // before throwing.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        SqlExec::removeConnection(connectionName);
        throw DbError(QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not installed."));
    }
    // An empty user keeps both the settings' user and the settings' password. A given user brings
    // its own password.
    db.setUserName(user.isEmpty() ? ownUser : user);
    db.setPassword(user.isEmpty() ? value(settings, "password") : password);
    db.setConnectOptions(options.join(u' '));
    if (!db.open()) {
        // The error text is taken and the handle dropped before the name is removed, so no
        // reference to the connection outlives its removal.
        const QString text = SqlExec::engineText(db.lastError()).trimmed();
        db = QSqlDatabase();
        SqlExec::removeConnection(connectionName);
        throw connectError(text);
    }
    return db;
}

pg_conn *handleOf(const QSqlDatabase &db)
{
    // A connection with no driver, or a driver that is not QPSQL, gives no handle and so a null
    // result.
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type after the typedef or after the struct, depending on how it was built.
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the pg_conn pointer itself, and data() points at that pointer.
    return *static_cast<pg_conn *const *>(v.data());
}

QString serverText(const QSqlError &error)
{
    // Each marker cuts the text at its first occurrence. Since each cut only shortens the text,
    // the order of the markers does not matter.
    QString text = SqlExec::engineText(error);
    // The statement as the server saw it ("LINE 1: PREPARE qpsqlpstmt_9b AS ...", a caret under
    // it) means nothing to the user, and Qt's prepared name even less.
    for (const char *tail : {"\nCONTEXT:", "\nQUERY:", "\nLOCATION:", "\nLINE ",
                             "\nDETAIL:  Failing row contains"}) {
        const qsizetype at = text.indexOf(QLatin1String(tail));
        if (at >= 0)
            text.truncate(at);
    }
    // Qt adds the SQLSTATE in brackets on a line of its own.
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    text.remove(state);
    // The label is removed only from the start, so "ERROR:  permission denied" becomes "permission
    // denied".
    for (const char *label : {"ERROR:", "FATAL:"})
        if (text.startsWith(QLatin1String(label)))
            text = text.mid(qstrlen(label));
    return text.trimmed();
}

DbError errorOf(const QSqlError &error)
{
    const QString text = serverText(error);
    // SQLSTATE codes are matched exactly, or by their two-character class, as with "23" and "28".
    const QString state = error.nativeErrorCode();
    using K = DbError::Kind;
    if (state == QLatin1String("42501"))
        return DbError(text, K::Permission);
    if (state == QLatin1String("25006"))
        return DbError(text + QStringLiteral(" (the database is open read-only)"), K::ReadOnly);
    if (state.startsWith(QLatin1String("23")))
        return DbError(text, K::Constraint);
    if (state.startsWith(QLatin1String("28")))
        return DbError(text, K::Login);
    if (state == QLatin1String("55P03"))
        return DbError(text + QStringLiteral(" (another workstation is changing the same rows; "
                                             "try again in a moment)"));
    if (state == QLatin1String("42704"))
        return DbError(text, K::NotFound);
    return DbError(text);
}

const StatementRunner &runner()
{
    // Built once and shared by run() and by every Transaction.
    static const StatementRunner server(
        {.forwardOnly = false, .prepareWithoutValues = false, .errorOf = &errorOf});
    return server;
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return runner().run(db, sql, values);
}

QString encryptedPassword(const QSqlDatabase &db, const QString &role, const QString &password)
{
    // Encryption needs a live libpq handle. Without one the call fails as a misuse, not as a
    // server error.
    pg_conn *conn = handleOf(db);
    if (!conn)
        throw DbError(QStringLiteral("The database connection is not open."), DbError::Kind::Usage);
    char *hashed = PQencryptPasswordConn(conn, password.toUtf8().constData(),
                                         role.toUtf8().constData(), nullptr);
    if (!hashed)
        throw DbError(QStringLiteral("Could not encrypt the password: %1")
                          .arg(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    const QString out = QString::fromUtf8(hashed);
    // The libpq buffer is copied into a QString before it is freed.
    PQfreemem(hashed);
    return out;
}

} // namespace PgConnection
