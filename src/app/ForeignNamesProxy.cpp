/*
 * Merges files whose names are not valid UTF-8 into one folder of a filtered file list. Each row
 * of that folder holds a slot: the filter's own rows come first, the added files after them, and
 * m_order maps rows to slots, m_rowOf slots to rows. toFilter and fromFilter apply that mapping to
 * indexes, while an added file's index carries the address of ForeignTag. Before the filter's rows
 * come or go the mapping is dropped, so that both kinds lie in separate blocks, and arrange merges
 * them again afterwards. A watcher on the folder makes refresh read it anew.
 */
#include "ForeignNamesProxy.h"

#include "FileNameBytes.h"

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

// A file's type as the toolkit's icon provider names it for the files it lists: by the
// file's name and content (a results file named *.cry reads as text).
QString typeOf(const std::string &path, const QString &name)
{
    QMimeType type;
    QFile file;
    // The file is opened by its raw bytes, since the readable name need not lead to it on disk.
    // Where it can't be opened, the name's extension alone decides.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        type = QMimeDatabase().mimeTypeForFileNameAndData(name, &file);
    else
        type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // QFile closes the descriptor only if it took it over in open; otherwise it is closed here.
    if (fd >= 0 && !file.isOpen())
        ::close(fd);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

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

// Relays the filter's signals as this model's own. Insertions and removals follow one pattern:
// drop the merged order, announce the change with the filter's row numbers, which are then valid
// here too, and merge again once the change has ended.
void ForeignNamesProxy::connectFilter()
{
    connect(m_filter, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                if (m_order.isEmpty() || !inFolder(topLeft)) {
                    emit dataChanged(fromFilter(topLeft), fromFilter(bottomRight), roles);
                    return;
                }
                // The rows changed are not next to each other among the files added.
                const QModelIndex folder = fromFilter(m_folder);
                const int rows = rowCount(folder);
                emit dataChanged(index(0, topLeft.column(), folder), index(rows - 1, bottomRight.column(), folder),
                                 roles);
                arrange();
            });
    connect(m_filter, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                // The filter's rows and the files added after them while rows come and go.
                reorder({});
                beginInsertRows(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, [this] {
        endInsertRows();
        arrange();
    });
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                reorder({});
                // The added files go before beginRemoveRows, since one removal can't be announced
                // inside another.
                dropFilesUnder(parent, first, last);
                beginRemoveRows(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, [this] {
        endRemoveRows();
        arrange();
    });
    connect(m_filter, &QAbstractItemModel::columnsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                reorder({});
                beginInsertColumns(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::columnsInserted, this, [this] {
        endInsertColumns();
        arrange();
    });
    connect(m_filter, &QAbstractItemModel::columnsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                reorder({});
                beginRemoveColumns(fromFilter(parent), first, last);
            });
    connect(m_filter, &QAbstractItemModel::columnsRemoved, this, [this] {
        endRemoveColumns();
        arrange();
    });
    // The filter turns the file model's moves into changes of its layout; it moves no rows.
    connect(m_filter, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                // Announced first, because a view may take persistent indexes in answer, and
                // persistentIndexList must include them.
                emit layoutAboutToBeChanged({}, hint);
                m_layoutProxyIndexes = persistentIndexList();
                m_layoutIndexes.clear();
                m_layoutFiles.clear();
                for (const QModelIndex &index : std::as_const(m_layoutProxyIndexes)) {
                    // Filter rows are remembered as persistent indexes of the filter, which it
                    // moves itself as it sorts. An added file has no such index, so its place in
                    // m_files is kept.
                    m_layoutIndexes << QPersistentModelIndex(isForeign(index) ? QModelIndex() : toFilter(index));
                    m_layoutFiles << (isForeign(index) ? fileAt(index.row()) : -1);
                }
            });
    connect(m_filter, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                // The order is set directly rather than through arrange: this layout change is
                // already announced, and reorder would nest a second one in it.
                setOrder(listedOrder());
                QModelIndexList moved;
                const int offset = filterRows();
                for (qsizetype i = 0; i < m_layoutProxyIndexes.size(); ++i) {
                    const QModelIndex &old = m_layoutProxyIndexes[i];
                    moved << (isForeign(old) ? createIndex(rowOf(offset + m_layoutFiles[i]), old.column(), &ForeignTag)
                                             : fromFilter(m_layoutIndexes[i]));
                }
                changePersistentIndexList(m_layoutProxyIndexes, moved);
                m_layoutProxyIndexes.clear();
                m_layoutIndexes.clear();
                m_layoutFiles.clear();
                emit layoutChanged({}, hint);
            });
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // setSourceModel puts its own reset around the filter's, so the reset handlers stay quiet
        // meanwhile.
        if (m_settingSource)
            return;
        beginResetModel();
        m_files.clear();
        setOrder({});
        m_folder = QPersistentModelIndex();
    });
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] {
        if (m_settingSource)
            return;
        endResetModel();
        // m_folderPath outlives the reset, so the same folder is looked up and listed again in the
        // reset model.
        showFolder(m_folderPath);
    });
}

