#include "Pictures.h"

#include <QImage>
#include <QPainter>

namespace {
constexpr int CellSize = 16;
}

QImage menuCell(const QImage &picture)
{
    if (picture.width() > CellSize || picture.height() > CellSize)
        return picture.scaled(CellSize, CellSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    QImage cell(CellSize, CellSize, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.drawImage((CellSize - picture.width()) / 2, (CellSize - picture.height()) / 2, picture);
    return cell;
}

namespace Pictures {

QPixmap programIcon() { return QPixmap(QStringLiteral(":/pictures/program_icon.xpm")); }

QIcon menuIcon(const QString &name)
{
    const QImage picture(QStringLiteral(":/pictures/%1.xpm").arg(name));
    return QIcon(QPixmap::fromImage(menuCell(picture)));
}

} // namespace Pictures
