/*
 * Judges a mounted volume by its file system type first; the mount point decides only for types in
 * neither list.
 */
#include "FileDialogPlaces.h"

bool isUserVolume(const QString &rootPath, const QByteArray &fileSystemType)
{
    static const QList<QByteArray> network{"cifs", "smb3",       "smbfs", "nfs",
                                           "nfs4", "fuse.sshfs", "davfs", "fuse.davfs2"};
    if (network.contains(fileSystemType))
        return true;
    // Refused before the mount point is looked at, so a tmpfs under /mnt stays out.
    static const QList<QByteArray> pseudo{"proc",    "sysfs",    "tmpfs",      "devtmpfs", "devpts", "cgroup",
                                          "cgroup2", "squashfs", "overlay",    "autofs",   "ramfs",  "efivarfs",
                                          "debugfs", "tracefs",  "securityfs", "fusectl",  "mqueue", "hugetlbfs"};
    if (pseudo.contains(fileSystemType))
        return false;
    // The closing slash keeps out /mnt itself and /mnt2.
    for (const char *place : {"/media/", "/run/media/", "/mnt/"}) {
        if (rootPath.startsWith(QLatin1String(place)))
            return true;
    }
    return false;
}
