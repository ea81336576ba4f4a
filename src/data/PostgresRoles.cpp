/*
 * Users and groups are kept as the server's roles. Every query goes through db(), which first
 * calls beforeUse, and reads only the marker role's members from pg_roles and pg_auth_members. A
 * program name maps to a server name through the prefix and case folding, and maps back through
 * spelling(), which uses the role's comment. Changes that need rights go through manage(), which
 * calls one of the installation's functions. A user changing their own password runs ALTER ROLE
 * directly and reports the new password through ownPasswordChanged.
 */
#include "PostgresRoles.h"

#include "DbError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Workgroup.h"

#include <QSqlQuery>

namespace
{

// The members of the marker role (bound first), each with its comment; callers add further
// conditions and the order.
const char kMembersSql[] =
    "SELECT r.rolname, shobj_description(r.oid, 'pg_authid') FROM pg_roles r "
    "JOIN pg_auth_members m ON m.member = r.oid JOIN pg_roles k ON k.oid = m.roleid "
    "WHERE k.rolname = ? ";

} // namespace

// Only the name is folded, never the prefix: prefix "HD_" and name "Admins" give "HD_admins", so
// the same prefix must be passed on every call.
QString PostgresRoles::roleName(const QString &prefix, const QString &name)
{
    // Folded as the workgroup file compares names, so that both engines agree on which names
    // are the same.
    return prefix + name.toCaseFolded();
}

QString PostgresRoles::markerRole(const QString &prefix)
{
    return prefix + QStringLiteral(":members");
}

QString PostgresRoles::managerRole(const QString &prefix)
{
    return prefix + QStringLiteral(":manager");
}

QString PostgresRoles::defaultPrefix(const QString &database)
{
    if (database.isEmpty())
        return {};
    // Keeping 19 characters leaves room for the "_" added below, so the result stays within the 20
    // that validatePrefix allows. For example, "Help Desk" folds to "help desk", which becomes
    // "help_desk_".
    QString prefix = database.toCaseFolded().left(19);
    // Blanks, control characters and the characters account names may not hold become "_". This
    // includes ":", which the marker and manager names use.
    for (QChar &c : prefix)
        if (c.isSpace() || c.category() == QChar::Other_Control ||
            QStringLiteral("\"[]:;|<>=,?*/\\").contains(c))
            c = u'_';
    return prefix + u'_';
}

void PostgresRoles::requirePassword(const QString &password)
{
    // The rule of the Change Password window, whoever sets it.
    if (password.size() < kMinPasswordLength)
        throw DbError(QStringLiteral("On a database server every user needs a password of at "
                                     "least %1 characters; an empty one is not accepted. To reset "
                                     "a password, set a new one.")
                          .arg(kMinPasswordLength),
                      DbError::Kind::Usage);
}