void ForeignNamesProxy::setSourceModel(QAbstractItemModel *model)
{
    m_settingSource = true;
    beginResetModel();
    m_files.clear();
    setOrder({});
    m_folder = QPersistentModelIndex();
    QAbstractProxyModel::setSourceModel(model);
    m_filter->setSourceModel(model);
    endResetModel();
    m_settingSource = false;
    if (auto *files = qobject_cast<QFileSystemModel *>(model)) {
        // UniqueConnection keeps showFolder from running twice per change when the same model is
        // set again. The current root is shown at once, as its signal may have come before.
        connect(files, &QFileSystemModel::rootPathChanged, this, &ForeignNamesProxy::showFolder, Qt::UniqueConnection);
        showFolder(files->rootPath());
    }
}

// Turns an index of this model into the filter's, undoing fromFilter. An added file has no
// counterpart there and gives an invalid index.
QModelIndex ForeignNamesProxy::toFilter(const QModelIndex &index) const
{
    if (!index.isValid() || isForeign(index))
        return QModelIndex();
    // The filter's index names its parent by its pointer alone, whatever its row.
    const QModelIndex at = m_filter->indexAt(index.row(), index.column(), index.internalPointer());
    if (m_order.isEmpty() || !inFolder(at))
        return at;
    // With the order {0, 2, 1} over two filter rows, row 2 holds slot 1 and becomes filter row 1,
    // while row 1 holds slot 2, an added file.
    const int slot = slotOf(index.row());
    return slot >= 0 && slot < filterRows() ? m_filter->indexAt(slot, index.column(), index.internalPointer())
                                            : QModelIndex();
}

// Keeps the filter's internal pointer in the new index, which lets toFilter rebuild the filter's
// index later; only the row number may differ.
QModelIndex ForeignNamesProxy::fromFilter(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    const int row = !m_order.isEmpty() && inFolder(index) ? rowOf(index.row()) : index.row();
    return createIndex(row, index.column(), index.internalPointer());
}

// Only direct children count: rows inside subfolders keep the filter's numbering, since files are
// added to one folder alone.
bool ForeignNamesProxy::inFolder(const QModelIndex &filterIndex) const
{
    return m_folder.isValid() && filterIndex.isValid() && filterIndex.parent() == m_folder;
}

// An empty m_order stands for the unchanged order, each row being its own slot. Rows outside a
// merged order give -1.
int ForeignNamesProxy::slotOf(int row) const
{
    if (m_order.isEmpty())
        return row;
    return row >= 0 && row < m_order.size() ? m_order[row] : -1;
}

int ForeignNamesProxy::rowOf(int slot) const
{
    if (m_order.isEmpty())
        return slot;
    return slot >= 0 && slot < m_rowOf.size() ? m_rowOf[slot] : -1;
}

// Gives a position in m_files, negative for a filter's row: with 3 filter rows, slot 4 is file 1
// and slot 2 gives -1.
int ForeignNamesProxy::fileAt(int row) const { return slotOf(row) - filterRows(); }

// Stores the order and its inverse together, so that they can't disagree. The order must name each
// slot from 0 up just once: {2, 0, 3, 1} gives m_rowOf {1, 3, 0, 2}. Nothing is emitted here; the
// callers announce the change.
void ForeignNamesProxy::setOrder(QList<int> order)
{
    m_order = std::move(order);
    m_rowOf = QList<int>(m_order.size());
    for (qsizetype row = 0; row < m_order.size(); ++row)
        m_rowOf[m_order[row]] = int(row);
}

