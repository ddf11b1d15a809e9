#include "ForeignNamesProxy.h"

#include "FileNameBytes.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// What the internal pointer of an added file's index points to; the filter's own indexes
// point to its mappings.
char ForeignTag;

} // namespace

ForeignNamesProxy::ForeignNamesProxy(FileListFilter *filter, FileFilter names, QObject *parent)
    : QAbstractProxyModel(parent), m_filter(filter), m_names(std::move(names))
{
    m_filter->setParent(this);
    connectFilter();
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
}

bool ForeignNamesProxy::isForeign(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.internalPointer() == &ForeignTag;
}

void ForeignNamesProxy::connectFilter()
{
    connect(m_filter, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                emit dataChanged(fromFilter(topLeft), fromFilter(bottomRight), roles);
            });
    connect(m_filter, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(
        m_filter, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first, int last) { beginInsertRows(fromFilter(parent), first, last); });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                dropFilesUnder(parent, first, last);
                beginRemoveRows(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(m_filter, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                beginInsertColumns(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
    connect(m_filter, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                beginRemoveColumns(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
    // The filter turns the file model's moves into changes of its layout; it moves no rows.
    connect(m_filter, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                emit layoutAboutToBeChanged({}, hint);
                m_layoutOldRows = filterRows();
                m_layoutProxyIndexes = persistentIndexList();
                m_layoutIndexes.clear();
                for (const QModelIndex &index : std::as_const(m_layoutProxyIndexes))
                    m_layoutIndexes << QPersistentModelIndex(isForeign(index) ? QModelIndex() : toFilter(index));
            });
    connect(m_filter, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                // An added file keeps its place after the filter's rows, however many they are now.
                QModelIndexList moved;
                const int offset = filterRows();
                for (qsizetype i = 0; i < m_layoutProxyIndexes.size(); ++i) {
                    const QModelIndex &old = m_layoutProxyIndexes[i];
                    moved << (isForeign(old)
                                  ? createIndex(offset + old.row() - m_layoutOldRows, old.column(), &ForeignTag)
                                  : fromFilter(m_layoutIndexes[i]));
                }
                changePersistentIndexList(m_layoutProxyIndexes, moved);
                m_layoutProxyIndexes.clear();
                m_layoutIndexes.clear();
                emit layoutChanged({}, hint);
            });
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_settingSource)
            return;
        beginResetModel();
        m_files.clear();
        m_folder = QPersistentModelIndex();
    });
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] {
        if (m_settingSource)
            return;
        endResetModel();
        showFolder(m_folderPath);
    });
}

void ForeignNamesProxy::setSourceModel(QAbstractItemModel *model)
{
    m_settingSource = true;
    beginResetModel();
    m_files.clear();
    m_folder = QPersistentModelIndex();
    QAbstractProxyModel::setSourceModel(model);
    m_filter->setSourceModel(model);
    endResetModel();
    m_settingSource = false;
    if (auto *files = qobject_cast<QFileSystemModel *>(model)) {
        connect(files, &QFileSystemModel::rootPathChanged, this, &ForeignNamesProxy::showFolder, Qt::UniqueConnection);
        showFolder(files->rootPath());
    }
}

QModelIndex ForeignNamesProxy::toFilter(const QModelIndex &index) const
{
    if (!index.isValid() || isForeign(index))
        return QModelIndex();
    return m_filter->indexAt(index.row(), index.column(), index.internalPointer());
}

QModelIndex ForeignNamesProxy::fromFilter(const QModelIndex &index) const
{
    return index.isValid() ? createIndex(index.row(), index.column(), index.internalPointer()) : QModelIndex();
}

bool ForeignNamesProxy::isFolder(const QModelIndex &parent) const
{
    return m_folder.isValid() && parent.isValid() && !isForeign(parent) && toFilter(parent) == m_folder;
}

int ForeignNamesProxy::filterRows() const { return m_folder.isValid() ? m_filter->rowCount(m_folder) : 0; }

