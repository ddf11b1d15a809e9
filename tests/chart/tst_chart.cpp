/*
 * Paints charts and checks the result by reading pixels and by asking for point positions and
 * hits. Answers go through fill into a ChartContent, render paints that into an image and keeps
 * the layout the painting returned, and placed joins a series with the scales of that layout to
 * turn points into pixels. Expected places are mostly derived from the plot rectangle, because
 * font metrics shift it. The closing tests drive the TChart widget instead, where picture() brings
 * the drawing up to date and drawCount() shows whether that took a new drawing.
 */
#include "ChartPainter.h"
#include "TChart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// One answer: row becomes the X of its point, time the Y, and right picks green or red for its
// marker. Rows may skip numbers, which leaves a gap on the X axis.
struct Answer
{
    int row;
    double time;
    bool right;
};

// The chart filled as the Data command fills it, from marked rows.
void fill(ChartContent &chart, const std::vector<Answer> &answers, double mean, double sd)
{
    // Every answer adds a point at the same X to all four series, so with ascending rows one index
    // means the same answer in each. The band lies two sd from the mean: 2.5 and 0.8 give 4.1 and
    // 0.9.
    for (const Answer &a : answers) {
        chart.Series5sec.AddPoint(a.row, a.time, "answer " + std::to_string(a.row),
                                  a.right ? Colors::Green : Colors::Red);
        chart.Series5secAv.AddPoint(a.row, mean, "", UseSeriesColor);
        chart.Series5sec2Dp.AddPoint(a.row, mean + 2 * sd, "", UseSeriesColor);
        chart.Series5sec2Dm.AddPoint(a.row, mean - 2 * sd, "", UseSeriesColor);
    }
    // Two title lines, which the expected top of the plot in layoutAndPoints counts on.
    chart.titleText = {"Title line one", "second line"};
    chart.footText = {"Subject"};
}

// Image and layout come from one painting, so a position computed from the layout can be looked up
// in the image.
struct Rendered
{
    QImage image;
    ChartLayout layout;
};

Rendered render(const ChartContent &chart)
{
    // QImage leaves its pixels uninitialized here, so whatever a test reads must have been
    // painted. The format has no alpha, which lets pixels compare equal to opaque colors.
    Rendered result{QImage(1023, 369, QImage::Format_RGB32), {}};
    QPainter painter(&result.image);
    // The three colors come back in layoutAndPoints as the background, the light left edge and the
    // dark right and bottom edges.
    result.layout = paintChart(painter, 1023, 369, chart, ChartFonts(),
                               {QColor(240, 240, 240), QColor(255, 255, 255), QColor(160, 160, 160)});
    return result;
}

PlacedSeries placed(const TLineSeries &series, const Rendered &r) { return PlacedSeries(series, r.layout.scales); }

QColor at(const QImage &image, PixelPoint p) { return image.pixelColor(p.x, p.y); }
// Pixels are compared for equality with these, so a blended shade on the edge of a line would not
// count as a match.
const QColor Green = QColor(0, 128, 0), Red = QColor(255, 0, 0), Blue = QColor(0, 0, 255), Purple = QColor(64, 0, 64);

