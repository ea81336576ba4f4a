#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

class Engine;

// Old calls moved out of the live database into an archive, the database View Archive opens:
// on a file engine a database file, on a server another database of the same server made by
// `vellomar-admin create` with the same role prefix (the same users reach it).
//
// A run is safe to cut short. The archive is written and checked in a transaction of its own
// (every row the moved calls need is there and sound, and it holds each moved call and action
// exactly as the live database does); only then are the moved calls and their actions deleted
// from the live database, in another transaction, and only if those are the rows checked. The
// live calls and actions cannot change in between: writes to them wait until the run is done.
// Rows keep their keys in the archive, so a later run adds to an archive without copying
// anything twice, and a run that stopped after writing the archive is completed by the next.
namespace CallArchive
{

// What one run did.
struct Moved
{
    qint64 calls = 0; // now in the archive, and no longer in the live database
    qint64 actions = 0;
    // Copied into the archive because moved rows refer to them; the live database keeps them.
    // Rows the archive already had are left as they are there and not counted.
    qint64 organisations = 0;
    qint64 people = 0;
    qint64 values = 0; // values of the values lists
    qint64 otherRows = 0; // the lists themselves, urgency levels, site options, reports
};

// Moves every call whose status is the "Closed" value of the Status list and whose ResolvedDate
// lies before `before` (at 00:00), with its actions, into the archive `into`: a file path (made
// as an empty database when no file is there) or the name of a database on the live one's
// server. The live engine must be open read-write by a member of CallAdmins. Refuses, changing
// nothing, the live database itself, anything that is not a call-logging database, one of
// another layout than the live one, and an archive that cannot be written. `progress` is told
// each step as it starts. Throws DbError.
Moved moveResolvedBefore(Engine &live, const QDate &before, const QString &into,
                         const std::function<void(const QString &)> &progress = {});

// What a run did, in one line for the administrator.
QString describe(const Moved &moved, const QString &into);

} // namespace CallArchive
