#include "FileDialogs.h"

#include "Desktop.h"
#include "FileDialogPlaces.h"
#include "MessageBoxes.h"
#include "ResultNames.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QWindow>

#include <algorithm>
#include <climits>

#ifndef Q_OS_WIN
#include "ForeignNamesProxy.h"

#include <QKeyEvent>
#endif

namespace {

#ifdef Q_OS_WIN
using FilterBase = QSortFilterProxyModel;
#else
using FilterBase = FileListFilter;
#endif

class FilterProxy : public FilterBase
{
public:
    FilterProxy(FileFilter filter, QObject *parent) : FilterBase(parent), m_filter(std::move(filter)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files == nullptr)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || m_filter.matches(files->fileName(index));
    }

private:
    FileFilter m_filter;
};

// The longest file name the file systems of the program's users take, in bytes (NAME_MAX
// is POSIX's; Windows has none).
constexpr qsizetype NameLimit = qsizetype(FileNameLimit);

// How often an open dialog looks whether its folder changed, in milliseconds, at the most;
// and how many times as long as that look took (on a slow share) it waits before the next,
// so that looking never takes the dialog more than a small part of its time.
constexpr int RelistInterval = 700;
constexpr qint64 RelistPause = 10;

// A folder's entries with their sizes and times, hidden ones too: what a new reading of the
// folder would change in its listing.
QStringList folderEntries(const QString &folder)
{
    QStringList entries;
    const QFileInfoList found =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : found)
        entries << entry.fileName() + u'\t' + QString::number(entry.size()) + u'\t' +
                       QString::number(entry.lastModified().toMSecsSinceEpoch()) + (entry.isDir() ? u'/' : u' ');
    return entries;
}

} // namespace

FileDialog::FileDialog(QWidget *parent, AcceptMode mode, const QString &filter) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode);
    // A typed name of a missing file is accepted, so that reading it reports it.
    setFileMode(QFileDialog::AnyFile);
    setSizeGripEnabled(true);
    // The question before replacing a file is this dialog's own (see accept()).
    setOption(QFileDialog::DontConfirmOverwrite);

    const FileFilter parsed = FileFilter::parse(filter);
#ifdef Q_OS_WIN
    setProxyModel(new FilterProxy(parsed, this));
#else
    // Linux keeps names as bytes, and the toolkit lists only those that are UTF-8. A save
    // would write a new file of the UTF-8 name, not the one listed: only opening lists them.
    if (mode == AcceptOpen) {
        setProxyModel(new ForeignNamesProxy(new FilterProxy(parsed, nullptr), parsed, this));
        listForeignNames();
    } else {
        setProxyModel(new FilterProxy(parsed, this));
    }
#endif
    setNameFilter(parsed.label);
    if (QFileSystemModel *files = fileModel()) {
        // Qt would read the label's parentheses as its own patterns; the proxy filters instead.
        files->setNameFilters({});
        // The toolkit's model watches the folder it lists, and on Windows a watch is a handle
        // open on that folder, which Explorer then can neither rename nor remove (a removal
        // waits, the folder left empty, until the handle closes). The dialog reads its folders
        // itself instead (relistFolder).
        files->setOption(QFileSystemModel::DontWatchForChanges);
        connect(
            files, &QFileSystemModel::rootPathChanged, this, [this] { relistFolder(true); }, Qt::QueuedConnection);
    }
    m_relist.setInterval(RelistInterval);
    connect(&m_relist, &QTimer::timeout, this, [this] { relistFolder(false); });

    // Installed after the completer's own filter, so it sees the list's events first.
    if (QLineEdit *field = nameField(); field != nullptr && field->completer() != nullptr) {
        field->completer()->popup()->installEventFilter(this);
        // The press is forwarded here, not replayed by Qt as well.
        field->completer()->popup()->setAttribute(Qt::WA_NoMouseReplay);
    }
}

