/*
 * Makes the benchmarks' input as RgbPicture values, three bytes a pixel, red first, row after row
 * without padding. The chart goes from a results file through LineBuffer and readExamination into
 * a ChartContent, which is painted on a QImage and converted; the screenshot is converted from a
 * PNG. The other two pictures are computed from their size alone, so the same build repeats them
 * exactly. The functions share no state and need no order of calls.
 */
#include "BenchPictures.h"

#include "ChartPainter.h"
#include "LineBuffer.h"
#include "ReadResultsFile.h"
#include "ScreenCapture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

Examination sampleExamination()
{
    LineBuffer lines;
    lines.load(readResultsFile(TQ_SAMPLES_DIR "/Petrova 1047 - 12 answers (decimal point).txt"));
    return readExamination(lines, '.');
}

void addSamplePoints(const std::array<TLineSeries *, 4> &series, const Examination &examination)
{
    // Pairs the two by index; nothing is cleared first, so a second call adds the points again.
    for (std::size_t s = 0; s < series.size(); ++s)
        for (const ChartPoint &p : examination.series[s])
            series[s]->AddPoint(p.x, p.y, p.label, p.color);
}

RgbPicture chartPicture()
{
    const Examination examination = sampleExamination();
    ChartContent content;
    addSamplePoints(content.series(), examination);
    content.titleText = {examination.title[0], examination.title[1]};
    content.footText = {examination.foot};
    QImage image(1023, 369, QImage::Format_RGB32);
    QPainter painter(&image);
    paintChart(painter, 1023, 369, content, ChartFonts(),
               {QColor(240, 240, 240), QColor(255, 255, 255), QColor(160, 160, 160)});
    // Ends the painting before the pixels are read; the painter would otherwise stay active on the
    // image until the return.
    painter.end();
    return rgbPictureFromImage(image);
}

RgbPicture desktopScreenshot()
{
    const QImage image(TQ_BENCH_DATA_DIR "/desktop-1920x1080.png");
    // QImage reports a failed load only by being null, so the run stops here instead of timing an
    // empty picture.
    if (image.isNull())
        qFatal("cannot read %s", TQ_BENCH_DATA_DIR "/desktop-1920x1080.png");
    return rgbPictureFromImage(image);
}

RgbPicture noisyScreenPicture(int width, int height)
{
    RgbPicture picture(width, height);
    const auto set = [&](int x, int y, int r, int g, int b) {
        // Widened before the multiplication, so that the offset is not computed in int.
        std::uint8_t *p = picture.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    };
    // The fixed seed makes runs comparable. A draw added or removed shifts all later ones, the
    // windows' places included.
    std::mt19937 random(42);
    // The wallpaper: slow waves of color, a grain shared by the three components and a
    // little noise of each component's own.
    const auto noise = [&](int spread) {
        // For a spread of 12: a remainder of 0 to 24, less 12, gives −12 to 12. The cast to int
        // comes first so that the result can be negative.
        return static_cast<int>(random() % static_cast<unsigned>(2 * spread + 1)) - spread;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const int grain = noise(12);
            set(x, y, static_cast<int>(90 + 70 * std::sin(6 * u + 2 * v) + 40 * v) + grain + noise(3),
                static_cast<int>(110 + 60 * std::cos(5 * v - 3 * u)) + grain + noise(3),
                static_cast<int>(140 + 50 * std::sin(4 * (u + v))) - grain + noise(3));
        }
    }
    for (int w = 0; w < 6; ++w) {
        // Both sides must be at least 4, or a divisor here becomes zero. With width 1920, left is
        // at most 959 and the window 480 to 959 wide, so right stays within 1918.
        const int left = static_cast<int>(random() % static_cast<unsigned>(width / 2));
        const int top = static_cast<int>(random() % static_cast<unsigned>(height / 2));
        const int right =
            std::min(width, left + width / 4 + static_cast<int>(random() % static_cast<unsigned>(width / 4)));
        const int bottom =
            std::min(height, top + height / 4 + static_cast<int>(random() % static_cast<unsigned>(height / 4)));
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (y < top + 24) {
                    const int t = 255 * (x - left) / std::max(1, right - left);
                    set(x, y, 10 + t / 4, 40 + t / 3, 120 + t / 2);
                } else if ((x / 9 + y / 17) % 5 == 0 || (y - top) % 17 > 12) {
                    set(x, y, 255, 255, 255);
                } else {
                    // Text-like marks with antialiased edges: a few grey levels per glyph.
                    const int glyph = ((x * 7) ^ (y * 13) ^ w) & 31;
                    // Of the 32 glyph values, 0 to 5 give greys from 0 to 200 and the rest white;
                    // 3 gives 120 with blue raised to 140.
                    const int level = glyph < 6 ? glyph * 40 : 255;
                    set(x, y, level, level, level + (glyph == 3 ? 20 : 0));
                }
            }
        }
    }
    return picture;
}

RgbPicture flatPicture(int width, int height)
{
    RgbPicture picture(width, height);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        picture.pixels[3 * i] = 58;
        picture.pixels[3 * i + 1] = 110;
        picture.pixels[3 * i + 2] = 165;
    }
    return picture;
}

std::size_t distinctColors(const RgbPicture &picture)
{
    // One bit for each possible 24-bit color, 2 MiB in all, whatever the picture's size.
    std::vector<bool> seen(1 << 24);
    std::size_t count = 0;
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        // Packs the components into one index below 1 << 24: 58, 110, 165 becomes 0x3A6EA5.
        const std::size_t c = (std::size_t{picture.pixels[3 * i]} << 16) |
                              (std::size_t{picture.pixels[3 * i + 1]} << 8) | picture.pixels[3 * i + 2];
        if (!seen[c]) {
            seen[c] = true;
            ++count;
        }
    }
    return count;
}
