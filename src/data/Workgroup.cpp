/*
 * Keeps user accounts, groups, memberships and password hashes in a shared SQLite file. create()
 * builds a new file with the format marker, the built-in accounts, the program, users and admins
 * groups, and a first administrator who can log in. The constructor opens an existing file, checks
 * that marker and logs one user in, keeping the connection only when all of that succeeds. Later
 * calls run on that connection as the logged-in user: managing accounts needs membership of Admins
 * or CallAdmins, and each change runs inside one BEGIN IMMEDIATE transaction. Names match
 * case-insensitively through a case-folded NameKey column.
 */
#include "Workgroup.h"

#include "DbError.h"
#include "PasswordHash.h"
#include "Permissions.h"
#include "SqlExec.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Stored under the key 'format' when a file is created and compared exactly on every open; a file
// without it is refused.
const char kFormat[] = "Vellomar workgroup 1";
// Created as accounts that cannot log in and have no password; none of them can be chosen as the
// administrator or be deleted.
const char *const kBuiltInAccounts[] = {"Admin", "Engine", "Creator"};

// The case-folded form is stored in NameKey, whose UNIQUE constraint makes "ann" and "ANN" the
// same account; every lookup by name goes through it.
QString key(const QString &name) { return name.toCaseFolded(); }

QSqlDatabase openFile(const QString &path, const QString &connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Lets a statement wait up to 5000 ms for another workstation's lock before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString text = SqlExec::engineText(db.lastError());
        // The handle is released before removeConnection, because a connection that a QSqlDatabase
        // copy still holds counts as in use.
        db = QSqlDatabase();
        SqlExec::removeConnection(connection);
        throw DbError(text);
    }
    return db;
}

// Runs a body inside one write transaction that other workstations wait for.
template <typename F>
void inTransaction(const QSqlDatabase &db, F body)
{
    // BEGIN IMMEDIATE takes the write lock at once, so a concurrent writer waits before the body's
    // reads rather than failing partway through; commit is skipped when the body throws.
    SqlExec::Transaction transaction(db, QStringLiteral("BEGIN IMMEDIATE"));
    body();
    transaction.commit();
}

} // namespace

// Returns an empty string when the name is allowed and otherwise the message to show, which
// callers throw. Length is counted in QChar units, so 20 is the limit in those units.
QString Workgroup::validateAccountName(const QString &name)
{
    if (name.isEmpty() || name.size() > 20)
        return QStringLiteral("An account name must be 1 to 20 characters long.");
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("An account name cannot begin or end with a blank.");
    // Rejects control characters and the listed punctuation anywhere in the name: "a;b" fails,
    // while "Ann Lee" passes because inner blanks are allowed.
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || QStringLiteral("\"[]:;|<>=,?*/\\").contains(c))
            return QStringLiteral("The account name '%1' contains a character that is not "
                                  "allowed (control characters and \" [ ] : ; | < > = , ? * / \\).")
                .arg(name);
    return {};
}

