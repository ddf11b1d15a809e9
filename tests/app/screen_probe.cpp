// The program on the screen it is started on (the display and QT_SCALE_FACTOR given by
// tst_screens): every part of the client area can be reached, the wheel scrolls over the
// chart, and the saved chart is the screen's own pixels.

#include "AppTestSupport.h"

#include "ChartCapture.h"

#include "ScreenCapture.h"
#include "TChart.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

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

        // The maximised window lies on the screen.
        const QRect available = form.screen()->availableGeometry();
        // (At a scale the frame's margins are rounded to whole pixels: one may stand out.)
        QTRY_VERIFY2(available.adjusted(-1, -1, 1, 1).contains(form.frameGeometry()),
                     qPrintable(QString("%1x%2 on %3x%4")
                                    .arg(form.frameGeometry().width())
                                    .arg(form.frameGeometry().height())
                                    .arg(available.width())
                                    .arg(available.height())));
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

        // Back at the top, the chart saves at the screen's pixels, without resampling.
        area.horizontalScrollBar()->setValue(0);
        area.verticalScrollBar()->setValue(0);
        QTest::qWait(100);
        const QString name = program.resultsFolder() + "/screen.gif";
        whenModal<QFileDialog>([name](QFileDialog *dialog) { typeIntoFileDialog(dialog, name); });
        form.mmSaveChart5sec->trigger();
        QTRY_VERIFY(QFile::exists(name));
        const QByteArray bytes = contents(name);
        const DecodedGif gif = decodeWithGiflib({bytes.begin(), bytes.end()});
        QVERIFY(gif.ok);
        const qreal scale = form.devicePixelRatio();
        QCOMPARE(gif.width, int(std::lround(1023 * scale)));
        QCOMPARE(gif.height, int(std::lround(369 * scale)));
        const RgbPicture drawn = rgbPictureFromImage(chartAsDrawn(*chart));
        QCOMPARE(drawn.width, gif.width);
        const IndexedPicture reduced = ReduceColors(drawn);
        QVERIFY2(gif.indexes == reduced.indexes, "the saved chart is not what the screen shows");
    }
};

QTEST_MAIN(ScreenProbe)
#include "screen_probe.moc"
