#pragma once

#include "Engine.h"

#include <QString>

// Which layout of the tables a database has. Every database the program makes carries the
// layout it was made with; one made before layouts were written down reads as the first.
namespace SchemaVersion
{

// 1: the first layout. 2: a database file's columns refuse values of another kind. 3: on a
// server, users and groups are managed through the installation's own functions. 4: the Reports
// list has Call Trends. 5: the search of all calls has its index, kept current by the database.
inline constexpr int kCurrent = 5;

// Throws DbError when a database of that layout cannot be used in that mode: a newer one not
// at all (its rules are not known here), one older than `oldestWritable` (the oldest layout the
// engine's part of this program can still change) only to read, until it is upgraded.
void requireUsable(int version, int oldestWritable, Engine::Mode mode, const QString &database);

// The line `check` prints for a database of an older layout; empty for the current one.
QString olderLayoutNote(int version);

} // namespace SchemaVersion
