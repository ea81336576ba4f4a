/*
 * Decides from a database's stored layout number whether it may be opened and how, and builds the
 * note shown for an older layout; both compare against kCurrent, and requireUsable also against
 * the engine's oldestWritable.
 */
#include "SchemaVersion.h"

namespace SchemaVersion
{

// A newer layout is refused in every mode, an older one only in ReadWriteShared, so other modes
// open it. With kCurrent 5 and oldestWritable 3: version 6 always throws, version 2 throws only in
// ReadWriteShared, version 4 passes.
void requireUsable(int version, int oldestWritable, Engine::Mode mode, const QString &database)
{
    if (version > kCurrent)
        throw DbError(QStringLiteral("The database '%1' has a newer layout (version %2) than this "
                                     "program knows (version %3): it was upgraded by a newer "
                                     "Vellomar. Use that version of the program.")
                          .arg(database)
                          .arg(version)
                          .arg(kCurrent));
    if (version < oldestWritable && mode == Engine::Mode::ReadWriteShared)
        throw DbError(QStringLiteral("The database '%1' has an older layout (version %2) than this "
                                     "program needs (version %3 or later). Ask the administrator to run "
                                     "'vellomar-admin upgrade' on it; until then it can be opened "
                                     "read-only, as an archive.")
                          .arg(database)
                          .arg(version)
                          .arg(oldestWritable));
}

QString olderLayoutNote(int version)
{
    if (version >= kCurrent)
        return {};
    return QStringLiteral("The database has an older layout (version %1; this program's is %2): "
                          "run 'vellomar-admin upgrade' on it.")
        .arg(version)
        .arg(kCurrent);
}

} // namespace SchemaVersion