QString ForeignNamesProxy::folderPath() const
{
    return m_folderPath.endsWith(u'/') ? m_folderPath : m_folderPath + u'/';
}

QList<ForeignNamesProxy::ForeignFile> ForeignNamesProxy::listFolder(const QString &folder) const
{
    QList<ForeignFile> found;
    const std::string base = QFile::encodeName(folder.endsWith(u'/') ? folder : folder + u'/').toStdString();
    DIR *listing = ::opendir(base.c_str());
    if (listing == nullptr)
        return found;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string bytes = entry->d_name;
        // Hidden files stay hidden, as the dialog hides the others.
        if (bytes.empty() || bytes.front() == '.' || isValidUtf8(bytes))
            continue;
        const QString name = QString::fromStdString(readableFileName(bytes));
        struct stat file = {};
        if (!m_names.matches(name) || ::stat((base + bytes).c_str(), &file) != 0 || S_ISDIR(file.st_mode))
            continue;
        const qint64 milliseconds = qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000;
        found << ForeignFile{bytes, name, qint64(file.st_size), QDateTime::fromMSecsSinceEpoch(milliseconds)};
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end(), [](const ForeignFile &a, const ForeignFile &b) {
        const int order = QString::localeAwareCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    return found;
}

void ForeignNamesProxy::showFolder(const QString &folder)
{
    if (!m_files.isEmpty()) {
        const int first = filterRows();
        beginRemoveRows(fromFilter(m_folder), first, first + int(m_files.size()) - 1);
        m_files.clear();
        endRemoveRows();
    }
    if (!m_folderPath.isEmpty() && m_watcher.directories().contains(m_folderPath))
        m_watcher.removePath(m_folderPath);
    m_folderPath = folder;
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    m_folder = folder.isEmpty() || files == nullptr
                   ? QPersistentModelIndex()
                   : QPersistentModelIndex(m_filter->mapFromSource(files->index(folder)));
    if (!m_folder.isValid())
        return;
    m_watcher.addPath(folder);
    refresh();
}

void ForeignNamesProxy::refresh()
{
    if (!m_folder.isValid())
        return;
    const QList<ForeignFile> found = listFolder(m_folderPath);
    if (found == m_files)
        return;
    const QModelIndex folder = fromFilter(m_folder);
    const int first = filterRows();
    if (!m_files.isEmpty()) {
        beginRemoveRows(folder, first, first + int(m_files.size()) - 1);
        m_files.clear();
        endRemoveRows();
    }
    if (found.isEmpty())
        return;
    beginInsertRows(folder, first, first + int(found.size()) - 1);
    m_files = found;
    endInsertRows();
}

void ForeignNamesProxy::dropFilesUnder(const QModelIndex &filterParent, int first, int last)
{
    for (QModelIndex at = m_folder; at.isValid(); at = at.parent()) {
        if (at.parent() == filterParent && at.row() >= first && at.row() <= last) {
            if (!m_files.isEmpty()) {
                const int start = filterRows();
                beginRemoveRows(fromFilter(m_folder), start, start + int(m_files.size()) - 1);
                m_files.clear();
                endRemoveRows();
            }
            m_folder = QPersistentModelIndex();
            return;
        }
    }
}

QModelIndex ForeignNamesProxy::mapToSource(const QModelIndex &index) const
{
    return isForeign(index) || !index.isValid() ? QModelIndex() : m_filter->mapToSource(toFilter(index));
}

QModelIndex ForeignNamesProxy::mapFromSource(const QModelIndex &index) const
{
    return fromFilter(m_filter->mapFromSource(index));
}

QModelIndex ForeignNamesProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || isForeign(parent))
        return QModelIndex();
    const QModelIndex filterParent = toFilter(parent);
    if (isFolder(parent)) {
        const int rows = m_filter->rowCount(filterParent);
        if (row >= rows) {
            if (row - rows < m_files.size() && column < m_filter->columnCount(filterParent))
                return createIndex(row, column, &ForeignTag);
            return QModelIndex();
        }
    }
    return fromFilter(m_filter->index(row, column, filterParent));
}