#ifndef Q_OS_WIN
void FileDialog::listForeignNames()
{
    const auto *names = qobject_cast<const ForeignNamesProxy *>(proxyModel());
    const QList<QAbstractItemView *> views{findChild<QAbstractItemView *>(QStringLiteral("listView")),
                                           findChild<QAbstractItemView *>(QStringLiteral("treeView"))};
    if (names == nullptr || views.contains(nullptr))
        return;
    for (QAbstractItemView *view : views) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // Qt's dialog takes a file that its model does not know for a folder: it leaves the name
    // field as it was. A chosen file of a foreign name is named there as the others are.
    connect(views.front()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, names, views] {
        const QModelIndexList rows = views.front()->selectionModel()->selectedRows();
        QLineEdit *field = nameField();
        if (rows.size() == 1 && names->isForeign(rows.front()) && field != nullptr && !field->hasFocus())
            field->setText(rows.front().data().toString());
    });
}

bool FileDialog::opensForeignName(QObject *watched, QEvent *event)
{
    const auto *names = qobject_cast<const ForeignNamesProxy *>(proxyModel());
    if (names == nullptr)
        return false;
    // Qt's dialog would enter a file that its model does not know as a folder, and show
    // «Компьютер»: Enter and a double click on a file of a foreign name open it instead.
    QModelIndex target;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter))
            target = view->currentIndex();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        auto *view = watched->parent() != nullptr ? qobject_cast<QAbstractItemView *>(watched->parent()) : nullptr;
        if (view != nullptr && view->viewport() == watched)
            target = view->indexAt(static_cast<const QMouseEvent *>(event)->position().toPoint());
    }
    if (!names->isForeign(target))
        return false;
    accept();
    return true;
}
#endif

