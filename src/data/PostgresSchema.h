#pragma once

#include "LinkFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <utility>

// A new call-logging database on a PostgreSQL server, built from the same description of
// tables, columns and seed rows as every engine's: citext texts (case-insensitive = and LIKE)
// with their sizes checked, timestamp(3) date-times, identity auto-numbers, foreign keys and
// delete guards, the saved query as a function, and the installation's roles (see PostgresRoles):
// the program's groups with the rights of each granted on the tables, reading and connecting
// for every member of the installation's marker role, and the functions, owned by its manager
// role, through which its administrators manage users and groups.
namespace PostgresSchema
{

// Creates the database the connection string names when the server has none of that name,
// then everything in it, and the administrator's role (in CallAdmins, Users and Admins). The
// roles of the installation (info.systemDb is its prefix) are made unless another of its
// databases made them already: then they are kept as they are, the administrator's password
// too. A role of one of those names that is not the installation's is refused. Connects as the
// connection string says, which must be a superuser. Refuses a database that already holds the
// tables; on failure nothing it made is left behind.
void create(const ConnectionInfo &info, const QString &adminName, const QString &adminPassword);

// The oldest layout of a database on a server this program changes: an older one has no
// management functions, so its users and groups cannot be managed.
inline constexpr int kOldestWritable = 3;

// The layout of the tables of an open database (see SchemaVersion).
int storedVersion(const QSqlDatabase &db);

// Brings the database the connection string names to the current layout, connecting as the
// string says (its owner), in one transaction; refuses while another session has it open.
// Returns the layout before and after; a database already current is left as it is.
//
// To the third layout (a superuser's task): the installation is the one whose CallUsers group
// may add calls to this database. Its marker and manager roles and functions are made, its
// groups become members of the marker, and so do its users: the login roles whose names start
// with the prefix, or, for an installation made without a prefix, the login roles that are
// members of its groups (never a superuser). Its roles lose CREATEROLE and every membership
// outside the installation, its groups every member outside it; reading moves from the groups
// to the marker, connecting from PUBLIC to the marker; an account whose password was the text
// an older Vellomar stood in for "no password" can no longer log in until one is set.
std::pair<int, int> upgrade(const ConnectionInfo &info);

// The statements that build the tables, their indexes and their delete guards, in order; the
// texts compare under the given collation ("" for the database's own).
QStringList tableStatements(const QString &textCollation);

} // namespace PostgresSchema
