/*
 * One table of face pairs serves both the substitutes registered with Qt and the direct choice of
 * an installed family.
 */
#include "DesignFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>
#include <utility>

namespace {

const std::array<std::pair<QString, QString>, 3> &metricTwins()
{
    static const std::array<std::pair<QString, QString>, 3> twins{{
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    }};
    return twins;
}

// Whether the font database has `family` under that name, whatever its foundries.
bool installed(const QString &family) { return !QFontDatabase::styles(family).isEmpty(); }

} // namespace

void substituteDesignFaces()
{
    for (const auto &[face, twin] : metricTwins())
        QFont::insertSubstitution(face, twin);
}

QFont designFont(const QString &face, int pixelSize)
{
    QString family = face;
    if (!installed(face)) {
        for (const auto &[design, twin] : metricTwins()) {
            // With Arial missing and Liberation Sans installed, the twin is used; with both
            // missing, or a face outside the table, the requested name stays.
            if (design == face && installed(twin))
                family = twin;
        }
    }
    QFont font(family);
    // A size in pixels, unlike one in points, does not change with the screen's DPI.
    font.setPixelSize(pixelSize);
    return font;
}
