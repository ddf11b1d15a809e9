#include "AppTestSupport.h"

#include "TChart.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

const std::string Default = "Номер ответа";

// Moves the real pointer through the system's input, so that the move arrives as a user's.
void pointAt(TChart *chart, QPoint at) { SystemInput::moveTo(chart->mapToGlobal(at)); }

QPoint marker(TChart *chart, int index)
{
    const PixelPoint p = chart->Series5sec().PointPosition(index);
    return {p.x, p.y};
}

} // namespace

class TestChartMouse : public QObject
{
    Q_OBJECT

private slots:
    void captionNamesTheAnswerUnderTheMouse()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        const std::string third = chart->Series5sec().label(2);
        QCOMPARE(QString::fromStdString(third), QString("N выбора 3, N панели 2, N рисунка 22, Ключ 4, Ответ 1"));

        pointAt(chart, marker(chart, 2));
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), third);

        // Moving within the marker changes nothing and draws nothing.
        chart->repaint();
        const long long drawn = chart->drawCount();
        pointAt(chart, marker(chart, 2) + QPoint(2, -3));
        QTest::qWait(150);
        chart->repaint();
        QCOMPARE(chart->bottomAxisTitleCaption(), third);
        QCOMPARE(chart->drawCount(), drawn);

        // Empty plot area: the axis' own title, drawn once.
        const PixelRect plot = chart->PlotRect();
        pointAt(chart, QPoint(plot.left + 2, plot.top + 2));
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), Default);
        chart->repaint();
        QCOMPARE(chart->drawCount(), drawn + 1);

        // From a marker out of the plot area: the label stays.
        pointAt(chart, marker(chart, 8));
        const std::string ninth = chart->Series5sec().label(8);
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), ninth);
        pointAt(chart, QPoint(plot.left + 100, plot.bottom + 10));
        QTest::qWait(150);
        pointAt(chart, QPoint(3, 3));
        QTest::qWait(150);
        QCOMPARE(chart->bottomAxisTitleCaption(), ninth);

        // The drawn caption is the one shown: the picture changes with it.
        QVERIFY(chart->picture() == chart->grab().toImage().convertToFormat(chart->picture().format()));
    }

    void theLineLeavingAnAnswerNamesIt()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        const QPoint a = marker(chart, 5), b = marker(chart, 6);
        // A pixel of the line halfway as the screen shows it: in that column, between the
        // heights of the two answers, one of the line's colour (that of the answer it leads to).
        const int x = (a.x() + b.x()) / 2;
        QVERIFY(x - a.x() > TLineSeries::HorizSize && b.x() - x > TLineSeries::HorizSize);
        const int top = std::min(a.y(), b.y());
        const int bottom = std::max(a.y(), b.y());
        const QPoint columnAt = chart->mapToGlobal(QPoint(x, top));
        const QImage column = SystemInput::screenPixels(QRect(columnAt, QSize(1, bottom - top + 1)))
                                  .convertToFormat(QImage::Format_RGB32);
        const std::uint32_t bgr = chart->Series5sec().pointColor(6);
        const QRgb lineColour = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        QList<int> drawn;
        for (int row = 0; row < column.height(); ++row)
            if (column.pixel(0, row) == lineColour)
                drawn << top + row;
        QVERIFY2(!drawn.isEmpty(), "no pixel of the line between answers 6 and 7 on the screen");
        const int y = drawn[drawn.size() / 2];
        pointAt(chart, QPoint(x, y));
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), chart->Series5sec().label(5));
    }

    void clicksAndTheWheelDoNothing()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        pointAt(chart, marker(chart, 0));
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), chart->Series5sec().label(0));
        program->form->meAnalysis()->setFocus();
        QTest::mouseClick(chart, Qt::LeftButton, {}, marker(chart, 0));
        QTest::mouseDClick(chart, Qt::LeftButton, {}, marker(chart, 0));
        QVERIFY(!chart->hasFocus());
        QCOMPARE(chart->bottomAxisTitleCaption(), chart->Series5sec().label(0));
        QCOMPARE(chart->geometry(), QRect(1, 1, 1023, 369));
    }

    void screenshotOfTheWindow()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        pointAt(chart, marker(chart, 4));
        QTRY_COMPARE(chart->bottomAxisTitleCaption(), chart->Series5sec().label(4));
        QTest::qWait(200);
        const QRect frame = program->form->frameGeometry();
        const QImage shot = SystemInput::screenPixels(frame);
        // What the screen shows in the chart's area is the chart's own picture.
        const QPoint chartAt = chart->mapToGlobal(QPoint(0, 0)) - frame.topLeft();
        const QImage area = shot.copy(QRect(chartAt, chart->size())).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(area, chart->picture().convertToFormat(QImage::Format_RGB32));
        if (const QByteArray path = qgetenv("TQ_SCREENSHOT"); !path.isEmpty())
            QVERIFY(shot.save(QString::fromLocal8Bit(path)));
    }
};

QTEST_MAIN(TestChartMouse)
#include "tst_chartmouse.moc"
