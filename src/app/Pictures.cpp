#include "Pictures.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <utility>

// The pictures are XPM, which is C: they are built into the program as arrays, which the
// toolkit reads with its own XPM reader. Read from a file, even a resource, a picture goes
// through the image reader, which first asks every installed image format plugin, loading
// each, whether it reads the format.
#include "pictures/chart_axes.xpm"
#include "pictures/floppy.xpm"
#include "pictures/head_tick.xpm"
#include "pictures/program_icon.xpm"
#include "pictures/sheet_pen.xpm"

namespace {
constexpr int CellSize = 16;

const char *const *menuPicture(const QString &name)
{
    static const std::array<std::pair<QLatin1StringView, const char *const *>, 4> pictures{{
        {QLatin1StringView("head_tick"), head_tick},
        {QLatin1StringView("floppy"), floppy},
        {QLatin1StringView("sheet_pen"), sheet_pen},
        {QLatin1StringView("chart_axes"), chart_axes},
    }};
    for (const auto &[pictureName, xpm] : pictures) {
        if (name == pictureName)
            return xpm;
    }
    return nullptr;
}
} // namespace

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

QPixmap programIcon() { return QPixmap(program_icon); }

QIcon menuIcon(const QString &name)
{
    const char *const *xpm = menuPicture(name);
    const QImage picture = xpm != nullptr ? QImage(xpm) : QImage();
    return QIcon(QPixmap::fromImage(menuCell(picture)));
}

} // namespace Pictures