void Workgroup::create(const QString &path, const QString &adminName, const QString &adminPassword)
{
    // An existing path is refused up front, so the cleanup below only ever removes a file that
    // this call made.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The file '%1' already exists.").arg(path));
    if (const QString bad = validateAccountName(adminName); !bad.isEmpty())
        throw DbError(bad, DbError::Kind::Usage);
    // The comparison ignores case, so "admin" cannot become the administrator either.
    for (const char *builtIn : kBuiltInAccounts)
        if (adminName.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("'%1' is a built-in account and cannot be the "
                                         "administrator.").arg(adminName),
                          DbError::Kind::Usage);

    // Set only once the file exists, so a failure before that point deletes nothing.
    bool created = false;
    try {
        // The password hashes are for the program's eyes: the file is its owner's and group's.
        SqlExec::createPrivateFile(path);
        created = true;
        // The connection object is destroyed when the try block is left, before the catch removes
        // the file.
        const SqlExec::OwnConnection connection(
            QStringLiteral("workgroup-create"),
            [&](const QString &name) { return openFile(path, name); });
        const QSqlDatabase &db = connection.db();
        inTransaction(db, [&] {
            // The whole schema and its first rows go into one transaction, so a failure leaves no
            // partial tables behind.
            SqlExec::run(db, QStringLiteral("CREATE TABLE wgInfo (Key TEXT PRIMARY KEY, Value TEXT)"));
            SqlExec::run(db, QStringLiteral(
                "CREATE TABLE wgAccount (AccountID INTEGER PRIMARY KEY AUTOINCREMENT, "
                "Name TEXT NOT NULL, NameKey TEXT NOT NULL UNIQUE, IsGroup INTEGER NOT NULL, "
                "CanLogin INTEGER NOT NULL, PasswordHash TEXT)"));
            // UNIQUE (UserID, GroupID) forbids the same membership twice; deleteUser also deletes
            // a user's membership rows itself before the account.
            SqlExec::run(db, QStringLiteral(
                "CREATE TABLE wgMembership (MembershipID INTEGER PRIMARY KEY AUTOINCREMENT, "
                "UserID INTEGER NOT NULL REFERENCES wgAccount ON DELETE CASCADE, "
                "GroupID INTEGER NOT NULL REFERENCES wgAccount ON DELETE CASCADE, "
                "UNIQUE (UserID, GroupID))"));
            SqlExec::run(db, QStringLiteral("INSERT INTO wgInfo VALUES ('format', ?)"),
                         {QString::fromLatin1(kFormat)});
            // Groups and built-ins get no hash and CanLogin 0; only the administrator gets a hash
            // and can log in.
            auto addAccount = [&](const QString &name, bool isGroup, bool canLogin,
                                  const QVariant &hash) {
                SqlExec::run(db, QStringLiteral("INSERT INTO wgAccount (Name, NameKey, IsGroup, "
                                                "CanLogin, PasswordHash) VALUES (?, ?, ?, ?, ?)"),
                             {name, key(name), isGroup ? 1 : 0, canLogin ? 1 : 0, hash});
            };
            for (const char *builtIn : kBuiltInAccounts)
                addAccount(QString::fromLatin1(builtIn), false, false, QVariant());
            for (const char *g : Permissions::kProgramGroups)
                addAccount(QString::fromLatin1(g), true, false, QVariant());
            addAccount(QString::fromLatin1(Permissions::kUsersGroup), true, false, QVariant());
            addAccount(QString::fromLatin1(Permissions::kAdminsGroup), true, false, QVariant());
            addAccount(adminName, false, true, PasswordHash::hash(adminPassword));
            // Joins by NameKey to link the administrator to each group named here; a group name
            // with no account row inserts nothing.
            for (const char *g : {"CallAdmins", "Users", "Admins"})
                SqlExec::run(db, QStringLiteral(
                    "INSERT INTO wgMembership (UserID, GroupID) SELECT u.AccountID, g.AccountID "
                    "FROM wgAccount u, wgAccount g WHERE u.NameKey = ? AND g.NameKey = ?"),
                    {key(adminName), key(QString::fromLatin1(g))});
        });
    } catch (...) {
        if (created)
            QFile::remove(path);   // never leave a half-made workgroup behind
        throw;
    }
}

// Logs userName in. It throws before m_connection is set whenever the format check, the account
// lookup or the password check fails.
Workgroup::Workgroup(const QString &path, const QString &userName, const QString &password)
    : m_path(path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find the workgroup file '%1'.").arg(path),
                      DbError::Kind::NotFound);
    // Held in a local until every check passes, so a throw destroys it during unwinding and leaves
    // the object unbuilt.
    auto connection = std::make_unique<SqlExec::OwnConnection>(
        QStringLiteral("workgroup"), [&](const QString &name) { return openFile(path, name); });
    const QSqlDatabase &d = connection->db();
    try {
        QSqlQuery q = SqlExec::run(d, QStringLiteral("SELECT Value FROM wgInfo WHERE Key = 'format'"));
        if (!q.next() || q.value(0).toString() != QLatin1String(kFormat))
            throw DbError(QStringLiteral("The file '%1' is not a Vellomar workgroup file.").arg(path));
        // One message covers an unknown name, an account that cannot log in and a wrong password,
        // so the reply does not tell which one it was.
        const auto loginFailed = [] {
            return DbError(QStringLiteral("Not a valid account name or password."),
                           DbError::Kind::Login);
        };
        // IsGroup = 0 keeps group names from being used to log in.
        QSqlQuery a = SqlExec::run(d, QStringLiteral(
            "SELECT Name, CanLogin, PasswordHash FROM wgAccount WHERE NameKey = ? AND IsGroup = 0"),
            {key(userName)});
        if (!a.next())
            throw loginFailed();
        // CanLogin is tested first, so built-ins, which have no hash, are refused before any
        // verification.
        if (!a.value(1).toBool() || !PasswordHash::verify(a.value(2).toString(), password))
            throw loginFailed();
        // Keeps the spelling stored in the file, not the one typed: typing "ann" for the account
        // "Ann" logs in as "Ann".
        m_userName = a.value(0).toString();
    } catch (const DbError &e) {
        // A missing table, such as wgInfo in an ordinary database, is reported as not being a
        // workgroup file; every other error is rethrown unchanged.
        if (e.message().contains(QLatin1String("no such table")))
            throw DbError(QStringLiteral("The file '%1' is not a Vellomar workgroup file.").arg(path));
        throw;
    }
    m_connection = std::move(connection);
}

