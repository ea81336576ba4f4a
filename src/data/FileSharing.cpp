/*
 * Classifies the file system that holds a database file as a local disk or a network share, and
 * picks SQLite's journal mode from that. fileSystemTypeOf names the type, placeOf maps it to a
 * Place, journalModeFor turns the Place into "WAL" or "DELETE", and networkShareNote words the
 * message for the user.
 */
#include "FileSharing.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace FileSharing
{

Place placeOf(const QByteArray &fileSystemType)
{
    // Lowercased so that "NFS4" matches "nfs4".
    const QByteArray type = fileSystemType.toLower();
    // Network and cluster file systems, and the shares a virtual machine sees of its host's
    // disk (which other machines may share too).
    static const char *const network[] = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "smb2", "9p", "afs", "ncpfs", "ncp", "coda",
        "ceph", "glusterfs", "lustre", "gpfs", "ocfs2", "gfs2", "beegfs", "orangefs", "davfs",
        "virtiofs", "vboxsf", "vmhgfs", "prl_fs", "sshfs"};
    for (const char *n : network)
        if (type == n)
            return Place::NetworkShare;
    // File systems in user space name what serves them after the dot.
    if (type.startsWith("fuse.")) {
        static const char *const networkServers[] = {
            "sshfs", "rclone", "s3fs", "gcsfuse", "davfs", "glusterfs", "cephfs", "ceph-fuse",
            "vmhgfs-fuse", "smbnetfs", "curlftpfs", "goofys", "juicefs", "seaweedfs", "moosefs",
            "lizardfs", "mfs", "blobfuse", "blobfuse2", "gvfsd-fuse"};
        // "fuse.sshfs" gives the server name "sshfs".
        const QByteArray server = type.mid(5);
        for (const char *n : networkServers)
            if (server == n)
                return Place::NetworkShare;
    }
    // Any type not listed counts as a local disk, including the empty type that fileSystemTypeOf
    // returns when the storage is not valid.
    return Place::LocalDisk;
}

QByteArray fileSystemTypeOf(const QString &path)
{
    const QFileInfo file(path);
    // A file not made yet is judged by its folder's storage.
    QStorageInfo storage(file.exists() ? file.absoluteFilePath() : file.absolutePath());
    return storage.isValid() ? storage.fileSystemType() : QByteArray();
}

QString journalModeFor(Place place)
{
    // A share gets a rollback journal and everything else gets the write-ahead log.
    return place == Place::NetworkShare ? QStringLiteral("DELETE") : QStringLiteral("WAL");
}

QString networkShareNote(const QByteArray &fileSystemType)
{
    return QStringLiteral("The database is on a network share (%1): it is kept with a rollback "
                          "journal, as safe as the share's file locks. For more than a few "
                          "workstations, use the database server.")
        .arg(QString::fromLatin1(fileSystemType));
}

} // namespace FileSharing
