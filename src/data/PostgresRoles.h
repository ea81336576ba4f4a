#pragma once

#include "Catalog.h"
#include "PgConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Users and groups of a PostgreSQL database: the server's own roles. Users are roles that may
// log in, groups roles that may not, memberships role grants. A role prefix (the link file's
// "System database" for this engine, usually empty) keeps the roles of one installation apart
// from those of others on the same server: the catalog shows and takes names without it.
//
// The server's role names are case-sensitive, the program's names are not: a role is named by
// the case-folded form of the program's name (after the prefix, which stays as given), so that
// a login in any letter case reaches it, and keeps the spelling it was created with as its
// comment, which is what the catalog shows.
//
// The server decides who may do what: creating, deleting and changing other roles takes the
// CREATEROLE attribute, which members of Admins and CallAdmins are given; everyone may change
// their own password.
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
    void addUser(const QString &name, const QString &password) override;
    void deleteUser(const QString &name) override;
    void addToGroup(const QString &user, const QString &group) override;
    void removeFromGroup(const QString &user, const QString &group) override;
    void changePassword(const QString &user, const QString &oldPassword,
                        const QString &newPassword) override;
    void setPassword(const QString &user, const QString &newPassword) override;

    // Told the server's form of the logged-in user's new password, once the server took it:
    // a connection made again later must log in with it.
    std::function<void(const QString &serverPassword)> ownPasswordChanged;

    // A user's name as the catalog shows it, whatever the letter case of the one given.
    QString storedName(const QString &user) { return findRole(user, true).name; }

    // The server's name of a user or group: the prefix, then the name case-folded.
    static QString roleName(const QString &prefix, const QString &name);
    // What goes to the server for one of the program's passwords (to log in, or to be set).
    // Throws DbError for the text that stands in for the empty password on the server.
    static QString serverPassword(const QString &password);
    // Makes the program's spelling of a name the comment of its role (which takes CREATEROLE).
    static void setSpelling(const QSqlDatabase &db, const QString &prefix, const QString &name);
    // Checks a prefix: empty, or up to 20 characters allowed in account names.
    static void validatePrefix(const QString &prefix);

private:
    struct Role {
        QString name;       // as the program spells it
        QString serverName; // as the server knows it
        bool canLogin = false;
    };

    QSqlDatabase db() const;
    QStringList roleNames(bool loginRoles);
    QStringList spellings(QSqlQuery &nameAndComment) const;
    QString spelling(const QString &serverName, const QString &comment) const;
    Role findRole(const QString &name, bool wantLogin);
    bool isMember(const Role &user, const Role &group);
    void run(const QString &sql);
    // A statement that manages users or groups; a refusal for want of rights says so plainly.
    void runManaging(const char *what, const QString &sql);
    void syncCreateRole(const Role &user);
    void writePassword(const Role &user, const QString &password);

    QString m_connectionName;
    PgConnection::Settings m_settings;
    QString m_prefix;
    QString m_user;
};
