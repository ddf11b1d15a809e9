#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

FileFilter FileFilter::parse(const QString &filter)
{
    const qsizetype bar = filter.indexOf(u'|');
    return {filter.left(bar), filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts)};
}

bool FileFilter::matches(const QString &fileName) const
{
    for (const QString &pattern : patterns) {
        // File names hold no path separator, so the default conversion fits.
        const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(pattern),
                                            QRegularExpression::CaseInsensitiveOption);
        if (expression.match(fileName).hasMatch())
            return true;
    }
    return false;
}

namespace {

class FilterProxy : public QSortFilterProxyModel
{
public:
    FilterProxy(FileFilter filter, QObject *parent) : QSortFilterProxyModel(parent), m_filter(std::move(filter)) {}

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

} // namespace

void setFileFilter(QFileDialog &dialog, const QString &filter)
{
    const FileFilter parsed = FileFilter::parse(filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FilterProxy(parsed, &dialog));
    dialog.setNameFilter(parsed.label);
    // Qt would read the label's parentheses as its own patterns; the proxy filters instead.
    if (auto *files = qobject_cast<QFileSystemModel *>(dialog.proxyModel()->sourceModel()))
        files->setNameFilters({});
}
