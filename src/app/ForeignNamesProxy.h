#pragma once

#include "FileFilter.h"

#include <QAbstractProxyModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QList>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

#include <string>

// The file dialogs' filter, which lets the proxy below make its indexes.
class FileListFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QModelIndex indexAt(int row, int column, void *pointer) const { return createIndex(row, column, pointer); }
};

// The files of the dialog's folder whose names are not UTF-8 (Linux keeps names as bytes;
// FileNameBytes.h), which the toolkit's file model leaves out, added to its list.
//
// Over the toolkit's file model it is the dialog's filter (`filter`, which it owns), mirrored
// index for index, with such files of the folder the dialog shows added among the filter's
// rows there, where the filter's sorting puts them (in the order of the rows' places: the
// filter's rows, then the files added): their readable names, sizes, types and dates, as the
// model gives them for the other files. They match the file filter and are not hidden files
// or folders (the toolkit could not enter such a folder). They map to no index of the file
// model; the dialog returns their readable path, which the reading finds on disk by its
// bytes. The list follows the folder as it changes.
class ForeignNamesProxy : public QAbstractProxyModel
{
    Q_OBJECT

public:
    ForeignNamesProxy(FileListFilter *filter, FileFilter names, QObject *parent);

    // Whether the index is one of the files added.
    bool isForeign(const QModelIndex &index) const;

    void setSourceModel(QAbstractItemModel *model) override;
    QModelIndex mapToSource(const QModelIndex &index) const override;
    QModelIndex mapFromSource(const QModelIndex &index) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct ForeignFile
    {
        std::string bytes;
        QString name;
        qint64 size = 0;
        QDateTime modified;
        // As the toolkit names a file's type: by its name and its first bytes.
        QString type;
        bool operator==(const ForeignFile &other) const
        {
            return bytes == other.bytes && size == other.size && modified == other.modified;
        }
    };

    QVariant fileData(const ForeignFile &file, int column, int role) const;
    QModelIndex toFilter(const QModelIndex &index) const;
    // Whether an index of the filter is one of the folder's rows.
    bool inFolder(const QModelIndex &filterIndex) const;
    // Between a row of the folder and its place (the filter's rows, then the files added).
    int slotOf(int row) const;
    int rowOf(int slot) const;
    // Which file added a row of the folder shows.
    int fileAt(int row) const;
    void setOrder(QList<int> order);
    // Moves the folder's rows into an order (empty: the filter's rows, then the files added),
    // as a change of the layout.
    void reorder(QList<int> order);
    // Moves the files added among the filter's rows, where the filter's sorting puts them.
    void arrange();
    QList<int> listedOrder() const;
    QModelIndex fromFilter(const QModelIndex &index) const;
    bool isFolder(const QModelIndex &parent) const;
    int filterRows() const;
    QString folderPath() const;
    QList<ForeignFile> listFolder(const QString &folder) const;
    void showFolder(const QString &folder);
    void refresh();
    void dropFilesUnder(const QModelIndex &filterParent, int first, int last);
    void connectFilter();

    FileListFilter *m_filter;
    FileFilter m_names;
    // The folder shown (an index of the filter) and its files added, in the order of their names.
    QPersistentModelIndex m_folder;
    QString m_folderPath;
    QList<ForeignFile> m_files;
    // The folder's rows in the order listed: each row's place; empty while that is the
    // filter's rows, then the files added. m_rowOf is its inverse.
    QList<int> m_order;
    QList<int> m_rowOf;
    QFileSystemWatcher m_watcher;
    bool m_settingSource = false;
    // Across a change of the filter's layout: the filter's index of each persistent index.
    QList<QPersistentModelIndex> m_layoutIndexes;
    QModelIndexList m_layoutProxyIndexes;
    QList<int> m_layoutFiles;
};
