#pragma once

#include "Catalog.h"
#include "PgConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Users and groups of a PostgreSQL database: the server's own roles. Users are roles that may
// log in, groups roles that may not, memberships role grants.
//
// Roles are the server's, shared by every database on it, so each installation has roles of
// its own: their names start with the installation's role prefix (the link file's "System
// database" for this engine), and every one of its users and groups is a member of the
// installation's marker role (markerRole). The catalog sees only the marker's members: the
// roles of other installations and applications are neither listed nor touched.
//
// The server's role names are case-sensitive, the program's names are not: a role is named by
// the case-folded form of the program's name (after the prefix, which stays as given), so that
// a login in any letter case reaches it, and keeps the spelling it was created with as its
// comment, which is what the catalog shows.
//
// No user holds CREATEROLE. Users are added, deleted, given groups and new passwords through
// the installation's management functions (see PostgresSchema), which members of Admins and
// CallAdmins may call; everyone may change their own password. A password goes to the server
// only as a SCRAM verifier computed here, and never empty: on a server every user has one.
class PostgresRoles final : public Catalog
{
public:
    // Works through the open connection of that name, logged in as user; settings are those
    // the connection was opened with (to check an old password on a connection of its own).
    PostgresRoles(QString connectionName, PgConnection::Settings settings, QString prefix,
                  QString user);

    QStringList users() override;
    QStringList groups() override;
    QStringList groupsOf(const QString &user) override;
    bool newUsersNeedAPassword() const override { return true; }
    void addUser(const QString &name, const QString &password) override;
    void deleteUser(const QString &name) override;
    void addToGroup(const QString &user, const QString &group) override;
    void removeFromGroup(const QString &user, const QString &group) override;
    void changePassword(const QString &user, const QString &oldPassword,
                        const QString &newPassword) override;
    void setPassword(const QString &user, const QString &newPassword) override;

    // Called before every use of the connection: a chance to make again one the server dropped
    // (a window keeps the catalog it was given, and calls it long after).
    std::function<void()> beforeUse;

    // Told the logged-in user's new password, once the server took it: a connection made again
    // later must log in with it.
    std::function<void(const QString &password)> ownPasswordChanged;

    // The logged-in user's name as the catalog shows it.
    QString storedName();

    // The server's name of a user or group: the prefix, then the name case-folded.
    static QString roleName(const QString &prefix, const QString &name);
    // The installation's role every user and group of it is a member of, and the role that owns
    // its management functions. Their names hold a ":", which no account name may.
    static QString markerRole(const QString &prefix);
    static QString managerRole(const QString &prefix);
    // The prefix an installation gets when none is chosen: the database's name, case-folded,
    // with characters a prefix may not hold as "_", then "_" ("helpdesk" -> "helpdesk_").
    static QString defaultPrefix(const QString &database);
    // Throws DbError for a password a server's user cannot have: one shorter than this.
    static constexpr int kMinPasswordLength = 5;
    static void requirePassword(const QString &password);
    // Makes the program's spelling of a name the comment of its role (as a superuser).
    static void setSpelling(const QSqlDatabase &db, const QString &prefix, const QString &name);
    // Checks a prefix: empty, or up to 20 characters allowed in account names, without blanks.
    static void validatePrefix(const QString &prefix);

private:
    struct Role {
        QString name;       // as the program spells it
        QString serverName; // as the server knows it
    };

    QSqlDatabase db() const;
    QStringList memberNames(bool loginRoles);
    QStringList spellings(QSqlQuery &nameAndComment) const;
    QString spelling(const QString &serverName, const QString &comment) const;
    Role findRole(const QString &name, bool wantLogin);
    bool isMember(const Role &user, const Role &group);
    // Calls one of the installation's management functions with the values; a refusal for
    // want of rights says so plainly.
    void manage(const char *what, const char *function, const QVariantList &values);
    QString verifier(const Role &user, const QString &password);

    QString m_connectionName;
    PgConnection::Settings m_settings;
    QString m_prefix;
    QString m_user;
};
