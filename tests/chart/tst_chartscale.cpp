/*
 * Checks how a chart turns data values into pixels, chooses and writes its axis labels, and
 * decides whether a position lies on a drawn segment. The first tests call AxisScale, labelStep(),
 * labelValues() and formatAxisValue() directly with worked numbers. The layout tests then send
 * two-point series through layoutChart(), where these pieces meet: the plot height sets the label
 * step, the step sets the decimals, and the label width enters into the left edge of the plot.
 * Text sizes are fixed, so the expected pixels can be worked out by hand.
 */
#include "ChartLayout.h"
#include "ChartScale.h"
#include "PlacedSeries.h"

#include <QtTest>

#include <random>

namespace {

// Text sizes fixed for laying out without fonts: labels 6 pixels a character.
ChartTextMetrics fixedTextSizes()
{
    ChartTextMetrics metrics;
    metrics.titleLineHeight = 17;
    metrics.axisTitleHeight = 15;
    metrics.labelHeight = 13;
    // size() counts bytes, not characters, so the width is 6 per character only for ASCII text:
    // "1,0" gives 18, but a separator that takes two bytes in UTF-8 would count twice.
    metrics.labelWidth = [](const std::string &text) { return 6 * static_cast<int>(text.size()); };
    return metrics;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named with _data fills the table for the slot
// of the same name, which then runs once per row.
class TestChartScale : public QObject
{
    Q_OBJECT

private slots:
    void toPixel_data()
    {
        // The columns follow the order in which AxisScale is initialised, then the input and the
        // expected pixel. A row must stream values of exactly these types in this order, hence 0.0
        // and not 0 for the double columns.
        QTest::addColumn<double>("dataMin");
        QTest::addColumn<double>("dataMax");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("inset");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("pixel");
        QTest::newRow("start") << 0.0 << 10.0 << 100 << 200 << 0 << 0.0 << 100;
        QTest::newRow("end") << 0.0 << 10.0 << 100 << 200 << 0 << 10.0 << 200;
        QTest::newRow("inside") << 0.0 << 10.0 << 100 << 200 << 0 << 2.5 << 125;
        QTest::newRow("half to even, down") << 0.0 << 8.0 << 0 << 1 << 0 << 4.0 << 0; // 0.5 -> 0
        QTest::newRow("half to even, up") << 0.0 << 8.0 << 0 << 3 << 0 << 4.0 << 2;   // 1.5 -> 2
        QTest::newRow("half to even, 2.5") << 0.0 << 8.0 << 0 << 5 << 0 << 4.0 << 2;  // 2.5 -> 2
        QTest::newRow("vertical: up is smaller") << 0.0 << 10.0 << 300 << 100 << 0 << 7.5 << 150;
        QTest::newRow("vertical half to even") << 0.0 << 8.0 << 10 << 7 << 0 << 4.0 << 8; // 10 - round(1.5)
        // With no range there is nothing to divide by, so the middle of the axis is expected
        // whatever the value: (100 + 201) / 2 = 150.5, cut to 150.
        QTest::newRow("empty range: middle") << 3.0 << 3.0 << 100 << 201 << 5 << 3.0 << 150;
        // The value 9 lies outside the empty range 3 to 3 and still lands in the middle: (362 +
        // 40) / 2 = 201.
        QTest::newRow("empty vertical: middle") << 3.0 << 3.0 << 362 << 40 << 5 << 9.0 << 201;
        // Unclamped this would be pixel 1e302, far beyond an int. The limit expected here is 2^30.
        QTest::newRow("far outside is clamped") << 0.0 << 1.0 << 0 << 100 << 0 << 1e300 << (1 << 30);
        // The width of this range, 3.4e308, overflows a double. A subtraction done in plain double
        // would give infinity and lose the middle.
        QTest::newRow("whole double span") << -1.7e308 << 1.7e308 << 0 << 1000 << 0 << 0.0 << 500;

        // With the inset: start + round(5 + (v - min) (L - 10) / (max - min)).
        QTest::newRow("inset: first") << 1.0 << 12.0 << 49 << 1013 << 5 << 1.0 << 54;
        QTest::newRow("inset: last") << 1.0 << 12.0 << 49 << 1013 << 5 << 12.0 << 1008;
        // The distance is rounded before the start is added: 5 + 3 × 954 / 4 = 720.5 -> 720, and
        // 49 + 720 = 769. Rounding the sum 769.5 to even would give 770, as would rounding 715.5
        // before adding the inset.
        QTest::newRow("inset, half to even, down") << 1.0 << 5.0 << 49 << 1013 << 5 << 4.0 << 769; // 720.5
        QTest::newRow("inset, half to even, up") << 1.0 << 5.0 << 49 << 1013 << 5 << 2.0 << 293;   // 243.5
        // On a vertical axis the rounded distance is subtracted from the start: 5 + 246 / 4 = 66.5
        // -> 66, and 302 - 66 = 236.
        QTest::newRow("inset, vertical half") << 1.0 << 5.0 << 302 << 46 << 5 << 2.0 << 236;       // 302 - 66.5
        // The Kuznetsov sample: its mean 3.012 lies exactly halfway between the doubles of
        // its band, 1.532 and 4.492. On 257 pixels that is 5 + 123.5 = 128.5 -> 128.
        QTest::newRow("Kuznetsov mean, odd height") << 1.532 << 4.492 << 303 << 46 << 5 << 3.012 << 175;
        // An even height has no half here: 5 + 246 / 2 = 128, and 302 - 128 = 174. In the odd row
        // above, 303 - 128 = 175 shows again that the distance is rounded first, since 174.5 to
        // even would be 174.
        QTest::newRow("Kuznetsov mean, even height") << 1.532 << 4.492 << 302 << 46 << 5 << 3.012 << 174;
        // Beyond the range (a point added since the drawing): 5 + (-7.5) = -2.5 -> -2.
        QTest::newRow("negative half") << 0.0 << 4.0 << 100 << 114 << 5 << -7.5 << 98;
        // Both negative halves meet at -2, the even neighbour: -2.5 goes up to it and -1.5 goes
        // down to it. Rounding away from zero would separate them into -3 and -2.
        QTest::newRow("negative half, odd") << 0.0 << 4.0 << 100 << 114 << 5 << -6.5 << 98; // -1.5 -> -2
        QTest::newRow("whole double span, inset") << -1.7e308 << 1.7e308 << 0 << 1000 << 5 << 0.0 << 500;
        QTest::newRow("whole double span, its end") << -1.7e308 << 1.7e308 << 0 << 1000 << 5 << 1.7e308 << 995;
    }

    void toPixel()
    {
        // QFETCH finds a column by the variable's name and needs the same type as in addColumn, so
        // renaming or retyping one side means changing the other too.
        QFETCH(double, dataMin);
        QFETCH(double, dataMax);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, inset);
        QFETCH(double, value);
        QFETCH(int, pixel);
        const AxisScale scale{dataMin, dataMax, start, end, inset};
        QCOMPARE(scale.toPixel(value), pixel);
    }

    void widening()
    {
        // The inset keeps the data 5 pixels off both ends, while lo() and hi() tell which values
        // the ends themselves stand for. Here 1010 - 2 × 5 = 1000 pixels carry the range of 11.
        const AxisScale scale{1, 12, 0, 1010, 5};
        QCOMPARE(scale.toPixel(1), 5);
        QCOMPARE(scale.toPixel(12), 1005);
        // 5 pixels of 1000 for 11: 0.055 on each side.
        QVERIFY(std::abs(double(scale.lo()) - 0.945) < 1e-12);
        QVERIFY(std::abs(double(scale.hi()) - 12.055) < 1e-12);
        // Start and end swapped make a vertical axis: the smallest value sits near pixel 1010, the
        // largest near 0.
        const AxisScale vertical{1, 12, 1010, 0, 5};
        QCOMPARE(vertical.toPixel(1), 1005);
        QCOMPARE(vertical.toPixel(12), 5);
        const AxisScale empty{2, 2, 0, 500, 5};
        QCOMPARE(double(empty.lo()), 2.0);
        QCOMPARE(double(empty.hi()), 2.0);
        // Too short to inset: no widening.
        const AxisScale tiny{0, 4, 0, 10, 5};
        // Two insets of 5 would use up all 10 pixels. The scale then runs over the full length,
        // and 2 of 4 falls on pixel 5.
        QCOMPARE(double(tiny.lo()), 0.0);
        QCOMPARE(tiny.toPixel(2), 5);
    }

    void labelSteps_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("step");
        // The step needed is (hi - lo) × size × 1.1 / length, which leaves a tenth of a label free
        // between neighbours: 10 × 13 × 1.1 / 300 = 0.477. The answer is the next 1, 2 or 5 ×
        // 10^n, here 0.5.
        QTest::newRow("seconds") << 0.0 << 10.0 << 300 << 13 << 0.0 << 0.5; // 0.48 needed
        QTest::newRow("1") << 0.0 << 100.0 << 1200 << 10 << 0.0 << 1.0;
        QTest::newRow("2") << 0.0 << 100.0 << 1000 << 13 << 0.0 << 2.0;            // 1.43 needed
        QTest::newRow("5") << 0.0 << 100.0 << 500 << 13 << 0.0 << 5.0;             // 2.86 needed
        QTest::newRow("under a second") << 2.1 << 2.9 << 250 << 13 << 0.0 << 0.05; // 0.0458 needed
        QTest::newRow("large") << 0.0 << 1e6 << 300 << 13 << 0.0 << 50000.0;
        // The room alone would allow 0.2, since 11.04 × 12 × 1.1 / 950 = 0.153. The minimum of 1
        // raises the step to whole numbers.
        QTest::newRow("whole answers") << 0.98 << 12.02 << 950 << 12 << 1.0 << 1.0;
        // An empty range has no step, and 0 says so. formatAxisValue() has to cope with that 0, as
        // its "no step" row checks.
        QTest::newRow("empty") << 3.0 << 3.0 << 300 << 13 << 0.0 << 0.0;
    }