Workgroup::~Workgroup() = default;

QSqlDatabase Workgroup::db() const { return m_connection->db(); }

// Looks the name up by NameKey and throws NotFound both when nothing matches and when the account
// is of the other kind, for example when asking for the user "Admins".
Workgroup::Account Workgroup::findAccount(const QString &name, bool wantGroup)
{
    QSqlQuery q = SqlExec::run(db(), QStringLiteral(
        "SELECT AccountID, Name, IsGroup, CanLogin, PasswordHash FROM wgAccount WHERE NameKey = ?"),
        {key(name)});
    if (!q.next() || q.value(2).toBool() != wantGroup)
        throw DbError(wantGroup ? QStringLiteral("The group '%1' does not exist.").arg(name)
                                : QStringLiteral("The user '%1' does not exist.").arg(name),
                      DbError::Kind::NotFound);
    return Account{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toBool(),
                   q.value(3).toBool(), q.value(4).toString()};
}

// Reads the logged-in user's groups from the file again on each call, so a membership removed
// elsewhere takes effect at once.
void Workgroup::requireAdministrator(const char *what)
{
    for (const QString &g : loggedInUserGroups())
        if (g.compare(QLatin1String("Admins"), Qt::CaseInsensitive) == 0 ||
            g.compare(QLatin1String("CallAdmins"), Qt::CaseInsensitive) == 0)
            return;
    throw DbError(QStringLiteral("You do not have permission to %1: only members of Admins or "
                                 "CallAdmins manage users and groups.").arg(QLatin1String(what)),
                  DbError::Kind::Permission);
}

QStringList Workgroup::loggedInUserGroups() { return groupsOf(m_userName); }

