/*
 * Checks how a database file's place is classed from its file system type, and which SQLite
 * journal mode each place gets. It then opens a real test database to confirm that a local file
 * runs with the write-ahead log and shows no opening note.
 */
#include "FileSharing.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{

TEST(FileSharing, NetworkFileSystemsKeepARollbackJournal)
{
    using P = FileSharing::Place;
    // Each row pairs a file system type name with the place placeOf must report; an empty name
    // counts as local disk and upper-case "NFS4" as a share, so the match ignores case.
    const struct {
        const char *type;
        P place;
    } cases[] = {
        {"ext4", P::LocalDisk},        {"xfs", P::LocalDisk},      {"btrfs", P::LocalDisk},
        {"zfs", P::LocalDisk},         {"tmpfs", P::LocalDisk},    {"overlay", P::LocalDisk},
        {"vfat", P::LocalDisk},        {"ntfs3", P::LocalDisk},    {"fuseblk", P::LocalDisk},
        {"fuse.encfs", P::LocalDisk},  {"", P::LocalDisk},
        {"nfs", P::NetworkShare},      {"nfs4", P::NetworkShare},  {"NFS4", P::NetworkShare},
        {"cifs", P::NetworkShare},     {"smb3", P::NetworkShare},  {"smbfs", P::NetworkShare},
        {"9p", P::NetworkShare},       {"afs", P::NetworkShare},   {"ceph", P::NetworkShare},
        {"glusterfs", P::NetworkShare}, {"virtiofs", P::NetworkShare}, {"vboxsf", P::NetworkShare},
        {"fuse.sshfs", P::NetworkShare}, {"fuse.rclone", P::NetworkShare},
        {"fuse.s3fs", P::NetworkShare}, {"fuse.vmhgfs-fuse", P::NetworkShare},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileSharing::placeOf(c.type), c.place) << c.type;
        // The journal mode follows from the place alone: "ext4" gives LocalDisk and so "WAL",
        // "cifs" gives NetworkShare and so "DELETE".
        EXPECT_EQ(FileSharing::journalModeFor(FileSharing::placeOf(c.type)),
                  c.place == P::LocalDisk ? QStringLiteral("WAL") : QStringLiteral("DELETE"))
            << c.type;
    }
}

// On this machine's own disk: the write-ahead log, and nothing to tell the user.
TEST(FileSharing, ALocalFileIsSharedWithItsWriteAheadLog)
{
    TestDatabase db;
    auto engine = db.open();
    // Asserted first, so a temporary directory on a share stops the test here rather than failing
    // the journal check below.
    ASSERT_EQ(FileSharing::placeOf(FileSharing::fileSystemTypeOf(db.info().dataSource)),
              FileSharing::Place::LocalDisk);
    // SQLite reports the active mode in lower case, hence "wal" here against "WAL" from
    // journalModeFor.
    QSqlQuery mode = engine->run(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
    EXPECT_TRUE(engine->openingNote().isEmpty());
}

} // namespace
