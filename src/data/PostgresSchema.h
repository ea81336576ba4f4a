#pragma once

#include "LinkFile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <utility>

// A new call-logging database on a PostgreSQL server, built from the same description of
// tables, columns and seed rows as every engine's: citext texts (case-insensitive = and LIKE)
// with their sizes checked, timestamp(3) date-times, identity auto-numbers, foreign keys and
// delete guards, the saved query as a function, and the program's groups as server roles with
// the rights of each granted on the tables.
namespace PostgresSchema
{

// Creates the database the connection string names when the server has none of that name,
// then everything in it, and the administrator's role (in CallAdmins, Users and Admins; an
// existing role keeps its password). Connects as the connection string says (usually a
// superuser). Refuses a database that already holds the tables; on failure nothing it made is
// left behind.
void create(const ConnectionInfo &info, const QString &adminName, const QString &adminPassword);

// The oldest layout of a database on a server this program changes.
inline constexpr int kOldestWritable = 2;

// The layout of the tables of an open database (see SchemaVersion).
int storedVersion(const QSqlDatabase &db);

// Brings the database the connection string names to the current layout, connecting as the
// string says (its owner), in one transaction; refuses while another session has it open.
// Returns the layout before and after; a database already current is left as it is.
std::pair<int, int> upgrade(const ConnectionInfo &info);

// The statements that build the tables, their indexes and their delete guards, in order; the
// texts compare under the given collation ("" for the database's own).
QStringList tableStatements(const QString &textCollation);

} // namespace PostgresSchema
