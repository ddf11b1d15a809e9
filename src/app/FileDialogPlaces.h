#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class QFileDialog;

// Where users keep files, for the side bar of the file dialogs, in this order: «Компьютер»
// (the toolkit's list of drives and the root), the home folder, Desktop, Documents and
// Downloads where they exist, the program's Data and Results folders (`appDir` with its
// trailing separator), and the removable and network volumes mounted now (a USB stick from
// the test PC, a clinic's share).
QList<QUrl> sideBarPlaces(const QString &appDir);

// Whether a mounted volume is one a user brought or connected to: on Linux a volume mounted
// under /media, /run/media or /mnt, or one of a network file system; on Windows every drive
// but the system's. Pseudo file systems (proc, tmpfs, cgroups, snaps ...) never are. One
// file per platform.
bool isUserVolume(const QString &rootPath, const QByteArray &fileSystemType);

// Gives a file dialog the places above and a size at which the names, dates and types of
// the samples show whole (within the screen), with the detail view that shows them.
void showPlacesAndDetails(QFileDialog &dialog, const QString &appDir);

// A starting folder renamed or removed while the program runs would still show the files it
// held, from the toolkit's cache of listings: the dialog starts instead in the nearest folder
// above it that still exists.
void startInAFolderThatExists(QFileDialog &dialog);