    void labelSteps()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, length);
        QFETCH(int, size);
        QFETCH(double, minimum);
        QFETCH(double, step);
        // The tolerance is relative, because the steps run from 0.05 to 50000. The added 1e-300
        // lets the strict comparison hold when the expected step is 0.
        QVERIFY(qAbs(double(labelStep(lo, hi, length, size, minimum)) - step) < step * 1e-9 + 1e-300);
    }

    void labels()
    {
        // The values are multiples of the step inside the range, not steps counted from its lower
        // end: from -1.2 the first is -1. The last argument tells whether a value exactly on the
        // upper end counts.
        const auto values = labelValues(-1.2L, 2.0L, 1.0L, true);
        QCOMPARE(values.size(), std::size_t{4}); // -1, 0, 1, 2 (the end included)
        QCOMPARE(double(values.back()), 2.0);
        QCOMPARE(labelValues(0.5L, 3.0L, 1.0L, false).size(), std::size_t{2}); // 1, 2: not the end 3
    }

    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("rounds down") << 2.4 << "2";
        // Labels round halves away from zero, unlike toPixel(), which rounds them to even: 2.5
        // reads "3" here.
        QTest::newRow("half away from zero") << 2.5 << "3";
        QTest::newRow("negative half") << -2.5 << "-3";
        QTest::newRow("negative") << -1.2 << "-1";
        // A value that rounds to zero must lose its sign as well, or the axis would show "-0".
        QTest::newRow("small negative is 0") << -0.4 << "0";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("thousands, no separator") << 12345.0 << "12345";
    }

    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatAxisValue(value)), text);
    }

    void labelsWithDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("text");
        // The step alone fixes the number of decimals, so the labels of one axis line up: 0.5 and
        // 0.2 give one, 0.05 two, 0.005 three. A whole value keeps its zeros, as in "3,0".
        QTest::newRow("step 0.5") << 2.5 << 0.5 << ',' << "2,5";
        QTest::newRow("step 0.5, whole") << 3.0 << 0.5 << ',' << "3,0";
        QTest::newRow("step 0.2") << 2.4 << 0.2 << ',' << "2,4";
        QTest::newRow("step 0.1, point") << 1.7 << 0.1 << '.' << "1.7";
        QTest::newRow("step 0.05") << 2.45 << 0.05 << ',' << "2,45";
        QTest::newRow("step 0.005") << 2.405 << 0.005 << '.' << "2.405";
        QTest::newRow("under 1") << 0.25 << 0.05 << ',' << "0,25";
        QTest::newRow("negative") << -0.5 << 0.5 << ',' << "-0,5";
        // The sign has to survive although the whole part is 0; it is dropped only when all the
        // digits shown are zeros, as in the noise row below.
        QTest::newRow("negative under 0.1") << -0.04 << 0.02 << '.' << "-0.04";
        QTest::newRow("zero") << 0.0 << 0.1 << ',' << "0,0";
        QTest::newRow("noise around zero") << -1e-18 << 0.1 << ',' << "0,0";
        // Multiples of 0.1 are not exact in binary, so a computed label value may be slightly off.
        // Rounding to the step's decimals hides that.
        QTest::newRow("noise of a multiple") << 0.30000000000000004 << 0.1 << '.' << "0.3";
        QTest::newRow("large value, fine step") << 12345.5 << 0.5 << '.' << "12345.5";
        // A step of 1 or more: whole numbers exactly as before, halves away from zero.
        QTest::newRow("step 1") << 3.0 << 1.0 << ',' << "3";
        QTest::newRow("step 1, half") << 2.5 << 1.0 << ',' << "3";
        QTest::newRow("step 1, negative half") << -2.5 << 1.0 << ',' << "-3";
        QTest::newRow("step 2") << 4.0 << 2.0 << ',' << "4";
        QTest::newRow("step 50000") << 150000.0 << 50000.0 << ',' << "150000";
        // A step of 0, which labelStep() gives for an empty range, is written like a step of 1 or
        // more: without decimals.
        QTest::newRow("no step") << 2.4 << 0.0 << ',' << "2";
    }

    void labelsWithDecimals()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(char, separator);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(formatAxisValue(value, step, separator)), text);
    }

    void separatorIsAWindows1251Byte()
    {
        // A regional separator outside ASCII comes as its Windows-1251 byte; the label is UTF-8.
        QCOMPARE(QString::fromStdString(formatAxisValue(1.5L, 0.5L, '\xB7')), QString::fromUtf8("1\u00B75"));
    }

    // The vertical labels of a laid-out chart with fixed text sizes (labels 13 pixels high on
    // a plot 256 pixels high, 246 between the insets): the step is the smallest 1, 2 or 5 ×
    // 10^n of at least (range × 256 / 246) × 13 × 1.1 / 256.
    void verticalLabels_data()
    {
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QStringList>("texts");
        // 4 s: at least 0.233 -> 0.5; the axis shows 0.919 .. 5.081.
        QTest::newRow("4 seconds") << 1.0 << 5.0 << ','
                                   << QStringList{"1,0", "1,5", "2,0", "2,5", "3,0", "3,5", "4,0", "4,5", "5,0"};
        // 0.8 s: at least 0.0465 -> 0.05; the axis shows 2.084 .. 2.916.
        QStringList twentieths;
        // k counts steps of 0.05, so k × 5 is the value in hundredths. Taking off 200 leaves the
        // decimals, from 10 to 90: "2.10" to "2.90", 17 labels.
        for (int k = 42; k <= 58; ++k)
            twentieths << QString("2.%1").arg(k * 5 - 200, 2, 10, QChar('0'));
        QTest::newRow("0.8 seconds") << 2.1 << 2.9 << '.' << twentieths;
        // 0.08 s: at least 0.00465 -> 0.005; the axis shows 2.3984 .. 2.4816.
        QStringList thousandths;
        for (int k = 0; k <= 16; ++k)
            thousandths << QString("2,%1").arg(400 + 5 * k);
        QTest::newRow("0.08 seconds") << 2.40 << 2.48 << ',' << thousandths;
        // Below zero: 2.4 s from -0.6, at least 0.1395 -> 0.2; the axis shows -0.649 .. 1.849.
        QTest::newRow("negative") << -0.6 << 1.8 << ','
                                  << QStringList{"-0,6", "-0,4", "-0,2", "0,0", "0,2", "0,4", "0,6",
                                                 "0,8",  "1,0",  "1,2",  "1,4", "1,6", "1,8"};
        // 20 s: at least 1.16 -> 2, whole numbers as ever.
        QTest::newRow("20 seconds") << 0.0 << 20.0 << ','
                                    << QStringList{"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"};
    }

    void verticalLabels()
    {
        QFETCH(double, minY);
        QFETCH(double, maxY);
        QFETCH(char, separator);
        QFETCH(QStringList, texts);
        // Two points are enough to set the vertical range. The two title lines and the foot line
        // matter too: they bring the plot down to the 256 pixels on which the expected steps are
        // based.
        ChartContent content;
        content.Series5sec.AddPoint(1, minY, "", UseSeriesColor);
        content.Series5sec.AddPoint(2, maxY, "", UseSeriesColor);
        content.titleText = {"one", "two"};
        content.footText = {"foot"};
        content.decimalSeparator = separator;
        const ChartLayout layout = layoutChart(content, 1023, 369, fixedTextSizes());
        // Checked before the texts, since another height could give another step and make the list
        // below meaningless.
        QCOMPARE(layout.plotRect.height(), 256);
        QStringList got;
        for (const AxisLabel &label : layout.leftLabels)
            got << QString::fromStdString(label.text);
        QCOMPARE(got, texts);
    }

    // Whatever the range, neighbouring vertical labels never read the same.
    void verticalLabelsNeverRepeat()
    {
        // A fixed seed repeats the same ranges on each run with the same standard library.
        std::mt19937 random(5);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int n = 0; n < 2000; ++n) {
            // Magnitudes run from 0.001 to 100000, about a fifth of them negative, and the ranges
            // from 0.0001 to 10000. A large value with a tiny range is the hard case: its labels
            // differ only in their last decimals.
            const double low = std::pow(10.0, unit(random) * 8 - 3) * (unit(random) < 0.2 ? -1 : 1);
            const double range = std::pow(10.0, unit(random) * 8 - 4);
            ChartContent content;
            content.Series5sec.AddPoint(1, low, "", UseSeriesColor);
            content.Series5sec.AddPoint(2, low + range, "", UseSeriesColor);
            const ChartLayout layout = layoutChart(content, 1023, 369, fixedTextSizes());
            // With fewer than two labels the loop below would compare nothing and the test would
            // pass for no reason.
            QVERIFY(layout.leftLabels.size() >= 2);
            for (std::size_t i = 1; i < layout.leftLabels.size(); ++i)
                QVERIFY2(layout.leftLabels[i].text != layout.leftLabels[i - 1].text,
                         qPrintable(QString("range %1 + %2: %3 twice")
                                        .arg(low, 0, 'g', 17)
                                        .arg(range, 0, 'g', 17)
                                        .arg(QString::fromStdString(layout.leftLabels[i].text))));
        }
    }

    void segmentTest_data()
    {
        QTest::addColumn<QPoint>("q");
        QTest::addColumn<QPoint>("p");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("hit");
        QTest::newRow("on a flat segment") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 0) << true;
        // The cross product of the segment and the offset must stay below the segment's longer
        // extent. Here it is 10 × 1 = 10, not below 10, so one whole pixel off is already a miss.
        QTest::newRow("a pixel above a flat one") << QPoint(0, 0) << QPoint(10, 0) << QPoint(5, 1) << false;
        QTest::newRow("on a diagonal") << QPoint(0, 0) << QPoint(10, 10) << QPoint(4, 4) << true;
        QTest::newRow("beside a diagonal") << QPoint(0, 0) << QPoint(10, 10) << QPoint(4, 5) << false;
        // 10 × 1 - 3 × 5 = -5. The line passes half a pixel away at x = 5, which still counts.
        QTest::newRow("near a shallow one") << QPoint(0, 0) << QPoint(10, 3) << QPoint(5, 1) << true; // |c| = 5 < 10
        QTest::newRow("steep, measured across") << QPoint(0, 0) << QPoint(2, 10) << QPoint(1, 5) << true;
        // The cross product is 0 here as well, so the ends of the segment have to be tested
        // separately.
        QTest::newRow("beyond the end") << QPoint(0, 0) << QPoint(10, 0) << QPoint(11, 0) << false;
        QTest::newRow("before the start") << QPoint(0, 0) << QPoint(10, 0) << QPoint(-1, 0) << false;
        QTest::newRow("end included") << QPoint(0, 0) << QPoint(10, 0) << QPoint(10, 0) << true;
        // A segment without length has extent 0, and 0 < 0 is false, so not even its own pixel is
        // hit.
        QTest::newRow("one pixel: never") << QPoint(3, 3) << QPoint(3, 3) << QPoint(3, 3) << false;
        QTest::newRow("backwards") << QPoint(10, 8) << QPoint(0, 0) << QPoint(5, 4) << true;
    }

    void segmentTest()
    {
        QFETCH(QPoint, q);
        QFETCH(QPoint, p);
        QFETCH(QPoint, at);
        QFETCH(bool, hit);
        QCOMPARE(onSegment({q.x(), q.y()}, {p.x(), p.y()}, at.x(), at.y()), hit);
    }

    void layoutAtTheDesignedSize()
    {
        const ChartTextMetrics metrics = fixedTextSizes();
        ChartContent content;
        content.Series5sec.AddPoint(1, 5.0, "", UseSeriesColor);
        content.Series5sec.AddPoint(12, 1.0, "", UseSeriesColor);
        content.titleText = {"one", "two"};
        content.footText = {"foot"};
        const ChartLayout layout = layoutChart(content, 1023, 369, metrics);
        // Margins of 10 pixels left and right and 7 above and below: 1023 - 10 = 1013 and 369 - 7
        // = 362. The title is stacked down from the top of this area, the foot up from its bottom.
        QCOMPARE(layout.inner, (PixelRect{10, 7, 1013, 362}));
        QCOMPARE(layout.titleTops, (std::vector<int>{7, 24}));
        QCOMPARE(layout.footTops, (std::vector<int>{345}));
        QCOMPARE(layout.plotRect.top, 7 + 34 + 5);
        QCOMPARE(layout.plotRect.right, 1013);
        // Foot and its gap, then the axis title, labels, ticks and axis line.
        QCOMPARE(layout.plotRect.bottom, 362 - 17 - 5 - 15 - 2 - 13 - 2 - 4 - 2);
        // Axis title, gap, labels of three characters (1.0 to 5.0 by 0.5), gap, ticks, axis line.
        QCOMPARE(layout.plotRect.left, 10 + 15 + 4 + 3 * 6 + 2 + 4 + 2);
        // The scales start from the plot's edges with the 5-pixel inset. Vertically the larger
        // value 5.0 is near the top, where pixel numbers are smaller.
        QCOMPARE(layout.scales.horizontal.toPixel(1), layout.plotRect.left + 5);
        QCOMPARE(layout.scales.horizontal.toPixel(12), layout.plotRect.right - 5);
        QCOMPARE(layout.scales.vertical.toPixel(5.0), layout.plotRect.top + 5);
        QCOMPARE(layout.scales.vertical.toPixel(1.0), layout.plotRect.bottom - 5);

        // No title and no foot: no gaps either.
        content.titleText.clear();
        content.footText.clear();
        const ChartLayout bare = layoutChart(content, 1023, 369, metrics);
        // The plot now begins at the top of the inner area: the 5-pixel gap belongs to the title
        // and goes with it.
        QCOMPARE(bare.plotRect.top, 7);
    }
};

// No application object is created; the layout needs no fonts here. The .moc include below is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestChartScale)
#include "tst_chartscale.moc"
