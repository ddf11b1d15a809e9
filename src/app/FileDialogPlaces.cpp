/*
 * Builds the side bar's list of folders, fits a file dialog to the screen and moves its starting
 * folder up to one that exists. sideBarPlaces feeds showPlacesAndDetails and asks the platform's
 * isUserVolume about each valid, ready volume. The functions keep no state between calls, so each
 * call reads the folders and volumes as they are then.
 */
#include "FileDialogPlaces.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>

namespace {

// Room for a sample's long name, its size, type and date in the detail view.
constexpr QSize DetailSize{980, 560};

} // namespace

QList<QUrl> sideBarPlaces(const QString &appDir)
{
    // "file:" is the toolkit's own «Компьютер».
    QList<QUrl> places{QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::homePath())};
    // Cleaning drops a trailing slash, so `contains` recognises a folder listed already, such as a
    // Documents location set to the home folder.
    const auto addFolder = [&places](const QString &folder) {
        const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(folder));
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !places.contains(url))
            places << url;
    };
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation})
        addFolder(QStandardPaths::writableLocation(location));
    addFolder(appDir + QStringLiteral("Data"));
    addFolder(appDir + QStringLiteral("Results"));
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && isUserVolume(volume.rootPath(), volume.fileSystemType()))
            addFolder(volume.rootPath());
    }
    return places;
}

void showPlacesAndDetails(QFileDialog &dialog, const QString &appDir)
{
    dialog.setSidebarUrls(sideBarPlaces(appDir));
    dialog.setViewMode(QFileDialog::Detail);
    QSize size = DetailSize;
    // Nine tenths of the free area is the limit: 1024x600 gives 922x540, which cuts both sides of
    // DetailSize.
    if (const QScreen *screen = dialog.screen() != nullptr ? dialog.screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    if (dialog.width() < size.width() || dialog.height() < size.height())
        dialog.resize(dialog.size().expandedTo(size));
    // The name takes the room the size, type and date columns leave it.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        details->header()->setStretchLastSection(false);
        for (int column = 1; column < 4; ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

void startInAFolderThatExists(QFileDialog &dialog)
{
    QString folder = dialog.directory().absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).path();
        // The path of a root is the root itself, so a missing drive ends the climb here with the
        // dialog unchanged.
        if (above == folder)
            return;
        folder = above;
    }
    dialog.setDirectory(folder);
}
