// The chart copy held to the screen itself: a window of another program over the chart is
// in the saved picture exactly as an independent read of the screen shows it, the chart as
// it draws itself everywhere else; a frame that still shows a closed dialog is never saved;
// where the screen cannot be read the drawing is taken at once.

#include "AppTestSupport.h"

#include "ChartCapture.h"
#include "Desktop.h"
#include "ScreenCapture.h"
#include "ScreenPixels.h"
#include "TChart.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QPainter>
#include <QProcess>

namespace {

QImage pixelForPixel(const QImage &image)
{
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(1);
    return copy;
}

QImage imageOf(const RgbPicture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t *c = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return image;
}

// A picture as a GIF holds it, its colours reduced as the writer reduces them.
QImage asInAGif(const QImage &image)
{
    const IndexedPicture reduced = ReduceColors(rgbPictureFromImage(image));
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const PaletteColor c = reduced.palette[reduced.indexes[static_cast<std::size_t>(y) * image.width() + x]];
            out.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    return out;
}

QImage decoded(const QString &fileName)
{
    const QByteArray bytes = contents(fileName);
    const DecodedGif gif = decodeWithGiflib({bytes.begin(), bytes.end()});
    if (!gif.ok)
        return QImage();
    QImage image(gif.width, gif.height, QImage::Format_RGB32);
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x) {
            const PaletteColor c = gif.palette[gif.indexes[static_cast<std::size_t>(y) * gif.width + x]];
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    return image;
}

// How many pixels of a rectangle two pictures differ in.
int differing(const QImage &a, const QImage &b, const QRect &rectangle)
{
    int count = 0;
    for (int y = rectangle.top(); y <= rectangle.bottom(); ++y)
        for (int x = rectangle.left(); x <= rectangle.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Another program's window: xmessage, ended with the object.
struct OtherProgram
{
    explicit OtherProgram(QPoint at)
    {
        process.start("xmessage", {"-geometry", QString("300x90+%1+%2").arg(at.x()).arg(at.y()),
                                   "Another program's window over the chart"});
    }
    ~OtherProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    // Its client area on the screen once it is shown there, in device pixels.
    QRect shownRect()
    {
        QProcess search;
        search.start("xdotool", {"search", "--sync", "--onlyvisible", "--class", "Xmessage"});
        if (!search.waitForFinished(20000))
            return {};
        const QByteArray id = search.readAllStandardOutput().split('\n').value(0).trimmed();
        QProcess geometry;
        geometry.start("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id)});
        if (id.isEmpty() || !geometry.waitForFinished(20000))
            return {};
        // Kept above the program's window, which the window manager raises when it takes
        // the keyboard back from the save dialog.
        ScreenPixels::keepAbove(id.toULongLong());
        QMap<QByteArray, int> values;
        for (const QByteArray &line : geometry.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() == 2)
                values[pair[0]] = pair[1].toInt();
        }
        return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    }
    QProcess process;
};

// Whether the program runs in weston's session (scripts/with-desktop.sh --weston), on Qt's
// Wayland platform or on XWayland: the screen is the compositor's, which no client can read.
bool screenIsTheCompositors() { return qEnvironmentVariableIsSet("TQ_WESTON_WINDOW"); }

} // namespace

class TestChartCapture : public QObject
{
    Q_OBJECT

private slots:
    // Save › Chart with another program's window over part of the chart: inside that window
    // the GIF is what the screen shows there, read by the test's own X connection; outside
    // it and its frame, the chart as it draws itself. Where the screen cannot be read
    // (weston's session), the GIF is the chart's own drawing, whole, nothing of the window
    // over it and no black copy.
    void anotherProgramsWindowOverTheChart()
    {
        auto program = programWithSample();
        QVERIFY(program);
        QCOMPARE(screenCanBeRead(), !screenIsTheCompositors());
        TChart *chart = program->form->Chart5sec;
        const qreal scale = chart->devicePixelRatioF();
        const QPoint chartOnScreen = (QPointF(chart->mapToGlobal(QPoint(0, 0))) * scale).toPoint();
        OtherProgram other(chartOnScreen + QPoint(300, 120));
        const QRect window = other.shownRect();
        QVERIFY2(window.width() > 0, "xmessage was not shown");
        const QString name = program->resultsFolder() + "/covered.gif";
        if (screenIsTheCompositors()) {
            whenModal<QFileDialog>([name](QFileDialog *dialog) { typeIntoFileDialog(dialog, name); });
            program->form->mmSaveChart5sec->trigger();
            QTRY_VERIFY(QFile::exists(name));
            const QImage saved = decoded(name);
            const QImage drawn = asInAGif(pixelForPixel(chart->picture()));
            QCOMPARE(saved.size(), drawn.size());
            QCOMPARE(differing(saved, drawn, saved.rect()), 0);
            return;
        }
        const QRect inChart = window.translated(-chartOnScreen);
        const QImage drawn = pixelForPixel(chart->picture());
        QVERIFY(drawn.rect().contains(inChart));
        // Its pixels are on the screen, and they are not the chart's.
        QTRY_VERIFY(differing(ScreenPixels::ofScreen(window), drawn.copy(inChart), QRect(QPoint(0, 0), window.size())) >
                    1000);

        whenModal<QFileDialog>([name](QFileDialog *dialog) { typeIntoFileDialog(dialog, name); });
        program->form->mmSaveChart5sec->trigger();
        QTRY_VERIFY(QFile::exists(name));
        const QImage screen = ScreenPixels::ofScreen(window);
        QVERIFY(!screen.isNull());
        QVERIFY2(differing(screen, drawn.copy(inChart), QRect(QPoint(0, 0), window.size())) > 1000,
                 "the other program's window is no longer over the chart");
        const QImage saved = decoded(name);
        QCOMPARE(saved.size(), drawn.size());

        // Around it, the frame the window manager gave it is another program's too: the
        // screen's pixels over the window and a margin that holds its frame (where the
        // margin shows the chart, the screen and the drawing agree).
        const QRect framed = inChart.adjusted(-40, -40, 40, 40).intersected(drawn.rect());
        const QImage around = ScreenPixels::ofScreen(framed.translated(chartOnScreen));
        QVERIFY(!around.isNull());
        QImage expected = drawn;
        QPainter painter(&expected);
        painter.drawImage(framed.topLeft(), around);
        painter.end();
        const QImage gifLike = asInAGif(expected);
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                if (saved.pixel(x, y) != gifLike.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1, %2 is %3, not %4 (%5)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(saved.pixel(x, y)).name(), QColor(gifLike.pixel(x, y)).name(),
                                              framed.contains(x, y) ? "the screen's" : "the drawing's")));
            }
    }

    // The copy waits until the screen shows the chart: a first frame that still holds a
    // dialog that has just closed is never the picture. Where the screen cannot be read,
    // no copy is asked for at all: the picture is the drawing, at once.
    void aStaleFrameIsNeverSaved()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        int copies = 0;
        const ScreenCopy staleFirst = [&copies](const QWindow &window, const QRect &rectangle) {
            QImage copy = CaptureScreenRect(window, rectangle);
            if (copies++ == 0) {
                QPainter painter(&copy);
                painter.fillRect(QRect(200, 50, 400, 200), QColor(212, 208, 200)); // the closed dialog
            }
            return copy;
        };
        const QImage picture = imageOf(captureChart(*chart, staleFirst));
        if (screenIsTheCompositors())
            QCOMPARE(copies, 0);
        else
            QVERIFY(copies >= 2);
        QCOMPARE(picture, pixelForPixel(chart->picture()));
    }

    // Where the screen cannot be copied the chart's drawing is taken at once, with the axis
    // title it shows now.
    void aCopyThatCannotBeTakenGivesTheDrawingAtOnce()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        chart->setBottomAxisTitleCaption(chart->Series5sec().label(3));
        int copies = 0;
        const ScreenCopy none = [&copies](const QWindow &, const QRect &) {
            ++copies;
            return QImage();
        };
        const QImage picture = imageOf(captureChart(*chart, none));
        QVERIFY(copies <= 1);
        QCOMPARE(picture, pixelForPixel(chart->picture()));
        QVERIFY(!chart->isHidden());
    }
};

QTEST_MAIN(TestChartCapture)
#include "tst_chartcapture.moc"
