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

// The server refuses to log anyone in with an empty password, and a role without a password
// cannot log in at all. The program's empty password ("no password": a new user's, or one an
// administrator reset) is therefore this fixed text on the server. That is exactly as open as
// an empty password in the workgroup file: whoever knows the user name can log in, nothing
// more, since the text is written here for all to read. It is longer than the password edits
// take, and refused as a password of its own, so that no real password ever equals it.
const char kNoPassword[] = "vellomar: this user has no password";

// The prefix's roles (the prefix bound first), each with its comment; callers add further
// conditions and the order.
const char kRolesSql[] =
    "SELECT r.rolname, shobj_description(r.oid, 'pg_authid') FROM pg_roles r "
    "WHERE r.rolname LIKE ? ESCAPE '\\' AND r.rolname NOT LIKE 'pg\\_%' ESCAPE '\\' ";

} // namespace

QString PostgresRoles::roleName(const QString &prefix, const QString &name)
{
    // Folded as the workgroup file compares names, so that both engines agree on which names
    // are the same.
    return prefix + name.toCaseFolded();
}

QString PostgresRoles::serverPassword(const QString &password)
{
    if (password == QLatin1String(kNoPassword))
        throw DbError(QStringLiteral("This text is reserved and cannot be a password."),
                      DbError::Kind::Usage);
    return password.isEmpty() ? QString::fromLatin1(kNoPassword) : password;
}

void PostgresRoles::setSpelling(const QSqlDatabase &db, const QString &prefix,
                                const QString &name)
{
    PgConnection::run(db, QStringLiteral("COMMENT ON ROLE %1 IS %2")
                              .arg(quoteIdentifier(roleName(prefix, name)),
                                   SqlDialect::quoteString(name)));
}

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

void PostgresRoles::runManaging(const char *what, const QString &sql)
{
    try {
        run(sql);
    } catch (const DbError &e) {
        // The server's refusal for want of rights, in the words the workgroup file uses.
        if (e.kind() != DbError::Kind::Permission)
            throw;
        throw DbError(QStringLiteral("You do not have permission to %1: only members of Admins or "
                                     "CallAdmins manage users and groups (%2).")
                          .arg(QLatin1String(what), e.message()),
                      DbError::Kind::Permission);
    }
}

QString PostgresRoles::spelling(const QString &serverName, const QString &comment) const
{
    // The comment is the spelling only while it still names this role (a hand-made comment
    // does not).
    if (!comment.isEmpty() && roleName(m_prefix, comment) == serverName)
        return comment;
    return serverName.mid(m_prefix.size());
}

QStringList PostgresRoles::spellings(QSqlQuery &nameAndComment) const
{
    QStringList out;
    while (nameAndComment.next())
        out << spelling(nameAndComment.value(0).toString(), nameAndComment.value(1).toString());
    return out;
}

QStringList PostgresRoles::roleNames(bool loginRoles)
{
    QSqlQuery q = PgConnection::run(
        db(), QLatin1String(kRolesSql) + QStringLiteral("AND r.rolcanlogin = ? ORDER BY r.oid"),
        {likePrefix(m_prefix), loginRoles});
    return spellings(q);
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
    const QString serverName = roleName(m_prefix, name);
    QSqlQuery q = PgConnection::run(
        db(),
        QLatin1String(kRolesSql) + QStringLiteral("AND r.rolname = ? AND r.rolcanlogin = ?"),
        {likePrefix(m_prefix), serverName, wantLogin});
    if (!q.next())
        throw DbError(wantLogin ? QStringLiteral("The user '%1' does not exist.").arg(name)
                                : QStringLiteral("The group '%1' does not exist.").arg(name),
                      DbError::Kind::NotFound);
    return Role{spelling(serverName, q.value(1).toString()), serverName, wantLogin};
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
        QLatin1String(kRolesSql) +
            QStringLiteral("AND r.oid IN (SELECT m.roleid FROM pg_auth_members m JOIN pg_roles u "
                           "ON u.oid = m.member WHERE u.rolname = ?) ORDER BY r.oid"),
        {likePrefix(m_prefix), u.serverName});
    return spellings(q);
}

void PostgresRoles::addUser(const QString &name, const QString &password)
{
    if (const QString bad = Workgroup::validateAccountName(name); !bad.isEmpty())
        throw DbError(bad, DbError::Kind::Usage);
    // One name space without regard to letter case: the role of a name in another case is this
    // one.
    const QString role = roleName(m_prefix, name);
    QSqlQuery q = PgConnection::run(
        db(), QStringLiteral("SELECT shobj_description(oid, 'pg_authid') FROM pg_roles "
                             "WHERE rolname = ?"),
        {role});
    if (q.next())
        throw DbError(QStringLiteral("The account name '%1' already exists.")
                          .arg(spelling(role, q.value(0).toString())),
                      DbError::Kind::Constraint);
    q.finish();
    const QString secret = PgConnection::encryptedPassword(db(), role, serverPassword(password));
    PgConnection::Transaction transaction(db());
    runManaging("add users", QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                             .arg(quoteIdentifier(role), SqlDialect::quoteString(secret)));
    setSpelling(db(), m_prefix, name);
    transaction.commit();
}

void PostgresRoles::deleteUser(const QString &name)
{
    const Role u = findRole(name, true);
    if (u.serverName == roleName(m_prefix, m_user))
        throw DbError(QStringLiteral("You cannot delete the user '%1': you are logged in as that "
                                     "user.")
                          .arg(u.name));
    runManaging("delete users", QStringLiteral("DROP ROLE %1").arg(quoteIdentifier(u.serverName)));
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
    runManaging("change group memberships",
                QStringLiteral("GRANT %1 TO %2")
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
    runManaging("change group memberships",
                QStringLiteral("REVOKE %1 FROM %2")
                    .arg(quoteIdentifier(g.serverName), quoteIdentifier(u.serverName)));
    syncCreateRole(u);
    transaction.commit();
}

void PostgresRoles::writePassword(const Role &user, const QString &password)
{
    const QString secret =
        PgConnection::encryptedPassword(db(), user.serverName, serverPassword(password));
    runManaging("change passwords",
                QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                    .arg(quoteIdentifier(user.serverName), SqlDialect::quoteString(secret)));
    if (ownPasswordChanged && user.serverName == roleName(m_prefix, m_user))
        ownPasswordChanged(serverPassword(password));
}

void PostgresRoles::changePassword(const QString &user, const QString &oldPassword,
                                   const QString &newPassword)
{
    const Role u = findRole(user, true);
    // The server checks the old password: by a login of its own.
    const QString check = SqlExec::uniqueConnectionName(QStringLiteral("pg-password-check"));
    try {
        PgConnection::open(check, m_settings, u.serverName, serverPassword(oldPassword));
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