QModelIndex ForeignNamesProxy::parent(const QModelIndex &index) const
{
    if (isForeign(index))
        return fromFilter(m_folder);
    return fromFilter(m_filter->parent(toFilter(index)));
}

QModelIndex ForeignNamesProxy::sibling(int row, int column, const QModelIndex &index) const
{
    return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

int ForeignNamesProxy::rowCount(const QModelIndex &parent) const
{
    if (isForeign(parent))
        return 0;
    return m_filter->rowCount(toFilter(parent)) + (isFolder(parent) ? int(m_files.size()) : 0);
}

int ForeignNamesProxy::columnCount(const QModelIndex &parent) const
{
    return isForeign(parent) ? 0 : m_filter->columnCount(toFilter(parent));
}

bool ForeignNamesProxy::hasChildren(const QModelIndex &parent) const
{
    if (isForeign(parent))
        return false;
    return m_filter->hasChildren(toFilter(parent)) || (isFolder(parent) && !m_files.isEmpty());
}

bool ForeignNamesProxy::canFetchMore(const QModelIndex &parent) const
{
    return !isForeign(parent) && m_filter->canFetchMore(toFilter(parent));
}

void ForeignNamesProxy::fetchMore(const QModelIndex &parent)
{
    if (!isForeign(parent))
        m_filter->fetchMore(toFilter(parent));
}

QVariant ForeignNamesProxy::data(const QModelIndex &index, int role) const
{
    if (!isForeign(index))
        return m_filter->data(toFilter(index), role);
    const qsizetype at = index.row() - filterRows();
    if (at < 0 || at >= m_files.size())
        return QVariant();
    const ForeignFile &file = m_files[at];
    const QString path = folderPath() + file.name;
    if (role == QFileSystemModel::FilePathRole)
        return path;
    if (role == QFileSystemModel::FileNameRole)
        return file.name;
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    const QAbstractFileIconProvider *icons = files != nullptr ? files->iconProvider() : nullptr;
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return file.name;
        if (role == Qt::DecorationRole && icons != nullptr)
            return icons->icon(QAbstractFileIconProvider::File);
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return QLocale::system().formattedDataSize(file.size);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignTrailing | Qt::AlignVCenter);
        break;
    case 2:
        // The type by the name's ending: the toolkit's icon provider names a path that it
        // cannot find "Unknown".
        if (role == Qt::DisplayRole) {
            const QMimeType type = QMimeDatabase().mimeTypeForFile(file.name, QMimeDatabase::MatchExtension);
            return type.comment().isEmpty() ? type.name() : type.comment();
        }
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return QLocale::system().toString(file.modified, QLocale::ShortFormat);
        break;
    default:
        break;
    }
    return QVariant();
}

QMap<int, QVariant> ForeignNamesProxy::itemData(const QModelIndex &index) const
{
    return isForeign(index) ? QAbstractItemModel::itemData(index) : m_filter->itemData(toFilter(index));
}

bool ForeignNamesProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return !isForeign(index) && m_filter->setData(toFilter(index), value, role);
}

Qt::ItemFlags ForeignNamesProxy::flags(const QModelIndex &index) const
{
    if (isForeign(index))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return m_filter->flags(toFilter(index));
}

QVariant ForeignNamesProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_filter->headerData(section, orientation, role);
}

QModelIndex ForeignNamesProxy::buddy(const QModelIndex &index) const
{
    return isForeign(index) ? index : fromFilter(m_filter->buddy(toFilter(index)));
}

QMimeData *ForeignNamesProxy::mimeData(const QModelIndexList &indexes) const
{
    // An added file is not dragged: its name as a link would name another file.
    QModelIndexList listed;
    for (const QModelIndex &index : indexes) {
        if (!isForeign(index))
            listed << toFilter(index);
    }
    return listed.isEmpty() ? nullptr : m_filter->mimeData(listed);
}

void ForeignNamesProxy::sort(int column, Qt::SortOrder order) { m_filter->sort(column, order); }
