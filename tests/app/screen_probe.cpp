// The program on the screen it is started on (the display and QT_SCALE_FACTOR given by
// tst_screens): every part of the client area can be reached, the wheel scrolls over the
// chart, the screen shows the chart as it draws itself at the screen's ratio, and the saved
// chart is the whole chart at the screen's own pixels, wherever the client area is scrolled.
// The GIF is left where TQ_PROBE_GIF names, for tst_screens to hold to the designed screen's.

#include "AppTestSupport.h"

#include "ChartPainter.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "TChart.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

QImage fromGif(const DecodedGif &gif)
{
    QImage image(gif.width, gif.height, QImage::Format_RGB32);
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x) {
            const PaletteColor c = gif.palette[gif.indexes[static_cast<std::size_t>(y * gif.width + x)]];
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    return image;
}

QImage pixelForPixel(const QImage &image)
{
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(1);
    return copy;
}

// A picture as the GIF writer holds it, its colours reduced as the writer reduces them.
QImage asInAGif(const QImage &image)
{
    const IndexedPicture reduced = ReduceColors(rgbPictureFromImage(image));
    DecodedGif gif{
        true, image.width(), image.height(), {reduced.palette.begin(), reduced.palette.end()}, reduced.indexes};
    return fromGif(gif);
}