// Ordered by AccountID, which is creation order: the built-ins come first and later additions
// follow.
QStringList Workgroup::accountNames(bool groups)
{
    QStringList out;
    QSqlQuery q = SqlExec::run(db(), QStringLiteral(
        "SELECT Name FROM wgAccount WHERE IsGroup = ? ORDER BY AccountID"), {groups ? 1 : 0});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList Workgroup::users() { return accountNames(false); }

QStringList Workgroup::groups() { return accountNames(true); }

// Throws NotFound for an unknown user or a group name; the groups come back in the order the
// memberships were added.
QStringList Workgroup::groupsOf(const QString &user)
{
    const Account u = findAccount(user, false);
    QStringList out;
    QSqlQuery q = SqlExec::run(db(), QStringLiteral(
        "SELECT g.Name FROM wgMembership m JOIN wgAccount g ON g.AccountID = m.GroupID "
        "WHERE m.UserID = ? ORDER BY m.MembershipID"), {u.id});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The name is validated before the transaction, and the duplicate check runs inside it so that two
// workstations cannot both add the same NameKey. A new user can log in but belongs to no group.
void Workgroup::addUser(const QString &name, const QString &password)
{
    requireAdministrator("add users");
    if (const QString bad = validateAccountName(name); !bad.isEmpty())
        throw DbError(bad);
    inTransaction(db(), [&] {
        QSqlQuery q = SqlExec::run(db(), QStringLiteral(
            "SELECT Name FROM wgAccount WHERE NameKey = ?"), {key(name)});
        // Reports the spelling already stored: adding "ann" when "Ann" exists names "Ann".
        if (q.next())
            throw DbError(QStringLiteral("The account name '%1' already exists.").arg(q.value(0).toString()),
                          DbError::Kind::Constraint);
        SqlExec::run(db(), QStringLiteral("INSERT INTO wgAccount (Name, NameKey, IsGroup, CanLogin, "
                                          "PasswordHash) VALUES (?, ?, 0, 1, ?)"),
                     {name, key(name), PasswordHash::hash(password)});
    });
}

void Workgroup::deleteUser(const QString &name)
{
    requireAdministrator("delete users");
    const Account u = findAccount(name, false);
    for (const char *builtIn : kBuiltInAccounts)
        if (u.name.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0)
            throw DbError(QStringLiteral("The built-in account '%1' cannot be deleted.").arg(u.name));
    // Keys are compared, so a difference in case does not let the logged-in user delete their own
    // account.
    if (key(u.name) == key(m_userName))
        throw DbError(QStringLiteral("You cannot delete the user '%1': you are logged in as that "
                                     "user.").arg(u.name));
    inTransaction(db(), [&] {
        SqlExec::run(db(), QStringLiteral("DELETE FROM wgMembership WHERE UserID = ?"), {u.id});
        SqlExec::run(db(), QStringLiteral("DELETE FROM wgAccount WHERE AccountID = ?"), {u.id});
    });
}

void Workgroup::addToGroup(const QString &user, const QString &group)
{
    requireAdministrator("change group memberships");
    const Account u = findAccount(user, false);
    const Account g = findAccount(group, true);
    // Both the check and the insert run in one write transaction; adding the same membership again
    // is reported as Constraint instead of reaching the UNIQUE index.
    inTransaction(db(), [&] {
        QSqlQuery q = SqlExec::run(db(), QStringLiteral(
            "SELECT 1 FROM wgMembership WHERE UserID = ? AND GroupID = ?"), {u.id, g.id});
        if (q.next())
            throw DbError(QStringLiteral("The user '%1' is already a member of '%2'.")
                              .arg(u.name, g.name), DbError::Kind::Constraint);
        SqlExec::run(db(), QStringLiteral("INSERT INTO wgMembership (UserID, GroupID) VALUES (?, ?)"),
                     {u.id, g.id});
    });
}

void Workgroup::removeFromGroup(const QString &user, const QString &group)
{
    requireAdministrator("change group memberships");
    const Account u = findAccount(user, false);
    const Account g = findAccount(group, true);
    inTransaction(db(), [&] {
        QSqlQuery q = SqlExec::run(db(), QStringLiteral(
            "SELECT 1 FROM wgMembership WHERE UserID = ? AND GroupID = ?"), {u.id, g.id});
        // A membership that is not there is reported as NotFound, so removing it twice fails on
        // the second call.
        if (!q.next())
            throw DbError(QStringLiteral("The user '%1' is not a member of '%2'.").arg(u.name, g.name),
                          DbError::Kind::NotFound);
        SqlExec::run(db(), QStringLiteral("DELETE FROM wgMembership WHERE UserID = ? AND GroupID = ?"),
                     {u.id, g.id});
    });
}

// Starts no transaction of its own; both of its callers call it inside theirs.
void Workgroup::writePassword(qint64 accountId, const QString &password)
{
    SqlExec::run(db(), QStringLiteral("UPDATE wgAccount SET PasswordHash = ? WHERE AccountID = ?"),
                 {PasswordHash::hash(password), accountId});
}

// Any user may change their own password; changing another user's needs administrator rights, and
// the old password must match in both cases.
void Workgroup::changePassword(const QString &user, const QString &oldPassword,
                               const QString &newPassword)
{
    inTransaction(db(), [&] {
        // Read inside the transaction: another workstation may have changed it meanwhile.
        const Account u = findAccount(user, false);
        if (key(u.name) != key(m_userName))
            requireAdministrator("change another user's password");
        // Only accounts that cannot log in are refused here, and create makes those for the
        // built-ins.
        if (!u.canLogin)
            throw DbError(QStringLiteral("The password of the built-in account '%1' cannot be "
                                         "changed.").arg(u.name));
        if (!PasswordHash::verify(u.hash, oldPassword))
            throw DbError(QStringLiteral("Not a valid password: the old password does not match."),
                          DbError::Kind::Login);
        writePassword(u.id, newPassword);
    });
}

// An administrator's reset: unlike changePassword it needs no old password, and it works on the
// administrator's own account too.
void Workgroup::setPassword(const QString &user, const QString &newPassword)
{
    requireAdministrator("reset passwords");
    inTransaction(db(), [&] {
        const Account u = findAccount(user, false);
        if (!u.canLogin)
            throw DbError(QStringLiteral("The password of the built-in account '%1' cannot be "
                                         "changed.").arg(u.name));
        writePassword(u.id, newPassword);
    });
}