bool FileDialog::eventFilter(QObject *watched, QEvent *event)
{
#ifndef Q_OS_WIN
    if (opensForeignName(watched, event))
        return true;
#endif
    // While the name completion's list is open it takes every press; Qt's completer closes
    // it on a press elsewhere and drops that press, so a click on «Открыть» would only close
    // the list. The press goes on to the part of this dialog it was aimed at, and so does the
    // release that ends it, which the system may still deliver to the list's closed window.
    QLineEdit *field = nameField();
    QAbstractItemView *list = field != nullptr && field->completer() != nullptr ? field->completer()->popup() : nullptr;
    if (watched == list && event->type() == QEvent::Show && list->windowHandle() != nullptr && isWaylandDesktop()) {
        // A Wayland compositor shows a pop-up that takes the keyboard and pointer only when
        // asked in answer to the latest key or button event; the list comes when its folder
        // has been read, often after the typed key has been let go, and weston then closes it
        // at once. A list that takes nothing needs no such answer: Qt still sends it the keys
        // and the presses beside it while it is open, as on other platforms, so it is shown
        // as one (the type of its native window only; the widget stays a pop-up).
        QWindow *window = list->windowHandle();
        window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QFileDialog::eventFilter(watched, event);
    if (list == nullptr)
        return QFileDialog::eventFilter(watched, event);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (watched == list && event->type() == QEvent::MouseButtonPress) {
        m_pressedBesideList = nullptr;
        if (list->rect().contains(list->mapFromGlobal(global)))
            return QFileDialog::eventFilter(watched, event);
        QWidget *aimed = QApplication::widgetAt(global);
        if (isWaylandDesktop()) {
            // A Wayland client is not told where its windows are (Qt has them all at its
            // origin), so the point names none of them; the press is this modal dialog's
            // where it lies inside it.
            const QPoint local = mapFromGlobal(global);
            aimed = !rect().contains(local) ? nullptr : childAt(local) != nullptr ? childAt(local) : this;
        }
        list->hide();
        if (aimed != nullptr && aimed->window() == this) {
            m_pressedBesideList = aimed;
            if (list->windowHandle() != nullptr)
                list->windowHandle()->installEventFilter(this);
            // Without a grab (Wayland) the release comes to this dialog's window, where Qt
            // drops it as the end of a press that closed a pop-up.
            if (windowHandle() != nullptr)
                windowHandle()->installEventFilter(this);
            forwardMouseEvent(*mouse, *aimed);
        }
        return true;
    }
    if ((watched == list->windowHandle() || watched == windowHandle()) && event->type() == QEvent::MouseButtonRelease &&
        m_pressedBesideList) {
        QWidget *aimed = m_pressedBesideList;
        m_pressedBesideList = nullptr;
        forwardMouseEvent(*mouse, *aimed);
        return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

void FileDialog::forwardMouseEvent(const QMouseEvent &event, QWidget &receiver)
{
    const QPointF local = receiver.mapFromGlobal(event.globalPosition());
    QMouseEvent forwarded(event.type(), local, local, event.globalPosition(), event.button(), event.buttons(),
                          event.modifiers(), event.pointingDevice());
    QCoreApplication::sendEvent(&receiver, &forwarded);
}

QFileSystemModel *FileDialog::fileModel() const
{
    QAbstractItemModel *model = proxyModel() != nullptr ? proxyModel()->sourceModel() : nullptr;
    return qobject_cast<QFileSystemModel *>(model);
}

void FileDialog::relistFolder(bool always)
{
    QFileSystemModel *files = fileModel();
    // «Компьютер» lists the drives, which the model reads once (without its watcher it sees no
    // drive come or go while the program runs; the side bar, made anew for each run, does).
    if (files == nullptr || files->rootPath().isEmpty())
        return;
    const QString folder = files->rootPath();
    if (!QFileInfo(folder).isDir()) {
        // Renamed or removed: the nearest folder above, which is then read (rootPathChanged).
        startInAFolderThatExists(*this);
        return;
    }
    QElapsedTimer looking;
    looking.start();
    QStringList entries = folderEntries(folder);
    m_relist.setInterval(int(std::clamp(looking.elapsed() * RelistPause, qint64(RelistInterval), qint64(60000))));
    if (!always && folder == m_listedFolder && entries == m_listedEntries)
        return;
    m_listedFolder = folder;
    m_listedEntries = std::move(entries);
    // The model reads a folder when it is fetched and not read since it was last left as
    // the root; leaving it for «Компьютер» and coming back reads it anew, the entries that are
    // gone dropped and the new ones added as they are found. The dialog and the views do not
    // see the root change: it is the same before and after.
    const QSignalBlocker quiet(files);
    files->setRootPath(QString());
    files->setRootPath(folder);
}

QLineEdit *FileDialog::nameField() const { return findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); }

void FileDialog::proposeFile(const QString &fileName)
{
    const QFileInfo proposed(fileName);
    if (proposed.absoluteDir().exists()) {
        selectFile(fileName);
        return;
    }
    // Qt's dialog would show a name in a missing folder relative to its own folder, cut.
    if (QLineEdit *field = nameField(); field != nullptr)
        field->setText(QDir::toNativeSeparators(proposed.absoluteFilePath()));
}

QString FileDialog::run()
{
    // Volumes come and go while the program runs: the side bar is made anew each time.
    if (!m_programFolder.isEmpty())
        showPlacesAndDetails(*this, m_programFolder);
    startInAFolderThatExists(*this);
    // What the folder holds now, not what it held when the dialog was last open.
    relistFolder(true);
    m_relist.start();
    const int answer = runModal(*this);
    m_relist.stop();
    if (answer != QDialog::Accepted || selectedFiles().isEmpty())
        return QString();
    return selectedFiles().constFirst();
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo chosen(files.constFirst());
        if (!chosen.exists() && QFile::encodeName(chosen.fileName()).size() > NameLimit) {
            showWarning(this, windowTitle(), QStringLiteral("Имя файла слишком длинное."));
            return;
        }
        if (acceptMode() == AcceptSave && m_confirmOverwrite && chosen.exists() && !chosen.isDir() &&
            !askReplace(this, windowTitle(), chosen.fileName()))
            return;
    }
    QFileDialog::accept();
}

void FileDialog::done(int result)
{
    m_pressedBesideList = nullptr;
    // Enter in the name field closes the dialog while the completion list may still be
    // open; that list is a window of its own, which would stay and hold the mouse.
    if (QLineEdit *field = nameField(); field != nullptr && field->completer() != nullptr) {
        QCompleter *completer = field->completer();
        completer->popup()->hide();
        // The list also comes back by itself once a folder along the typed path has been
        // read, which can be after the dialog has closed; with no prefix it has nothing to
        // show. The dialog sets the prefix again from its folder when it is next shown.
        completer->setCompletionPrefix(QString());
    }
    QFileDialog::done(result);
}
