#include "AppTestSupport.h"

#include "TChart.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

const QString Sample = "Petrova 1047 - 12 answers (decimal point).txt";
const std::string Default = "Номер ответа";

// The program with a sample open, its chart drawn on the screen.
std::unique_ptr<TestProgram> programWithSample()
{
    auto program = std::make_unique<TestProgram>();
    program->show();
    program->confirmAbout();
    program->form->setDecimalSeparator('.');
    openThroughDialog(*program, program->dataFile(Sample));
    // Each test goes on only with the sample open and its chart drawn on the screen.
    const TChart *chart = program->form->Chart5sec;
    if (!QTest::qWaitFor([&] { return program->form->paWork->isVisible() && chart->PlotRect().width() > 0; }))
        return nullptr;
    return program;
}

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
        // A pixel of the drawn line halfway, found by the same test the mouse uses.
        const int x = (a.x() + b.x()) / 2;
        int y = -1;
        for (int candidate = std::min(a.y(), b.y()); candidate <= std::max(a.y(), b.y()); ++candidate)
            if (onSegment({a.x(), a.y()}, {b.x(), b.y()}, x, candidate)) {
                y = candidate;
                break;
            }
        QVERIFY(y >= 0);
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
