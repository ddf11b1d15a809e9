#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn for it and built into it.
namespace Pictures {
QPixmap programIcon();               // 32 × 32
QIcon menuIcon(const QString &name); // a menu item's picture in its 16 × 16 cell
} // namespace Pictures

// A menu cell of 16 × 16 pixels: a smaller picture centred in it, a larger one scaled down
// to fill it.
QImage menuCell(const QImage &picture);
