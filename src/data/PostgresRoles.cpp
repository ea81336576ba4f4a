#include "PostgresRoles.h"

#include "DbError.h"
#include "Permissions.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Workgroup.h"

#include <QSqlQuery>

using PgConnection::quoteIdentifier;

namespace
{

QString likePrefix(const QString &prefix)
{
    QString p = prefix;
    p.replace(u'\\', QStringLiteral("\\\\"));
    p.replace(u'%', QStringLiteral("\\%"));
    p.replace(u'_', QStringLiteral("\\_"));
    return p + u'%';
}

} // namespace

PostgresRoles::PostgresRoles(QString connectionName, PgConnection::Settings settings,
                             QString prefix, QString user)
    : m_connectionName(std::move(connectionName)), m_settings(std::move(settings)),
      m_prefix(std::move(prefix)), m_user(std::move(user))
{
}

void PostgresRoles::validatePrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        return;
    const QString bad = Workgroup::validateAccountName(prefix);
    if (!bad.isEmpty() || prefix.contains(u' '))
        throw DbError(QStringLiteral("The role prefix '%1' is not usable: it must be up to 20 "
                                     "characters without blanks or any of \" [ ] : ; | < > = , ? "
                                     "* / \\.")
                          .arg(prefix),
                      DbError::Kind::Usage);
}

QSqlDatabase PostgresRoles::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void PostgresRoles::run(const QString &sql)
{
    PgConnection::run(db(), sql);
}

QStringList PostgresRoles::roleNames(bool loginRoles)
{
    QSqlQuery q = PgConnection::run(
        db(),
        QStringLiteral(
            "SELECT rolname FROM pg_roles WHERE rolcanlogin = ? AND rolname LIKE ? ESCAPE '\\' "
            "AND rolname NOT LIKE 'pg\\_%' ESCAPE '\\' ORDER BY oid"),
        {loginRoles, likePrefix(m_prefix)});
    QStringList out;
    while (q.next())
        out << q.value(0).toString().mid(m_prefix.size());
    return out;
}

QStringList PostgresRoles::users()
{
    return roleNames(true);
}

QStringList PostgresRoles::groups()
{
    return roleNames(false);
}

PostgresRoles::Role PostgresRoles::findRole(const QString &name, bool wantLogin)
{
    // Names are one name space without regard to letter case; the exact spelling wins.
    const QString serverName = roleName(m_prefix, name);
    QSqlQuery q = PgConnection::run(
        db(),
        QStringLiteral("SELECT rolname, rolcanlogin FROM pg_roles WHERE lower(rolname) = lower(?) "
                       "AND rolname NOT LIKE 'pg\\_%' ESCAPE '\\' AND rolname LIKE ? ESCAPE '\\' "
                       "ORDER BY rolname = ? DESC LIMIT 1"),
        {serverName, likePrefix(m_prefix), serverName});
    if (!q.next() || q.value(1).toBool() != wantLogin)
        throw DbError(wantLogin ? QStringLiteral("The user '%1' does not exist.").arg(name)
                                : QStringLiteral("The group '%1' does not exist.").arg(name),
                      DbError::Kind::NotFound);
    const QString found = q.value(0).toString();
    return Role{found.mid(m_prefix.size()), found, wantLogin};
}

bool PostgresRoles::isMember(const Role &user, const Role &group)
{
    QSqlQuery q = PgConnection::run(
        db(),
        QStringLiteral("SELECT 1 FROM pg_auth_members m JOIN pg_roles u ON u.oid = m.member "
                       "JOIN pg_roles g ON g.oid = m.roleid WHERE u.rolname = ? AND g.rolname = ?"),
        {user.serverName, group.serverName});
    return q.next();
}

QStringList PostgresRoles::groupsOf(const QString &user)
{
    const Role u = findRole(user, true);
    QSqlQuery q = PgConnection::run(
        db(),
        QStringLiteral(
            "SELECT g.rolname FROM pg_auth_members m JOIN pg_roles u ON u.oid = m.member "
            "JOIN pg_roles g ON g.oid = m.roleid WHERE u.rolname = ? AND g.rolname LIKE ? ESCAPE '\\' "
            "ORDER BY g.oid"),
        {u.serverName, likePrefix(m_prefix)});
    QStringList out;
    while (q.next())
        out << q.value(0).toString().mid(m_prefix.size());
    return out;
}