// Counts strictly inside the rectangle, leaving out the frame: with left 50 and right 1013 it
// visits columns 51 to 1012.
int countColor(const QImage &image, const PixelRect &r, const QColor &color)
{
    int n = 0;
    for (int y = r.top + 1; y < r.bottom; ++y)
        for (int x = r.left + 1; x < r.right; ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// The times run from 1.6 to 4.1. Answer 3 is wrong between the right answers 2 and 4, which
// markersAndSegments needs to tell the two line colors apart.
const std::vector<Answer> twelve = {{1, 2.1, true},  {2, 1.9, true},  {3, 3.4, false}, {4, 2.3, true},
                                    {5, 4.1, false}, {6, 1.6, true},  {7, 2.9, true},  {8, 2.4, true},
                                    {9, 3.8, false}, {10, 2.0, true}, {11, 2.7, true}, {12, 3.1, false}};

} // namespace

// Qt Test runs each private slot as a test of its own, with pointAt_data supplying the rows for
// pointAt. Each test builds its own chart, so their order does not matter.
class TestChart : public QObject
{
    Q_OBJECT

private slots:
    void seriesKeepXOrder()
    {
        ChartContent chart;
        TLineSeries &s = chart.Series5sec;
        // AddPoint returns the index at which the point lands in X order. The X values grow as 5,
        // then 2 5, then 2 5 5, then 2 3 5 5, giving the indexes 0, 0, 2 and 1.
        QCOMPARE(s.AddPoint(5, 1, "a", Colors::Red), 0);
        QCOMPARE(s.AddPoint(2, 1, "b", Colors::Red), 0);
        QCOMPARE(s.AddPoint(5, 2, "c", Colors::Red), 2); // after the point with the same X
        QCOMPARE(s.AddPoint(3, 1, "", UseSeriesColor), 1);
        QCOMPARE(s.count(), 4);
        QCOMPARE(s.label(3), std::string("c"));
        QCOMPARE(s.label(1), std::string(""));
        // Index 4 is one past the last of the four points and must give an empty label.
        QCOMPARE(s.label(4), std::string(""));
        QCOMPARE(s.pointColor(1), Colors::Red); // the series' own color
        QCOMPARE(chart.Series5secAv.SeriesColor(), Colors::Blue);
        QCOMPARE(chart.Series5sec2Dp.SeriesColor(), Colors::DarkPurple);
        QCOMPARE(chart.Series5sec2Dm.lineStyle(), LineStyle::DashDot);
        s.ClearPoints();
        QCOMPARE(s.count(), 0);
        QCOMPARE(chart.bottomAxisCaption, std::string("Номер ответа"));
        QCOMPARE(chart.leftAxisCaption, std::string("Время ответа, сек [Mean+/-2SD]"));
    }

    void layoutAndPoints()
    {
        ChartContent chart;
        fill(chart, twelve, 2.5, 0.8);
        const Rendered r = render(chart);
        const PixelRect plot = r.layout.plotRect;
        // Measured with the font the chart is painted with, so the check holds whatever font the
        // platform supplies. A height of 16 would put the top at 7 + 32 + 5 = 44.
        const int titleHeight = QFontMetrics(ChartFonts().title).height();
        QCOMPARE(plot.top, 7 + 2 * titleHeight + 5);
        QCOMPARE(plot.right, 1013);
        // Bounds instead of an exact number, since the room for the labels depends on the width of
        // their text.
        QVERIFY(plot.left > 30 && plot.left < 80);
        QVERIFY(plot.bottom < 362 - titleHeight - 5 - 20);

        // First and last answers, highest and lowest values: 5 pixels inside.
        const PlacedSeries s = placed(chart.Series5sec, r);
        QCOMPARE(s.PointPosition(0).x, plot.left + 5);
        QCOMPARE(s.PointPosition(11).x, plot.right - 5);
        // The band of 4.1 and 0.9 spans all the answers and so sets the vertical range. Pixel Y
        // grows downward, which puts the highest value near the top.
        QCOMPARE(placed(chart.Series5sec2Dp, r).PointPosition(0).y, plot.top + 5);
        QCOMPARE(placed(chart.Series5sec2Dm, r).PointPosition(0).y, plot.bottom - 5);

        // White inside, black frame on all four sides.
        QCOMPARE(r.image.pixelColor(plot.left + 20, plot.top + 2), QColor(Qt::white));
        QCOMPARE(r.image.pixelColor(plot.left + 20, plot.top), QColor(Qt::black));
        QCOMPARE(r.image.pixelColor(plot.right, plot.top + 20), QColor(Qt::black));
        QCOMPARE(r.image.pixelColor(plot.left + 20, plot.bottom), QColor(Qt::black));
        QCOMPARE(r.image.pixelColor(plot.left - 1, plot.top + 20), QColor(Qt::black)); // 2-pixel axis
        // The background and its bevel.
        QCOMPARE(r.image.pixelColor(5, 5), QColor(240, 240, 240));
        QCOMPARE(r.image.pixelColor(0, 100), QColor(255, 255, 255));
        // 1022 and 368 are the last column and row of the 1023 by 369 image.
        QCOMPARE(r.image.pixelColor(1022, 100), QColor(160, 160, 160));
        QCOMPARE(r.image.pixelColor(100, 368), QColor(160, 160, 160));
    }

    void markersAndSegments()
    {
        // The reference lines are drawn over the response line: values kept off them.
        ChartContent chart;
        // With an sd of 1.0 the band lies at 4.5 and 0.5. The 0.8 of layoutAndPoints would put its
        // upper line at 4.1, right across the marker of answer 5.
        fill(chart, twelve, 2.5, 1.0);
        const Rendered r = render(chart);
        const PlacedSeries s = placed(chart.Series5sec, r);
        for (int i = 0; i < s.count(); ++i) {
            const PixelPoint p = s.PointPosition(i);
            const QColor inside = s.series().point(i).color == Colors::Green ? Green : Red;
            // Checks the top row and left column of the filled square, which reaches 3 pixels from
            // the centre and so measures 7 by 7.
            for (int d = -3; d <= 3; ++d) {
                QCOMPARE(at(r.image, {p.x + d, p.y - 3}), inside);
                QCOMPARE(at(r.image, {p.x - 3, p.y + d}), inside);
            }
            // The black border lies 4 pixels from the centre on all sides, corners included,
            // making the whole marker 9 by 9.
            for (int d = -4; d <= 4; ++d) {
                QCOMPARE(at(r.image, {p.x + d, p.y - 4}), QColor(Qt::black));
                QCOMPARE(at(r.image, {p.x + d, p.y + 4}), QColor(Qt::black));
                QCOMPARE(at(r.image, {p.x - 4, p.y + d}), QColor(Qt::black));
                QCOMPARE(at(r.image, {p.x + 4, p.y + d}), QColor(Qt::black));
            }
        }
        // Into the wrong answer 3 the line is red, out of it toward the right answer 4 green.
        const auto middle = [&](int a, int b) {
            const PixelPoint p = s.PointPosition(a), q = s.PointPosition(b);
            return PixelPoint{(p.x + q.x) / 2, (p.y + q.y) / 2};
        };
        // The integer midpoint can miss a thin line by a pixel, so the 3 by 3 neighbourhood is
        // searched. If neither color is found, the invalid QColor equals neither and the
        // comparison fails.
        const auto lineColorNear = [&](PixelPoint m) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QColor c = at(r.image, {m.x + dx, m.y + dy});
                    if (c == Red || c == Green)
                        return c;
                }
            return QColor();
        };
        // Indexes count from 0: 1 and 2 are answers 2 and 3.
        QCOMPARE(lineColorNear(middle(1, 2)), Red);
        QCOMPARE(lineColorNear(middle(2, 3)), Green);
        // The mean line in blue and a band line in dark purple cross the plot.
        const int meanY = placed(chart.Series5secAv, r).PointPosition(0).y;
        // Halfway between answers 6 and 7, clear of both markers.
        QCOMPARE(at(r.image, {(s.PointPosition(5).x + s.PointPosition(6).x) / 2, meanY}), Blue);
        // At least the lower band line is dash-dot, so the number of purple pixels depends on the
        // pattern and only a minimum is asked for.
        QVERIFY(countColor(r.image, r.layout.plotRect, Purple) > 300);
    }

    void gapIsOneStraightSegment()
    {
        ChartContent chart;
        // Answer 4 is left out, so the line has to run straight from 3 to 5.
        fill(chart, {{3, 2.0, true}, {5, 4.0, false}}, 3.0, 0.6);
        const Rendered r = render(chart);
        const PixelPoint a = placed(chart.Series5sec, r).PointPosition(0),
                         b = placed(chart.Series5sec, r).PointPosition(1);
        QCOMPARE(a.x, r.layout.plotRect.left + 5);
        QCOMPARE(b.x, r.layout.plotRect.right - 5);
        // The reference lines are drawn over the response line: where they cross it, it is
        // hidden, so those columns are not examined.
        const int meanY = placed(chart.Series5secAv, r).PointPosition(0).y;
        int onLine = 0, checked = 0;
        // Starts and stops 10 pixels from the centres, beyond the marker borders. With a.x = 65
        // and b.x = 1008 this visits 132 columns.
        for (int x = a.x + 10; x < b.x - 10; x += 7) {
            const double y = a.y + double(b.y - a.y) * (x - a.x) / (b.x - a.x);
            const int yi = int(std::lround(y));
            if (std::abs(yi - meanY) <= 2)
                continue;
            ++checked;
            // One row of tolerance, as the painter may round the slope differently from lround.
            for (int dy = -1; dy <= 1; ++dy)
                if (r.image.pixelColor(x, yi + dy) == Red) {
                    ++onLine;
                    break;
                }
        }
        // Without this, skipping every column would let the next comparison pass as 0 = 0.
        QVERIFY(checked > 100);
        QCOMPARE(onLine, checked); // in the color of answer 5, all the way
        // The 49 green pixels are the inside of answer 3's marker, so no part of the line is
        // green.
        QCOMPARE(countColor(r.image, r.layout.plotRect, Green), 7 * 7);
    }

    void emptyChart()
    {
        ChartContent chart;
        chart.titleText = {"Title", ""};
        chart.footText = {"Foot"};
        const Rendered r = render(chart);
        const PixelRect plot = r.layout.plotRect;
        QVERIFY(plot.width() > 800 && plot.height() > 150);
        QCOMPARE(countColor(r.image, plot, Red), 0);
        QCOMPARE(countColor(r.image, plot, Green), 0);
        QCOMPARE(countColor(r.image, plot, Blue), 0);
        QCOMPARE(r.image.pixelColor(plot.left + 5, plot.top + 5), QColor(Qt::white));
        // The bottom axis is also 2 pixels thick, its second row lying just below the plot
        // rectangle.
        QCOMPARE(r.image.pixelColor(plot.left + 20, plot.bottom + 1), QColor(Qt::black));
        // An empty second title line still takes its height.
        QCOMPARE(plot.top, 7 + 2 * QFontMetrics(ChartFonts().title).height() + 5);
    }

    void onePointAtTheMiddle()
    {
        ChartContent chart;
        fill(chart, {{7, 2.0, true}}, 2.5, 0.4);
        const Rendered r = render(chart);
        const PixelPoint p = placed(chart.Series5sec, r).PointPosition(0);
        QCOMPARE(p.x, (r.layout.plotRect.left + r.layout.plotRect.right) / 2);
        // A single point gives the mean and band lines no segment to draw, and they have no
        // markers either.
        QCOMPARE(countColor(r.image, r.layout.plotRect, Blue), 0);
        QCOMPARE(countColor(r.image, r.layout.plotRect, Purple), 0);
        QCOMPARE(countColor(r.image, r.layout.plotRect, Green), 7 * 7);
    }

    void equalValuesLieAtTheVerticalMiddle()
    {
        ChartContent chart;
        // With an sd of 0 the mean and both band lines are 2.0 too. Any spread there would make a
        // vertical range, and the points would no longer be forced to the middle.
        fill(chart, {{1, 2.0, true}, {2, 2.0, true}, {3, 2.0, false}}, 2.0, 0.0);
        const Rendered r = render(chart);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(placed(chart.Series5sec, r).PointPosition(i).y,
                     (r.layout.plotRect.top + r.layout.plotRect.bottom) / 2);
    }

    void negativeBandGivesNegativeLabels()
    {
        ChartContent chart;
        // The lower band line is 2.2 − 3.6 = −1.4, which takes the axis below zero. The first left
        // label is the one at the low end.
        fill(chart, {{1, 0.9, true}, {2, 5.3, false}, {3, 1.1, true}}, 2.2, 1.8);
        const Rendered r = render(chart);
        QVERIFY(r.layout.leftLabels.front().value < 0);
        QVERIFY(r.layout.leftLabels.front().text.starts_with("-"));
    }

    void shortRangeGivesAFinerStep()
    {
        ChartContent chart;
        // The band runs from 2.2 to 2.6, a range with no whole number inside, so a step of 1 could
        // not label it.
        fill(chart, {{1, 2.3, true}, {2, 2.5, false}, {3, 2.4, true}}, 2.4, 0.1);
        const Rendered r = render(chart);
        QVERIFY(r.layout.verticalStep < 1);
        QVERIFY(r.layout.leftLabels.size() >= 4);
        // Labels with decimals, so that no two heights read the same.
        for (std::size_t i = 0; i < r.layout.leftLabels.size(); ++i) {
            const std::string &text = r.layout.leftLabels[i].text;
            QVERIFY2(text.starts_with("2.") || text.starts_with("3."), text.c_str());
            if (i > 0)
                QVERIFY(text != r.layout.leftLabels[i - 1].text);
        }
        // The horizontal labels stay whole answers, strictly inside the axis.
        QCOMPARE(r.layout.horizontalStep, 1.0L);
        // Answers 1, 2 and 3 get one label each.
        QCOMPARE(r.layout.bottomLabels.size(), std::size_t{3});
    }

    void pointAt_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("from");  // offset from the marker of this point...
        QTest::addColumn<int>("index"); // ...finds this one
        QTest::newRow("centre") << 0 << 0 << 2 << 2;
        QTest::newRow("3 right, 3 down") << 3 << 3 << 2 << 2;
        QTest::newRow("3 left, 3 up") << -3 << -3 << 1 << 1;
    }

    void pointAt()
    {
        // The names must match the columns declared in pointAt_data, because QFETCH looks them up
        // by name.
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, from);
        QFETCH(int, index);
        ChartContent chart;
        // Index 1 is a peak, with its lines falling away on both sides. Three pixels up and left
        // of it there is no line, so a hit there must come from the marker.
        fill(chart, {{1, 1.0, true}, {2, 4.0, false}, {3, 1.0, true}, {6, 1.0, true}}, 2.0, 0.6);
        const PlacedSeries s = placed(chart.Series5sec, render(chart));
        const PixelPoint p = s.PointPosition(from);
        QCOMPARE(s.PointAt(p.x + dx, p.y + dy), index);
    }

    void pointAtAlongTheLines()
    {
        ChartContent chart;
        // Answers 3 and 5 level, answer 4 unmarked, answer 6 lower: flat and sloped lines.
        fill(chart, {{3, 2.0, true}, {5, 2.0, false}, {6, 1.0, true}}, 1.6, 0.3);
        const Rendered r = render(chart);
        const PlacedSeries s = placed(chart.Series5sec, r);
        const PixelPoint a = s.PointPosition(0), b = s.PointPosition(1), c = s.PointPosition(2);
        QCOMPARE(a.y, b.y);
        // Anywhere on the line from answer 3 to 5, away from the markers: answer 3.
        QCOMPARE(s.PointAt((a.x + b.x) / 2, a.y), 0);
        QCOMPARE(s.PointAt(a.x + 20, a.y), 0);
        // On its end within 3 pixels of answer 5's centre: answer 5, not 3.
        QCOMPARE(s.PointAt(b.x - 3, b.y), 1);
        // On the marker's border the marker does not count, but the line there does.
        QCOMPARE(s.PointAt(b.x - 4, b.y), 0);
        // Straight above the centre the border is 4 rows off the line, so neither marker nor line
        // answers.
        QCOMPARE(s.PointAt(a.x, a.y - 4), -1);
        // A pixel above the flat line: nothing.
        QCOMPARE(s.PointAt((a.x + b.x) / 2, a.y - 1), -1);
        // Beyond the last and before the first point, on the prolongation: nothing.
        QCOMPARE(s.PointAt(c.x + 6, c.y + (c.y - b.y) * 6 / (c.x - b.x)), -1);
        QCOMPARE(s.PointAt(a.x - 6, a.y), -1);
        // The sloped line from 5 to 6 answers for 5.
        const int mx = (b.x + c.x) / 2;
        // The row is interpolated and rounded because a line is hit exactly: one pixel off the
        // flat line already finds nothing.
        const int my = b.y + int(std::lround(double(c.y - b.y) * (mx - b.x) / (c.x - b.x)));
        QCOMPARE(s.PointAt(mx, my), 1);
        // The mean line (the reference lines never answer) away from the response line.
        const int meanY = placed(chart.Series5secAv, r).PointPosition(0).y;
        // If the mean shared a row with the flat line, the next check would hit the response line
        // and prove nothing about the mean.
        QVERIFY(meanY != a.y);
        QCOMPARE(s.PointAt((a.x + b.x) / 2, meanY), -1);
    }

    void overlappingMarkersAnswerWithTheLowerIndex()
    {
        ChartContent chart;
        fill(chart, {{1, 2.0, true}, {12, 3.0, true}}, 2.5, 0.2);
        // X order puts these two between the points at 1 and 12, at indexes 1 and 2. On an axis of
        // some 940 pixels for 11 answers, 0.01 is less than a pixel, so the markers overlap almost
        // entirely.
        chart.Series5sec.AddPoint(6.0, 2.5, "six", Colors::Red);
        chart.Series5sec.AddPoint(6.01, 2.51, "six and a bit", Colors::Red);
        const PlacedSeries s = placed(chart.Series5sec, render(chart));
        // The probe is the centre of the higher index, yet the lower one must answer.
        const PixelPoint p = s.PointPosition(2);
        QCOMPARE(s.PointAt(p.x, p.y), 1);
        QCOMPARE(s.PointAt(p.x + 1, p.y), 1);
    }

    void emptySeriesFindsNothing()
    {
        ChartContent chart;
        QCOMPARE(placed(chart.Series5sec, render(chart)).PointAt(500, 200), -1);
    }

    void widgetDrawsOnlyAfterAChange()
    {
        TChart chart;
        chart.resize(1023, 369);
        QVERIFY(chart.focusPolicy() == Qt::NoFocus);
        // Gets the first drawing out of the way, so the count taken next is a baseline that
        // creation and resizing no longer affect.
        chart.picture();
        const long long drawn = chart.drawCount();
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn);
        chart.setBottomAxisTitleCaption("Номер ответа"); // the same text
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn);
        chart.setBottomAxisTitleCaption("other");
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn + 1);
        // The point goes straight into the series, and the chart still has to notice the change at
        // the next picture().
        chart.series()[0]->AddPoint(1, 1, "", Colors::Red);
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn + 2);
    }

    // The vertical labels use the separator the numbers were read with; setting the same one
    // again changes nothing.
    void labelsTakeTheDecimalSeparator()
    {
        TChart chart;
        chart.resize(1023, 369);
        // Values from 2.3 to 2.5 force a step below 1. Whole-number labels would contain no
        // separator to check.
        for (TLineSeries *series : chart.series()) {
            series->AddPoint(1, 2.3, "", UseSeriesColor);
            series->AddPoint(2, 2.5, "", UseSeriesColor);
        }
        chart.picture();
        QCOMPARE(chart.decimalSeparator(), '.');
        QVERIFY(chart.layout().leftLabels.front().text.find('.') != std::string::npos);
        const long long drawn = chart.drawCount();
        chart.setDecimalSeparator(',');
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn + 1);
        for (const AxisLabel &label : chart.layout().leftLabels)
            QVERIFY2(label.text.find(',') != std::string::npos && label.text.find('.') == std::string::npos,
                     label.text.c_str());
        chart.setDecimalSeparator(',');
        chart.picture();
        QCOMPARE(chart.drawCount(), drawn + 1);
    }

    // Between drawings the chart answers from the layout of the picture on the screen: a
    // point added since then is placed by those scales, and nothing moves until the chart
    // is drawn again.
    void positionsComeFromTheLatestDrawing()
    {
        TChart chart;
        chart.resize(1023, 369);
        QCOMPARE(chart.PlotRect(), PixelRect{}); // nothing before the first drawing
        // Every series gets the same two points, so the data range is exactly 1 to 3 by 2 to 4 and
        // both points sit 5 pixels inside opposite corners.
        for (TLineSeries *series : chart.series()) {
            series->AddPoint(1, 2.0, "", UseSeriesColor);
            series->AddPoint(3, 4.0, "", UseSeriesColor);
        }
        chart.picture();
        const PixelRect plot = chart.PlotRect();
        QVERIFY(plot.width() > 0);
        const PixelPoint first = chart.Series5sec().PointPosition(0), last = chart.Series5sec().PointPosition(1);
        QCOMPARE(first, (PixelPoint{plot.left + 5, plot.bottom - 5}));
        QCOMPARE(last, (PixelPoint{plot.right - 5, plot.top + 5}));

        // X = 2 sorts between the two points, so the former last point moves from index 1 to index
        // 2 while its pixel stays the same.
        chart.series()[0]->AddPoint(2, 3.0, "middle", Colors::Green);
        QCOMPARE(chart.PlotRect(), plot);
        QCOMPARE(chart.Series5sec().PointPosition(0), first);
        QCOMPARE(chart.Series5sec().PointPosition(2), last);
        const PixelPoint middle = chart.Series5sec().PointPosition(1);
        QCOMPARE(chart.Series5sec().PointAt(middle.x, middle.y), 1);

        chart.series()[0]->AddPoint(5, 6.0, "", Colors::Green); // widens both ranges
        QCOMPARE(chart.Series5sec().PointPosition(2), last);
        chart.picture();
        // The ranges are now 1 to 5 and 2 to 6, so the point at 3 and 4.0 moves from the upper
        // right corner toward the middle: left, and down to a larger Y.
        QVERIFY(chart.Series5sec().PointPosition(2).x < last.x);
        QVERIFY(chart.Series5sec().PointPosition(2).y > last.y);
    }
};

// Supplies main with the application object that fonts and widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