// Switches to another order as a layout change, so that selections and other persistent indexes
// follow their files. Passing {} puts the added files back behind the filter's rows.
void ForeignNamesProxy::reorder(QList<int> order)
{
    if (order == m_order)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const QModelIndex folder = fromFilter(m_folder);
    // Slots are read while the old order still holds, as a file's slot doesn't change with the
    // order. A -1 marks an index outside the folder, which stays as it is.
    QList<int> places;
    for (const QModelIndex &index : before)
        places << (folder.isValid() && index.parent() == folder ? slotOf(index.row()) : -1);
    setOrder(std::move(order));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << (places[i] < 0 ? before[i]
                                : createIndex(rowOf(places[i]), before[i].column(), before[i].internalPointer()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ForeignNamesProxy::arrange() { reorder(listedOrder()); }

// Computes the merged order without changing anything: the added files are sorted on their own,
// then merged into the filter's rows. An order in which no row moves is returned as {}, the form
// that slotOf and rowOf take as unchanged.
QList<int> ForeignNamesProxy::listedOrder() const
{
    if (!m_folder.isValid() || m_files.isEmpty())
        return {};
    const int rows = filterRows();
    const int column = m_filter->sortColumn();
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    QCollator names;
    // Numeric mode compares digits as numbers, so "run2" sorts before "run10".
    names.setNumericMode(true);
    names.setCaseSensitivity(Qt::CaseInsensitive);
    // Whether a value sorts before another, as the filter sorts its rows by the column; unsorted,
    // the filter keeps the file model's order, folders first, then by name.
    const auto less = [&](const QVariant &left, const QVariant &right) {
        // Missing values sort after the others, or before them when the order is descending; two
        // missing ones count as equal.
        if (!left.isValid())
            return false;
        if (!right.isValid())
            return true;
        if (column < 0)
            return names.compare(left.toString(), right.toString()) < 0;
        if (left.userType() == QMetaType::QString || right.userType() == QMetaType::QString) {
            return m_filter->isSortLocaleAware()
                       ? left.toString().localeAwareCompare(right.toString()) < 0
                       : left.toString().compare(right.toString(), m_filter->sortCaseSensitivity()) < 0;
        }
        return QVariant::compare(left, right) == QPartialOrdering::Less;
    };
    const auto before = [&](const QVariant &left, const QVariant &right) {
        // Descending order swaps the operands instead of negating the result, so equal values
        // still sort neither way, as std::stable_sort requires.
        return column >= 0 && m_filter->sortOrder() == Qt::DescendingOrder ? less(right, left) : less(left, right);
    };
    const int sortRole = m_filter->sortRole();
    const auto listedValue = [&](int row) {
        return m_filter->index(row, std::max(column, 0), m_folder).data(column < 0 ? Qt::DisplayRole : sortRole);
    };
    const auto isFolderRow = [&](int row) {
        return column < 0 && files != nullptr && files->isDir(m_filter->mapToSource(m_filter->index(row, 0, m_folder)));
    };
    QList<int> added(m_files.size());
    QList<QVariant> values;
    for (qsizetype k = 0; k < m_files.size(); ++k) {
        added[k] = int(k);
        values << fileData(m_files[k], std::max(column, 0), column < 0 ? Qt::DisplayRole : sortRole);
    }
    std::stable_sort(added.begin(), added.end(), [&](int a, int b) { return before(values[a], values[b]); });
    // The filter's rows keep their order; each file added comes before the first row that it
    // sorts before (the added files are no folders).
    QList<int> order;
    // With filter rows a and c and added files b and d, slots 2 and 3, a goes first, b is placed
    // before c, and d is left for the end: {0, 2, 1, 3}. On a tie the filter's row comes first.
    qsizetype next = 0;
    for (int row = 0; row < rows; ++row) {
        if (!isFolderRow(row)) {
            const QVariant value = listedValue(row);
            while (next < added.size() && before(values[added[next]], value))
                order << rows + added[next++];
        }
        order << row;
    }
    while (next < added.size())
        order << rows + added[next++];
    for (qsizetype row = 0; row < order.size(); ++row) {
        if (order[row] != row)
            return order;
    }
    return {};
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

// Reads the folder directly and keeps the visible, non-folder entries whose names are not valid
// UTF-8 and whose readable form passes m_names. A folder that can't be opened gives an empty list.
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
        // stat follows links, so a link to a folder is left out as a folder, and a dangling link
        // because stat fails.
        if (!m_names.matches(name) || ::stat((base + bytes).c_str(), &file) != 0 || S_ISDIR(file.st_mode))
            continue;
        const qint64 milliseconds = qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000;
        found << ForeignFile{bytes, name, qint64(file.st_size), QDateTime::fromMSecsSinceEpoch(milliseconds),
                             typeOf(base + bytes, name)};
    }
    ::closedir(listing);
    // readdir gives entries in no set order. Sorting, with the bytes settling names that compare
    // equal, gives an unchanged folder the same list each time, which refresh relies on to see
    // that nothing changed.
    std::sort(found.begin(), found.end(), [](const ForeignFile &a, const ForeignFile &b) {
        const int order = QString::localeAwareCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.bytes < b.bytes;
    });
    return found;
}

// Moves the view of added files to another folder: the old ones are removed while m_folder still
// names the folder they were in, then the new path is looked up, watched and read.
void ForeignNamesProxy::showFolder(const QString &folder)
{
    reorder({});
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
    // An empty path, a source of another kind or a folder that the filter does not list leaves
    // m_folder invalid, and then nothing is added.
    m_folder = folder.isEmpty() || files == nullptr
                   ? QPersistentModelIndex()
                   : QPersistentModelIndex(m_filter->mapFromSource(files->index(folder)));
    if (!m_folder.isValid())
        return;
    m_watcher.addPath(folder);
    refresh();
}

// Reads the folder again and replaces the added files as a whole if anything differs. Equal lists
// return early, because removing rows invalidates their persistent indexes and a change to other
// files should not cost the added ones their selection.
void ForeignNamesProxy::refresh()
{
    if (!m_folder.isValid())
        return;
    const QList<ForeignFile> found = listFolder(m_folderPath);
    if (found == m_files)
        return;
    reorder({});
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
    arrange();
}

// Walks from the folder up through its parents to see whether one of them is among the rows about
// to go. If so, the added files are removed first, while their folder still exists, and m_folder
// is cleared so that arrange then finds nothing to merge.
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
    // The folder's rows run over both kinds: with 3 filter rows and 2 files, rows 0 to 4 are
    // valid, and the slot decides which kind a row holds.
    if (isFolder(parent)) {
        const int rows = m_filter->rowCount(filterParent);
        if (row >= rows + m_files.size() || column >= m_filter->columnCount(filterParent))
            return QModelIndex();
        const int slot = slotOf(row);
        if (slot >= rows)
            return createIndex(row, column, &ForeignTag);
        return fromFilter(m_filter->index(slot, column, filterParent));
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
    // A folder whose only entries are added files still counts as having children.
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
    const qsizetype at = fileAt(index.row());
    if (at < 0 || at >= m_files.size())
        return QVariant();
    return fileData(m_files[at], index.column(), role);
}

// Also gives listedOrder its sort values, so the texts returned here decide where an added file is
// placed. An unhandled role or column gives an invalid value.
QVariant ForeignNamesProxy::fileData(const ForeignFile &file, int column, int role) const
{
    const QString path = folderPath() + file.name;
    if (role == QFileSystemModel::FilePathRole)
        return path;
    if (role == QFileSystemModel::FileNameRole)
        return file.name;
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    const QAbstractFileIconProvider *icons = files != nullptr ? files->iconProvider() : nullptr;
    switch (column) {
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
        // The toolkit's icon provider names a path that it cannot find "Unknown".
        if (role == Qt::DisplayRole)
            return file.type;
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
    // Neither editable nor draggable, which agrees with setData refusing added files and mimeData
    // leaving them out.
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

// Only the filter sorts; its layoutChanged then reaches the handler that places the added files by
// the new column and order.
void ForeignNamesProxy::sort(int column, Qt::SortOrder order) { m_filter->sort(column, order); }
