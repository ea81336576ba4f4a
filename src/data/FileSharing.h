#pragma once

#include <QByteArray>
#include <QString>

// Where a database file lives, and how it can be shared from there. SQLite's write-ahead log
// needs memory shared between the connections, which only one host has: on a network share it
// would let workstations on different hosts overwrite each other's changes. There the file keeps
// a rollback journal, which is as safe as the share's file locks.
namespace FileSharing
{

enum class Place { LocalDisk, NetworkShare };

// The place a file system type stands for, named as the system's mount table names it
// ("ext4", "nfs4", "cifs", "fuse.sshfs").
Place placeOf(const QByteArray &fileSystemType);

// The type of the file system that holds the file (or, for a file not made yet, its folder).
QByteArray fileSystemTypeOf(const QString &path);

// The journal mode SQLite keeps the file in at that place: "WAL" or "DELETE".
QString journalModeFor(Place place);

// What the user is told once when the database is on a network share.
QString networkShareNote(const QByteArray &fileSystemType);

} // namespace FileSharing