QString where(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QString("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int count = 0;
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
    return QString("%1 pixels differ, within %2,%3 %4x%5")
        .arg(count)
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

} // namespace

class ScreenProbe : public QObject
{
    Q_OBJECT

private slots:
    void everyPartCanBeReachedAndTheChartSavesAtTheScreensPixels()
    {
        TestProgram program;
        TForm1 &form = *program.form;
        form.showMaximized();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        program.confirmAbout();
        form.setDecimalSeparator('.');
        openThroughDialog(program, program.dataFile("Petrova 1047 - 12 answers (decimal point).txt"));
        QTRY_VERIFY(form.paWork->isVisible());
        QTRY_VERIFY(form.Chart5sec->PlotRect().width() > 0);

        // The maximised window lies on the screen: its frame, or on Windows, which lays a
        // maximised window's borders beyond the screen's edges, its client area.
        // Read again at every try: the window manager may still be placing it.
        const auto available = [&] { return form.screen()->availableGeometry(); };
        const auto placed = [&] {
#ifdef _WIN32
            return form.geometry();
#else
            return form.frameGeometry();
#endif
        };
        // (At a scale the frame's margins are rounded to whole pixels: one may stand out.)
        QTRY_VERIFY2(available().adjusted(-1, -1, 1, 1).contains(placed()),
                     qPrintable(QString("%1x%2 at %3,%4 on %5x%6, %7")
                                    .arg(placed().width())
                                    .arg(placed().height())
                                    .arg(placed().x())
                                    .arg(placed().y())
                                    .arg(available().width())
                                    .arg(available().height())
                                    .arg(form.isMaximized() ? "maximised" : "not maximised")));
        // It scrolls exactly where it is smaller than the design.
        QScrollArea &area = *form.clientArea;
        const QSize viewport = area.viewport()->size();
        QCOMPARE(area.horizontalScrollBar()->maximum(), std::max(0, 1024 - viewport.width()));
        QCOMPARE(area.verticalScrollBar()->maximum(), std::max(0, 730 - viewport.height()));

        // The wheel over the chart scrolls the client area down.
        TChart *chart = form.Chart5sec;
        if (area.verticalScrollBar()->maximum() > 0) {
            SystemInput::moveTo(chart->mapToGlobal(QPoint(500, 100)));
            SystemInput::wheelDown(3);
            QTRY_VERIFY(area.verticalScrollBar()->value() > 0);
        }
        // Scrolled to its end, the last pixels of the pane are on the screen.
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        const QRect shown(area.viewport()->mapToGlobal(QPoint(0, 0)), viewport);
        const QPoint paneEnd = form.meAnalysis()->mapToGlobal(QPoint(1022, 359));
        QVERIFY(shown.contains(paneEnd));

        // Back at the top, the pointer names answer 5 (through the system's input) and the
        // screen shows the chart as it draws itself at the screen's ratio, pixel for pixel.
        area.horizontalScrollBar()->setValue(0);
        area.verticalScrollBar()->setValue(0);
        const QPoint marker(chart->Series5sec().PointPosition(4).x, chart->Series5sec().PointPosition(4).y);
        const qreal scale = form.devicePixelRatio();
        // The ratio the screen was set up with (QT_SCALE_FACTOR, or Windows' dpi).
        if (const char *ratio = getenv("TQ_PROBE_RATIO"))
            QCOMPARE(scale, QByteArray(ratio).toDouble());
        // The X server's pointer is in the screen's own pixels: the marker's middle there.
        const QPointF markerMiddle = (QPointF(chart->mapToGlobal(marker)) + QPointF(0.5, 0.5)) * scale;
        SystemInput::moveTo(markerMiddle.toPoint());
        QTRY_COMPARE(QString::fromStdString(chart->bottomAxisTitleCaption()),
                     QString::fromStdString(chart->Series5sec().label(4)));
        const QSize device = chartDeviceSize(1023, 369, scale);
        const QImage drawn = pixelForPixel(chart->picture());
        QCOMPARE(drawn.size(), device);
        const QPoint inWindow = chart->mapTo(&form, QPoint(0, 0));
        const QPoint chartOnScreen =
            ScreenPixels::windowOrigin(form.winId()) +
            QPoint(chartDevicePixel(inWindow.x(), scale), chartDevicePixel(inWindow.y(), scale));
        // What the screen can show of the chart: all of it where the client area does not
        // scroll, else the part inside the viewport; at a fractional scale, the device pixels
        // wholly inside that part.
        const QRect viewportInWindow(area.viewport()->mapTo(&form, QPoint(0, 0)), viewport);
        const QRect visible = QRect(inWindow, chart->size()).intersected(viewportInWindow);
        const QRect visibleDevice =
            QRect(QPoint(int(std::ceil(visible.left() * scale)), int(std::ceil(visible.top() * scale))),
                  QPoint(int(std::floor((visible.right() + 1) * scale)) - 1,
                         int(std::floor((visible.bottom() + 1) * scale)) - 1))
                .translated(-QPoint(chartDevicePixel(inWindow.x(), scale), chartDevicePixel(inWindow.y(), scale)));
        QImage screen;
        QTRY_VERIFY2((screen = ScreenPixels::ofScreen(visibleDevice.translated(chartOnScreen))) ==
                         drawn.copy(visibleDevice),
                     qPrintable("the screen is not the chart as drawn: " + where(screen, drawn.copy(visibleDevice))));

        // On the screen, the chart's marks have whole device sizes: every marker shown whole
        // is one size, its inside ringed by black; the vertical title's hyphen in
        // "[Mean+/-2SD]", a stroke one logical pixel thin, is there along its length.
        const auto shownAt = [&](QPoint device) { return screen.pixel(device - visibleDevice.topLeft()); };
        const int line = std::max(1, chartDevicePixel(1, scale));
        const int inside = std::max(1, chartDevicePixel(2 * TLineSeries::HorizSize + 1, scale)) - 2 * line;
        const auto run = [&](QPoint from, QPoint step, QRgb color) {
            int length = 0;
            for (QPoint at = from + step; visibleDevice.contains(at) && shownAt(at) == color; at += step)
                ++length;
            return length;
        };
        int markersShown = 0;
        for (int i = 0; i < chart->Series5sec().count(); ++i) {
            const PixelPoint at = chart->Series5sec().PointPosition(i);
            const QPoint middle(int((at.x + 0.5) * scale), int((at.y + 0.5) * scale));
            const int reach = inside + 2 * line + 2;
            if (!visibleDevice.adjusted(reach, reach, -reach, -reach).contains(middle))
                continue;
            ++markersShown;
            const QRgb color = shownAt(middle);
            QVERIFY(color != qRgb(0, 0, 0));
            for (const QPoint step : {QPoint(0, 1), QPoint(1, 0)}) {
                const int before = run(middle, -step, color), after = run(middle, step, color);
                QVERIFY2(before + 1 + after == inside,
                         qPrintable(QString("marker %1 is %2 device pixels inside, not %3")
                                        .arg(i + 1)
                                        .arg(before + 1 + after)
                                        .arg(inside)));
                QCOMPARE(shownAt(middle - step * (before + 1)), qRgb(0, 0, 0));
                QCOMPARE(shownAt(middle + step * (after + 1)), qRgb(0, 0, 0));
            }
        }
        QVERIFY2(markersShown >= 4, qPrintable(QString::number(markersShown)));
        {
            // The caption reads upwards from the plot's bottom, centred along its height, its
            // glyphs' tops towards the left: the hyphen lies across the rows of the middle
            // third of its advance, between a third and four fifths of the x-height above the
            // baseline.
            const QFontMetricsF metrics(ChartFonts().axisTitle);
            const QString caption = QString::fromStdString(chart->leftAxisTitleCaption());
            const qsizetype hyphen = caption.indexOf("-2SD");
            QVERIFY(hyphen > 0);
            const PixelRect &plot = chart->layout().plotRect;
            const qreal start = (plot.height() - metrics.horizontalAdvance(caption)) / 2 +
                                metrics.horizontalAdvance(caption.left(hyphen));
            const qreal length = metrics.horizontalAdvance(QStringLiteral("-"));
            const qreal baseline = chart->layout().leftTitleLeft + metrics.ascent();
            const int left = int(std::ceil((baseline - 0.8 * metrics.xHeight()) * scale));
            const int right = int(std::floor((baseline - 0.3 * metrics.xHeight()) * scale));
            const int top = int(std::ceil((plot.bottom - start - 2 * length / 3) * scale));
            const int bottom = int(std::floor((plot.bottom - start - length / 3) * scale));
            QVERIFY(visibleDevice.contains(QRect(QPoint(left, top), QPoint(right, bottom))));
            QVERIFY(bottom >= top);
            for (int y = top; y <= bottom; ++y) {
                bool ink = false;
                for (int x = left; x <= right; ++x)
                    ink = ink || qGray(shownAt(QPoint(x, y))) < 128;
                QVERIFY2(ink, qPrintable(QString("no hyphen in \"%1\" at device row %2 of the chart, columns %3-%4")
                                             .arg(caption)
                                             .arg(y)
                                             .arg(left)
                                             .arg(right)));
            }
        }

        // Scrolled as far as it goes, the saved GIF is still the whole chart, as drawn. (The
        // pointer leaves the chart first, over the menu bar, so that the axis title stays.)
        if (getenv("TQ_PROBE_SCROLLED") != nullptr) {
            SystemInput::moveTo(((QPointF(form.menuBar()->mapToGlobal(QPoint(300, 5)))) * scale).toPoint());
            area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        }
        QTest::qWait(100);
        const QString name = program.resultsFolder() + "/screen.gif";
        whenModal<QFileDialog>([name](QFileDialog *dialog) { typeIntoFileDialog(dialog, name); });
        form.mmSaveChart5sec->trigger();
        QTRY_VERIFY(QFile::exists(name));
        const QByteArray bytes = contents(name);
        const DecodedGif gif = decodeWithGiflib({bytes.begin(), bytes.end()});
        QVERIFY(gif.ok);
        QCOMPARE(QSize(gif.width, gif.height), device);
        const QImage saved = fromGif(gif);
        QVERIFY2(saved == asInAGif(drawn),
                 qPrintable("the saved chart is not the chart as drawn: " + where(saved, asInAGif(drawn))));
        // Where the screen showed the chart, the GIF is what it showed.
        if (getenv("TQ_PROBE_SCROLLED") == nullptr)
            QVERIFY2(saved.copy(visibleDevice) == asInAGif(drawn).copy(visibleDevice) &&
                         screen == drawn.copy(visibleDevice),
                     "the saved chart is not what the screen showed");
        if (const char *keep = getenv("TQ_PROBE_GIF")) {
            QFile kept(QString::fromLocal8Bit(keep));
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(bytes) == bytes.size());
        }
    }
};

QTEST_MAIN(ScreenProbe)
#include "screen_probe.moc"