void PostgresRoles::setSpelling(const QSqlDatabase &db, const QString &prefix,
                                const QString &name)
{
    PgConnection::run(db, QStringLiteral("COMMENT ON ROLE %1 IS %2")
                              .arg(SqlDialect::quoteIdentifier(roleName(prefix, name)),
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
    // An empty prefix is accepted. Role names are then just the folded account names.
    if (prefix.isEmpty())
        return;
    const QString bad = Workgroup::validateAccountName(prefix);
    // Account names may hold inner blanks, but a prefix may not, so blanks are refused separately.
    if (!bad.isEmpty() || prefix.contains(u' '))
        throw DbError(QStringLiteral("The role prefix '%1' is not usable: it must be up to 20 "
                                     "characters without blanks or any of \" [ ] : ; | < > = , ? "
                                     "* / \\.")
                          .arg(prefix),
                      DbError::Kind::Usage);
}

QSqlDatabase PostgresRoles::db() const
{
    // beforeUse may make the connection again. The lookup passes false, so a connection that is
    // still closed is not opened here.
    if (beforeUse)
        beforeUse();
    return QSqlDatabase::database(m_connectionName, false);
}

// Each value gets one placeholder, so three values give "SELECT f(?, ?, ?)". Errors other than a
// permission refusal pass on unchanged.
void PostgresRoles::manage(const char *what, const char *function, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    try {
        PgConnection::run(db(),
                          QStringLiteral("SELECT %1(%2)")
                              .arg(QLatin1String(function), marks.join(QStringLiteral(", "))),
                          values)
            .finish();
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
    // A name that does not start with the prefix is returned whole.
    return serverName.startsWith(m_prefix) ? serverName.mid(m_prefix.size()) : serverName;
}

QStringList PostgresRoles::spellings(QSqlQuery &nameAndComment) const
{
    QStringList out;
    while (nameAndComment.next())
        out << spelling(nameAndComment.value(0).toString(), nameAndComment.value(1).toString());
    return out;
}

QStringList PostgresRoles::memberNames(bool loginRoles)
{
    // The rows come back in oid order, and the boolean picks login roles (users) or non-login
    // roles (groups).
    QSqlQuery q = PgConnection::run(
        db(), QLatin1String(kMembersSql) + QStringLiteral("AND r.rolcanlogin = ? ORDER BY r.oid"),
        {markerRole(m_prefix), loginRoles});
    return spellings(q);
}

QStringList PostgresRoles::users()
{
    return memberNames(true);
}

QStringList PostgresRoles::groups()
{
    return memberNames(false);
}

QString PostgresRoles::storedName()
{
    QSqlQuery q = PgConnection::run(
        db(), QStringLiteral("SELECT rolname, shobj_description(oid, 'pg_authid') FROM pg_roles "
                             "WHERE rolname = session_user"));
    // If there is no row for the session user, the name the engine logged in with is returned as
    // given.
    return q.next() ? spelling(q.value(0).toString(), q.value(1).toString()) : m_user;
}

PostgresRoles::Role PostgresRoles::findRole(const QString &name, bool wantLogin)
{
    const QString serverName = roleName(m_prefix, name);
    // Matching on rolcanlogin keeps users and groups apart: a group's name given as a user is
    // NotFound.
    QSqlQuery q = PgConnection::run(
        db(),
        QLatin1String(kMembersSql) + QStringLiteral("AND r.rolname = ? AND r.rolcanlogin = ?"),
        {markerRole(m_prefix), serverName, wantLogin});
    if (!q.next())
        throw DbError(wantLogin ? QStringLiteral("The user '%1' does not exist.").arg(name)
                                : QStringLiteral("The group '%1' does not exist.").arg(name),
                      DbError::Kind::NotFound);
    // The Role carries the stored spelling, not the letter case the caller typed.
    return Role{spelling(serverName, q.value(1).toString()), serverName};
}

bool PostgresRoles::isMember(const Role &user, const Role &group)
{
    // Only direct grants count; a membership inherited through another role is not found.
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
    // findRole runs first, so an unknown user throws NotFound instead of giving an empty list.
    QSqlQuery q = PgConnection::run(
        db(),
        QLatin1String(kMembersSql) +
            QStringLiteral("AND NOT r.rolcanlogin AND r.oid IN (SELECT g.roleid FROM "
                           "pg_auth_members g JOIN pg_roles u ON u.oid = g.member WHERE "
                           "u.rolname = ?) ORDER BY r.oid"),
        {markerRole(m_prefix), u.serverName});
    return spellings(q);
}

QString PostgresRoles::verifier(const Role &user, const QString &password)
{
    // The length is checked before the server is asked, so a short password never leaves the
    // client.
    requirePassword(password);
    return PgConnection::encryptedPassword(db(), user.serverName, password);
}

void PostgresRoles::addUser(const QString &name, const QString &password)
{
    // validateAccountName returns a non-empty message for a name the rules refuse.
    if (const QString bad = Workgroup::validateAccountName(name); !bad.isEmpty())
        throw DbError(bad, DbError::Kind::Usage);
    requirePassword(password);
    // One name space without regard to letter case: the role of a name in another case is this
    // one. A role of that name outside the installation is refused by the server.
    const Role user{name, roleName(m_prefix, name)};
    QSqlQuery q = PgConnection::run(
        db(), QLatin1String(kMembersSql) + QStringLiteral("AND r.rolname = ?"),
        {markerRole(m_prefix), user.serverName});
    // Because the server name is folded, "JANE" finds an existing "Jane", and the error shows the
    // stored spelling.
    if (q.next())
        throw DbError(QStringLiteral("The account name '%1' already exists.")
                          .arg(spelling(user.serverName, q.value(1).toString())),
                      DbError::Kind::Constraint);
    // The lookup's result is released before the next statement runs on the same connection.
    q.finish();
    // The name as typed goes along so the function stores it as the role's comment.
    manage("add users", "vellomar_add_user",
           {user.serverName, name, verifier(user, password)});
}

void PostgresRoles::deleteUser(const QString &name)
{
    const Role u = findRole(name, true);
    // The names compare folded, so logging in under any letter case still blocks deleting your own
    // account.
    if (u.serverName == roleName(m_prefix, m_user))
        throw DbError(QStringLiteral("You cannot delete the user '%1': you are logged in as that "
                                     "user.")
                          .arg(u.name));
    manage("delete users", "vellomar_delete_user", {u.serverName});
}

void PostgresRoles::addToGroup(const QString &user, const QString &group)
{
    const Role u = findRole(user, true);
    const Role g = findRole(group, false);
    // This check gives a plain message before the server is asked to grant an existing membership.
    if (isMember(u, g))
        throw DbError(
            QStringLiteral("The user '%1' is already a member of '%2'.").arg(u.name, g.name),
            DbError::Kind::Constraint);
    manage("change group memberships", "vellomar_join_group", {u.serverName, g.serverName});
}

void PostgresRoles::removeFromGroup(const QString &user, const QString &group)
{
    const Role u = findRole(user, true);
    const Role g = findRole(group, false);
    if (!isMember(u, g))
        throw DbError(QStringLiteral("The user '%1' is not a member of '%2'.").arg(u.name, g.name),
                      DbError::Kind::NotFound);
    manage("change group memberships", "vellomar_leave_group", {u.serverName, g.serverName});
}

void PostgresRoles::changePassword(const QString &user, const QString &oldPassword,
                                   const QString &newPassword)
{
    const Role u = findRole(user, true);
    // The verifier is made first, so a new password that is too short is refused before the old
    // one is tried.
    const QString secret = verifier(u, newPassword);
    // The server checks the old password: by a login of its own.
    try {
        // The check is a separate login as the user with the old password. That connection closes
        // when the try block ends, and only its success matters.
        const SqlExec::OwnConnection check(QStringLiteral("pg-password-check"),
                                           [&](const QString &name) {
                                               return PgConnection::open(name, m_settings,
                                                                         u.serverName, oldPassword);
                                           });
    } catch (const DbError &e) {
        // Only a failed login means a wrong old password; an unreachable server or other errors
        // pass on as they are.
        if (e.kind() != DbError::Kind::Login)
            throw;
        throw DbError(QStringLiteral("Not a valid password: the old password does not match (%1).")
                          .arg(e.message()),
                      DbError::Kind::Login);
    }
    // Another user's password goes through the management function, which only Admins and
    // CallAdmins may call.
    if (u.serverName != roleName(m_prefix, m_user)) {
        manage("change passwords", "vellomar_set_password", {u.serverName, secret});
        return;
    }
    // Everyone may change their own password, without the management functions.
    PgConnection::run(db(), QStringLiteral("ALTER ROLE %1 PASSWORD %2")
                                .arg(SqlDialect::quoteIdentifier(u.serverName),
                                     SqlDialect::quoteString(secret)));
    // The plain new password is passed on so that a connection made again later can log in with
    // it.
    if (ownPasswordChanged)
        ownPasswordChanged(newPassword);
}

void PostgresRoles::setPassword(const QString &user, const QString &newPassword)
{
    const Role u = findRole(user, true);
    manage("change passwords", "vellomar_set_password", {u.serverName, verifier(u, newPassword)});
    // Setting your own password this way is reported too, just as changePassword reports it.
    if (ownPasswordChanged && u.serverName == roleName(m_prefix, m_user))
        ownPasswordChanged(newPassword);
}
