#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

FileFilter FileFilter::parse(const QString &filter)
{
    const qsizetype bar = filter.indexOf(u'|');
    FileFilter parsed{filter.left(bar), {}};
    // File names hold no path separator, so the default conversion fits.
    for (const QString &pattern : filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts))
        parsed.patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption);
    return parsed;
}

bool FileFilter::matches(const QString &fileName) const
{
    for (const QRegularExpression &pattern : patterns) {
        if (pattern.match(fileName).hasMatch())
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