void PostgresRoles::addUser(const QString &name, const QString &password)
{
    if (const QString bad = Workgroup::validateAccountName(name); !bad.isEmpty())
        throw DbError(bad, DbError::Kind::Usage);
    QSqlQuery q = PgConnection::run(
        db(), QStringLiteral("SELECT rolname FROM pg_roles WHERE lower(rolname) = lower(?)"),
        {roleName(m_prefix, name)});
    if (q.next())
        throw DbError(QStringLiteral("The account name '%1' already exists.")
                          .arg(q.value(0).toString().mid(m_prefix.size())),
                      DbError::Kind::Constraint);
    const QString role = roleName(m_prefix, name);
    QString sql = QStringLiteral("CREATE ROLE %1 LOGIN").arg(quoteIdentifier(role));
    if (!password.isEmpty())
        sql += QStringLiteral(" PASSWORD ") +
               SqlDialect::quoteString(PgConnection::encryptedPassword(db(), role, password));
    run(sql);
}

void PostgresRoles::deleteUser(const QString &name)
{
    const Role u = findRole(name, true);
    if (u.serverName == roleName(m_prefix, m_user))
        throw DbError(QStringLiteral("You cannot delete the user '%1': you are logged in as that "
                                     "user.")
                          .arg(u.name));
    run(QStringLiteral("DROP ROLE %1").arg(quoteIdentifier(u.serverName)));
}

void PostgresRoles::syncCreateRole(const Role &user)
{
    // Administrators manage the roles: on this server that takes the CREATEROLE attribute,
    // which a membership does not pass on.
    bool admin = false;
    for (const QString &g : groupsOf(user.name))
        admin = admin || Permissions::accessForGroups({g}) == Permissions::Access::Admins;
    QSqlQuery q = PgConnection::run(
        db(), QStringLiteral("SELECT rolcreaterole FROM pg_roles WHERE rolname = ?"),
        {user.serverName});
    if (q.next() && q.value(0).toBool() != admin)
        run(QStringLiteral("ALTER ROLE %1 %2")
                .arg(quoteIdentifier(user.serverName),
                     admin ? QStringLiteral("CREATEROLE") : QStringLiteral("NOCREATEROLE")));
}

void PostgresRoles::addToGroup(const QString &user, const QString &group)
{
    const Role u = findRole(user, true);
    const Role g = findRole(group, false);
    if (isMember(u, g))
        throw DbError(
            QStringLiteral("The user '%1' is already a member of '%2'.").arg(u.name, g.name),
            DbError::Kind::Constraint);
    PgConnection::Transaction transaction(db());
    run(QStringLiteral("GRANT %1 TO %2")
            .arg(quoteIdentifier(g.serverName), quoteIdentifier(u.serverName)));
    syncCreateRole(u);
    transaction.commit();
}

void PostgresRoles::removeFromGroup(const QString &user, const QString &group)
{
    const Role u = findRole(user, true);
    const Role g = findRole(group, false);
    if (!isMember(u, g))
        throw DbError(QStringLiteral("The user '%1' is not a member of '%2'.").arg(u.name, g.name),
                      DbError::Kind::NotFound);
    PgConnection::Transaction transaction(db());
    run(QStringLiteral("REVOKE %1 FROM %2")
            .arg(quoteIdentifier(g.serverName), quoteIdentifier(u.serverName)));
    syncCreateRole(u);
    transaction.commit();
}

void PostgresRoles::writePassword(const Role &user, const QString &password)
{
    // An empty password cannot log in on this server: it is no password at all.
    const QString value =
        password.isEmpty() ? QStringLiteral("NULL")
                           : SqlDialect::quoteString(
                                 PgConnection::encryptedPassword(db(), user.serverName, password));
    run(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(quoteIdentifier(user.serverName), value));
}

void PostgresRoles::changePassword(const QString &user, const QString &oldPassword,
                                   const QString &newPassword)
{
    const Role u = findRole(user, true);
    // The server checks the old password: by a login of its own.
    const QString check = SqlExec::uniqueConnectionName(QStringLiteral("pg-password-check"));
    try {
        PgConnection::open(check, m_settings, u.serverName, oldPassword);
        SqlExec::removeConnection(check);
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::Login)
            throw;
        throw DbError(QStringLiteral("Not a valid password: the old password does not match (%1).")
                          .arg(e.message()),
                      DbError::Kind::Login);
    }
    writePassword(u, newPassword);
}

void PostgresRoles::setPassword(const QString &user, const QString &newPassword)
{
    writePassword(findRole(user, true), newPassword);
}
