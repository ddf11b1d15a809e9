// The drawn chart checked pixel by pixel against what the chart's rules say must be drawn.
// Expected positions come from the file's numbers and the plot rectangle alone, through
// exact rational arithmetic (ExactRational.h) or worked out by hand, never through the
// chart's own scale code.

#include "ChartPainter.h"
#include "ExactRational.h"
#include "LineBuffer.h"
#include "PlacedSeries.h"
#include "ReadResultsFile.h"
#include "ResultsFile.h"
#include "TChart.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

const QColor Green(0, 128, 0), Red(255, 0, 0), Blue(0, 0, 255), Purple(64, 0, 64), Black(0, 0, 0);
const QColor ButtonFace(240, 240, 240);

// One answer row: its place in the table (1 to 12), its time as written, its mark.
struct Answer
{
    int row;
    std::string time;
    char mark;
};

// A results file as the results program writes it, read as the Data command reads it.
Examination examination(const std::string &mean, const std::string &sd, const std::vector<Answer> &answers)
{
    std::vector<std::string> rows(12);
    for (int i = 1; i <= 12; ++i)
        rows[static_cast<std::size_t>(i - 1)] = "      " + std::to_string(i % 10) + "  unanswered";
    for (const Answer &a : answers) {
        char row[128];
        std::snprintf(row, sizeof row, "%8d%11s%9d%6d%10d%6d    %c  comment", a.row, a.time.c_str(), a.row % 6 + 1,
                      a.row % 4 + 1, a.row + 10, a.row % 3 + 1, a.mark);
        rows[static_cast<std::size_t>(a.row - 1)] = row;
    }
    std::string text = "Heading\r\nSubject Name\r\n0001\r\ni4\r\ni5\r\ni6\r\ni7\r\ni8\r\n" + mean + "\r\n" + sd +
                       "\r\ntable heading\r\n";
    for (const std::string &row : rows)
        text += row + "\r\n";
    LineBuffer lines;
    lines.load(text);
    return readExamination(lines, '.');
}

Examination sample(const QString &name, char separator)
{
    LineBuffer lines;
    lines.load(readResultsFile(QStringLiteral(TQ_SAMPLES_DIR "/%1").arg(name).toStdString()));
    return readExamination(lines, separator);
}

void fill(const std::array<TLineSeries *, 4> &series, const Examination &e)
{
    for (std::size_t s = 0; s < series.size(); ++s)
        for (const ChartPoint &p : e.series[s])
            series[s]->AddPoint(p.x, p.y, p.label, p.color);
}

void fill(ChartContent &content, const Examination &e)
{
    fill(content.series(), e);
    content.titleText = {e.title[0], e.title[1]};
    content.footText = {e.foot};
}

struct Drawing
{
    QImage image;
    ChartLayout layout;
};

Drawing draw(const ChartContent &content, const ChartLayout &layout)
{
    Drawing d{QImage(layout.client.width(), layout.client.height(), QImage::Format_RGB32), layout};
    QPainter painter(&d.image);
    paintChart(painter, layout, content, ChartFonts(), {ButtonFace, QColor(255, 255, 255), QColor(160, 160, 160)});
    return d;
}

// Laid out with the real fonts at the designed size.
Drawing draw(const ChartContent &content)
{
    return draw(content, layoutChart(content, 1023, 369, chartTextMetrics(ChartFonts())));
}

// Fixed text sizes, so that the plot rectangle can be worked out by hand: with two title
// lines and one foot line at 1023 × 369 it is 49, 46, 1013, 302 (title 7 + 2 × 17 + 5;
// bottom 362 − 17 − 5 − 15 − 2 − 13 − 2 − 4 − 2; left 10 + 15 + 4 + 12 + 2 + 4 + 2), and one
// pixel lower at the bottom for labels 12 pixels high.
Drawing drawWithFixedTextSizes(const ChartContent &content, int labelHeight)
{
    ChartTextMetrics metrics;
    metrics.titleLineHeight = 17;
    metrics.axisTitleHeight = 15;
    metrics.labelHeight = labelHeight;
    metrics.labelWidth = [](const std::string &) { return 12; };
    return draw(content, layoutChart(content, 1023, 369, metrics));
}

QColor colorOf(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// What a file's numbers put where in a plot rectangle, by the exact rule.
struct Expected
{
    std::vector<PixelPoint> markers; // of the response times, in answer order
    std::vector<QColor> colors;
    std::vector<int> xs; // column of each answer
    int meanRow = 0;
    int upperRow = 0;
    int lowerRow = 0;
    std::vector<bool> onHalf; // per marker: x or y exactly on a half pixel
    bool meanOnHalf = false;
};

Expected expected(const Examination &e, const PixelRect &plot);

// The current table row's file (its mean, sd and answers columns) drawn at the designed size,
// with the positions worked out for it independently of the chart's code.
struct DrawnRow
{
    Examination e;
    Drawing d;
    Expected x;
};
DrawnRow drawnRow();

Expected expected(const Examination &e, const PixelRect &plot)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const auto &series : e.series)
        for (const ChartPoint &p : series) {
            minX = any ? std::min(minX, p.x) : p.x;
            maxX = any ? std::max(maxX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    const auto half = [](double v, double a, double b, int length) {
        return b > a && exactAxisOffset(v, a, b, length).isHalf();
    };
    Expected x;
    for (const ChartPoint &p : e.series[0]) {
        x.markers.push_back({exactAxisPixel(p.x, minX, maxX, plot.left, plot.right),
                             exactAxisPixel(p.y, minY, maxY, plot.bottom, plot.top)});
        x.xs.push_back(x.markers.back().x);
        x.colors.push_back(colorOf(p.color));
        x.onHalf.push_back(half(p.x, minX, maxX, plot.width()) || half(p.y, minY, maxY, plot.height()));
    }
    if (!e.series[1].empty()) {
        x.meanRow = exactAxisPixel(e.series[1][0].y, minY, maxY, plot.bottom, plot.top);
        x.upperRow = exactAxisPixel(e.series[2][0].y, minY, maxY, plot.bottom, plot.top);
        x.lowerRow = exactAxisPixel(e.series[3][0].y, minY, maxY, plot.bottom, plot.top);
        x.meanOnHalf = half(e.series[1][0].y, minY, maxY, plot.height());
    }
    return x;
}

bool coveredByAReferenceLine(const QColor &c) { return c == Blue || c == Purple; }

QString at(int x, int y) { return QStringLiteral("(%1, %2)").arg(x).arg(y); }

// Empty when a 9 × 9 marker centred on c is drawn there: black border, inside in the
// answer's color, except where a reference line (drawn later) crosses it.
QString markerFault(const QImage &image, PixelPoint c, const QColor &inside)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor want = (std::abs(dx) == 4 || std::abs(dy) == 4) ? Black : inside;
            const QColor got = image.pixelColor(c.x + dx, c.y + dy);
            if (got != want && !coveredByAReferenceLine(got))
                return QStringLiteral("marker at %1: pixel %2 is %3, not %4")
                    .arg(at(c.x, c.y), at(c.x + dx, c.y + dy), got.name(), want.name());
        }
    return {};
}

// Empty when the mean line and both band lines lie exactly on their rows and span exactly
// the columns from the first to the last answer: every pixel of the mean's row there is
// the mean's blue (or a band's purple drawn over it on the same row), each band line starts
// with a dash at the first answer, and no blue or purple pixel lies anywhere else inside
// the plot's frame.
QString referenceLinesFault(const QImage &image, const PixelRect &plot, const Expected &x)
{
    const bool lines = x.xs.size() > 1;
    const int first = lines ? x.xs.front() : 0, last = lines ? x.xs.back() : -1;
    const QRgb blue = Blue.rgb(), purple = Purple.rgb();
    for (int py = plot.top + 1; py < plot.bottom; ++py) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(py));
        for (int px = plot.left + 1; px < plot.right; ++px) {
            if (row[px] != blue && row[px] != purple)
                continue;
            const QColor c = QColor::fromRgb(row[px]);
            const bool inSpan = first <= px && px <= last;
            if (c == Blue && !(inSpan && py == x.meanRow))
                return QStringLiteral("blue at %1; the mean line is row %2 from column %3 to %4")
                    .arg(at(px, py))
                    .arg(x.meanRow)
                    .arg(first)
                    .arg(last);
            if (c == Purple && !(inSpan && (py == x.upperRow || py == x.lowerRow)))
                return QStringLiteral("purple at %1; the band lines are rows %2 and %3 from column %4 to %5")
                    .arg(at(px, py))
                    .arg(x.upperRow)
                    .arg(x.lowerRow)
                    .arg(first)
                    .arg(last);
        }
    }
    if (!lines)
        return {};
    const bool bandOnMean = x.upperRow == x.meanRow || x.lowerRow == x.meanRow;
    for (int px = first; px <= last; ++px) {
        const QColor c = image.pixelColor(px, x.meanRow);
        if (c != Blue && !(bandOnMean && c == Purple))
            return QStringLiteral("the mean line misses %1").arg(at(px, x.meanRow));
    }
    for (const int row : {x.upperRow, x.lowerRow})
        if (image.pixelColor(first, row) != Purple)
            return QStringLiteral("no band line starts at %1").arg(at(first, row));
    return {};
}

// Empty when every answer's marker is drawn at its exact place, the hit test finds it
// there, and the reference lines are right.
QString chartFault(const Drawing &d, const ChartContent &content, const Expected &x)
{
    const PlacedSeries placed(content.Series5sec, d.layout.scales);
    for (std::size_t i = 0; i < x.markers.size(); ++i) {
        const QString fault = markerFault(d.image, x.markers[i], x.colors[i]);
        if (!fault.isEmpty())
            return fault;
        if (placed.PointAt(x.markers[i].x, x.markers[i].y) != static_cast<int>(i))
            return QStringLiteral("the hit test misses answer %1 at %2").arg(i).arg(at(x.markers[i].x, x.markers[i].y));
    }
    return referenceLinesFault(d.image, d.layout.plotRect, x);
}

// A time in its 11 columns: three decimals, or three significant decimals with an exponent
// when that does not fit.
std::string fieldText(double seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    if (std::strlen(text) > 11)
        std::snprintf(text, sizeof text, "%.3e", seconds);
    return text;
}

std::string lineText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, std::abs(value) < 1e12 ? "%.3f" : "%.3e", value);
    return text;
}

enum class Family {
    Realistic,    // mean 1.5–4 s, SD 0.1–1 s, three decimals
    QuarterSteps, // every number a multiple of 0.25 s: exact halves are frequent
    UnderASecond, // the whole range under 1 s
    UnderATenth,  // the whole range under 0.1 s
    LargeTimes,   // hundreds of thousands to millions of seconds
    NearTheLimit, // the band reaching towards ±1.8e308
    OneAnswer,
    AllEqual,
    NegativeBand,
};

struct File
{
    std::string mean;
    std::string sd;
    std::vector<Answer> answers;
};

File generate(Family family, std::mt19937 &random)
{
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    double mean = between(1.5, 4), sd = between(0.1, 1);
    switch (family) {
    case Family::Realistic:
    case Family::OneAnswer:
        break;
    case Family::QuarterSteps:
        mean = 0.25 * std::round(between(6, 16));
        sd = 0.25 * std::round(between(1, 4));
        break;
    case Family::UnderASecond:
        sd = between(0.02, 0.2);
        break;
    case Family::UnderATenth:
        sd = between(0.002, 0.02);
        break;
    case Family::LargeTimes:
        mean = between(1e5, 5e6);
        sd = mean * between(0.02, 0.2);
        break;
    case Family::NearTheLimit:
        mean = between(-1e307, 1e307);
        sd = between(7e307, 8.4e307);
        break;
    case Family::AllEqual:
        sd = 0;
        break;
    case Family::NegativeBand:
        mean = between(1.5, 3);
        sd = between(1, 2);
        break;
    }
    File file{lineText(mean), lineText(sd), {}};
    const double meanRead = std::strtod(file.mean.c_str(), nullptr), sdRead = std::strtod(file.sd.c_str(), nullptr);
    for (int row = 1; row <= 12; ++row) {
        if (family != Family::AllEqual && unit(random) < 0.2)
            continue; // unanswered or not counted
        // Mostly inside the band, some beyond it, never beyond the double range.
        double time = meanRead + sdRead * between(family == Family::NearTheLimit ? -2 : -2.5, 2.5);
        time = std::clamp(time, -1.7e308, 1.7e308);
        if (family == Family::QuarterSteps)
            time = 0.25 * std::round(time / 0.25);
        if (family == Family::AllEqual)
            time = meanRead;
        if (family != Family::NearTheLimit && family != Family::NegativeBand)
            time = std::max(time, 0.001);
        file.answers.push_back(
            {row, family == Family::AllEqual ? file.mean : fieldText(time), unit(random) < 0.7 ? '+' : '-'});
    }
    if (file.answers.empty() || family == Family::OneAnswer)
        file.answers.resize(std::min<std::size_t>(file.answers.size(), 1));
    if (file.answers.empty())
        file.answers.push_back({7, fieldText(meanRead), '+'});
    return file;
}

// The answers of a rule table's row: "t" marks a right answer at row t with a time, "-"
// before the time a wrong one; given as row:time pairs.
std::vector<Answer> answers(const QStringList &rowsAndTimes)
{
    std::vector<Answer> list;
    for (const QString &item : rowsAndTimes) {
        const QStringList parts = item.split(':');
        const bool wrong = parts[1].startsWith('-');
        list.push_back({parts[0].toInt(), (wrong ? parts[1].mid(1) : parts[1]).toStdString(), wrong ? '-' : '+'});
    }
    return list;
}

DrawnRow drawnRow()
{
    QFETCH(QString, mean);
    QFETCH(QString, sd);
    QFETCH(QStringList, answers);
    DrawnRow row;
    row.e = examination(mean.toStdString(), sd.toStdString(), ::answers(answers));
    ChartContent content;
    fill(content, row.e);
    row.d = draw(content);
    row.x = expected(row.e, row.d.layout.plotRect);
    return row;
}

// The runs of one row from column `from` to `to` (inclusive): lengths of pixels alike in
// being of `color` or not, the first run starting at `from`.
std::vector<std::pair<bool, int>> runs(const QImage &image, int row, int from, int to, const QColor &color)
{
    std::vector<std::pair<bool, int>> list;
    for (int x = from; x <= to; ++x) {
        const bool on = image.pixelColor(x, row) == color;
        if (list.empty() || list.back().first != on)
            list.push_back({on, 0});
        ++list.back().second;
    }
    return list;
}

// Empty when the runs are a dash-dot line from their start: a dash, a gap, a dot, a gap and
// so on, every dash as long as the others and longer than the dots, every gap alike, at
// least two whole periods. The last period may be cut short by the end of the segment.
QString dashDotFault(const std::vector<std::pair<bool, int>> &line)
{
    if (line.size() < 9)
        return QStringLiteral("%1 runs, not two periods of dash, gap, dot, gap").arg(line.size());
    if (!line[0].first)
        return QStringLiteral("the line starts with a gap");
    const int dash = line[0].second, gap = line[1].second, dot = line[2].second;
    if (!(dash > dot && gap >= 1))
        return QStringLiteral("dash %1, gap %2, dot %3").arg(dash).arg(gap).arg(dot);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) { // the last run may be cut short
        const int want = i % 2 == 1 ? gap : (i % 4 == 0 ? dash : dot);
        if (line[i].first != (i % 2 == 0) || line[i].second != want)
            return QStringLiteral("run %1 is %2 pixels %3, not %4")
                .arg(i)
                .arg(line[i].second)
                .arg(line[i].first ? "on" : "off")
                .arg(want);
    }
    return {};
}

bool isButtonFace(QRgb c) { return c == ButtonFace.rgb(); }

// The text drawn in the rows top .. top + height − 1 inside the bevel: its columns, and
// whether every pixel of it is the title's blue over the button face (fully or in part,
// as the font's edges are smoothed) with at least some pixels fully blue.
struct Ink
{
    int left = 0;
    int right = -1;
    bool allBlue = true;
    int fullyBlue = 0;
    bool any() const { return right >= left; }
};

Ink inkIn(const QImage &image, int top, int height)
{
    Ink ink{image.width(), -1};
    for (int y = top; y < top + height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 1; x < image.width() - 1; ++x) {
            if (isButtonFace(row[x]))
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            const QColor c = QColor::fromRgb(row[x]);
            ink.fullyBlue += c == Blue;
            // Blue (0, 0, 255) blended with the face (240, 240, 240): red and green equal
            // and falling, blue rising.
            if (!(c.red() == c.green() && c.red() <= 240 && c.blue() >= 240))
                ink.allBlue = false;
        }
    }
    return ink;
}

// Pixels of one colour in a row from (x, y) stepping by (dx, dy).
int runOf(const QImage &image, int x, int y, int dx, int dy, const QColor &color)
{
    int length = 0;
    while (image.rect().contains(x, y) && image.pixelColor(x, y) == color) {
        ++length;
        x += dx;
        y += dy;
    }
    return length;
}

// From (x, y) on, the first pixel that is not `over`, in steps of (dx, dy).
QPoint past(const QImage &image, int x, int y, int dx, int dy, const QColor &over)
{
    while (image.rect().contains(x, y) && image.pixelColor(x, y) == over) {
        x += dx;
        y += dy;
    }
    return QPoint(x, y);
}

// A chart whose marks keep apart: answers alternately 2 s and 3 s, mean 2.5 s between
// them, the band far outside, so that no reference line crosses a marker.
void fillApart(ChartContent &content)
{
    std::vector<Answer> list;
    for (int row = 1; row <= 12; ++row)
        list.push_back({row, row % 2 == 1 ? "2.000" : "3.000", row % 3 == 0 ? '-' : '+'});
    fill(content, examination("2.500", "2.000", list));
}

} // namespace

Q_DECLARE_METATYPE(Family)

class TestChartPixels : public QObject
{
    Q_OBJECT

private slots:
    // The shipped samples, right to the pixel with the real fonts. The Kuznetsov sample's
    // mean lies exactly halfway between its band lines, so it falls on a half pixel when
    // the plot's height is odd.
    void samples_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<char>("separator");
        for (const char *name :
             {"Petrova 1047 - 12 answers", "Kuznetsov 2213 - unmarked rows", "Sokolov 3090 - negative lower band"}) {
            const QString extension = QString(name).startsWith("Sokolov") ? ".cry" : ".txt";
            QTest::newRow(name) << QString(name) + " (decimal point)" + extension << '.';
            QTest::newRow(qPrintable(QString(name) + ", comma"))
                << QString(name) + " (decimal comma)" + extension << ',';
        }
    }

    void samples()
    {
        QFETCH(QString, file);
        QFETCH(char, separator);
        const Examination e = sample(file, separator);
        ChartContent content;
        fill(content, e);
        const Drawing d = draw(content);
        const Expected x = expected(e, d.layout.plotRect);
        QCOMPARE(chartFault(d, content, x), QString());

        // The control's own picture, the one a chart save takes when it cannot read the
        // screen, with the layout it keeps for the hit test.
        TChart chart;
        chart.resize(1023, 369);
        fill(chart.series(), e);
        chart.setTitleText({e.title[0], e.title[1]});
        chart.setFootText({e.foot});
        const QImage picture = chart.picture();
        QCOMPARE(chart.PlotRect(), d.layout.plotRect);
        QCOMPARE(chartFault({picture, chart.layout()}, chart.content(), x), QString());
    }

    // Cases that fall exactly on a half pixel, which must go to the even pixel. The plot
    // rectangle is fixed (drawWithFixedTextSizes), so that every position below is worked
    // out by hand: px = 49 + round(5 + (x − a) × 954 / (b − a)) and
    // py = bottom − round(5 + (y − a) × (bottom − 56) / (b − a)), a..b the data range of
    // the axis, bottom 302 (labels 13 pixels high) or 303 (12 pixels).
    void markerPositionsByHand_data()
    {
        QTest::addColumn<int>("labelHeight");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("sd");
        QTest::addColumn<QStringList>("times"); // of answers 1, 2, ...; empty: not marked
        QTest::addColumn<QList<QPoint>>("markers");
        QTest::addColumn<int>("meanRow");

        // Answers 1..5, band 1..5 s. x: 5 + 238.5 = 243.5 -> 244; 5 + 715.5 = 720.5 -> 720.
        // y: 5 + 61.5 = 66.5 -> 66; 5 + 184.5 = 189.5 -> 190; mean 5 + 123 = 128.
        QTest::newRow("halves in both axes")
            << 13 << "3"
            << "1" << QStringList{"3", "2", "3", "4", "5"}
            << QList<QPoint>{{54, 174}, {293, 236}, {531, 174}, {769, 112}, {1008, 51}} << 174;
        // The same with the plot one pixel taller (H - 10 = 247): y 2 -> 5 + 61.75 -> 67;
        // 4 -> 5 + 185.25 -> 190; the mean 5 + 123.5 = 128.5 -> 128, row 175.
        QTest::newRow("odd height: the mean on a half")
            << 12 << "3"
            << "1" << QStringList{"3", "2", "3", "4", "5"}
            << QList<QPoint>{{54, 175}, {293, 236}, {531, 175}, {769, 113}, {1008, 51}} << 175;
        // Answers 1 and 3 only (a = 1, b = 3): the middle column is 5 + 477 = 482, no half;
        // 2.5 s in the band 1..5: 5 + 92.25 = 97.25 -> 97.
        QTest::newRow("gap, quarter pixel")
            << 13 << "3"
            << "1" << QStringList{"2.5", "", "4.5"} << QList<QPoint>{{54, 205}, {1008, 82}} << 174;
        // The Kuznetsov sample's numbers: mean 3.012, SD 0.740, band 1.532..4.492, whose
        // doubles are exactly symmetric about the mean. Answers 1, 2, 3, 5, 7, 8, 10, 11,
        // 12, so 954 / 11 = 86.73 pixels per answer; y offsets (t − 1.532) × 247 / 2.96.
        // 2.612: 5 + 90.12 -> 95; 3.104: 5 + 131.18 -> 136; 2.215: 5 + 56.99 -> 62;
        // 2.890: 5 + 113.32 -> 118; 2.054: 5 + 43.56 -> 49; 3.655: 5 + 177.16 -> 182;
        // 3.019: 5 + 124.08 -> 129; 2.468: 5 + 78.11 -> 83; 3.902: 5 + 197.77 -> 203;
        // the mean 5 + 123.5 = 128.5 -> 128, row 175.
        QTest::newRow("Kuznetsov sample")
            << 12 << "3.012"
            << "0.740"
            << QStringList{"2.612", "3.104", "2.215", "", "2.890", "", "2.054", "3.655", "", "3.019", "2.468", "3.902"}
            << QList<QPoint>{{54, 208},  {141, 167}, {227, 241}, {401, 185}, {574, 254},
                             {661, 121}, {835, 174}, {921, 220}, {1008, 100}}
            << 175;
    }

    void markerPositionsByHand()
    {
        QFETCH(int, labelHeight);
        QFETCH(QString, mean);
        QFETCH(QString, sd);
        QFETCH(QStringList, times);
        QFETCH(QList<QPoint>, markers);
        QFETCH(int, meanRow);
        std::vector<Answer> answers;
        for (int i = 0; i < times.size(); ++i)
            if (!times[i].isEmpty())
                answers.push_back({i + 1, times[i].toStdString(), '+'});
        const Examination e = examination(mean.toStdString(), sd.toStdString(), answers);
        ChartContent content;
        fill(content, e);
        const Drawing d = drawWithFixedTextSizes(content, labelHeight);
        QCOMPARE(d.layout.plotRect, (PixelRect{49, 46, 1013, labelHeight == 13 ? 302 : 303}));

        const PlacedSeries placed(content.Series5sec, d.layout.scales);
        QCOMPARE(placed.count(), static_cast<int>(markers.size()));
        for (int i = 0; i < placed.count(); ++i) {
            const PixelPoint p{markers[i].x(), markers[i].y()};
            QCOMPARE(markerFault(d.image, p, Green), QString());
            QCOMPARE(placed.PointPosition(i), p);
        }
        for (int x = markers.front().x(); x <= markers.back().x(); ++x)
            QCOMPARE(d.image.pixelColor(x, meanRow), Blue);
    }

    // The mean line and both band lines run from the first to the last answer, no further,
    // straight across gaps; a single answer draws none of them.
    void referenceLinesSpanTheAnswers_data()
    {
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("sd");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("answers 3 to 10") << "2.5"
                                         << "0.6" << QStringList{"3:2.1", "4:2.9", "7:-3.2", "10:2.4"};
        QTest::newRow("answers 2, 5 and 11") << "3.1"
                                             << "0.4" << QStringList{"2:3.3", "5:-2.8", "11:3.0"};
        QTest::newRow("answers 1 and 12") << "2"
                                          << "0.5" << QStringList{"1:1.8", "12:2.2"};
        QTest::newRow("neighbours 6 and 7") << "2"
                                            << "0.3" << QStringList{"6:1.9", "7:-2.3"};
        QTest::newRow("one answer: no lines") << "2"
                                              << "0.3" << QStringList{"5:2.1"};
    }

    void referenceLinesSpanTheAnswers()
    {
        const auto [e, d, x] = drawnRow();
        QCOMPARE(referenceLinesFault(d.image, d.layout.plotRect, x), QString());
        if (x.xs.size() < 2)
            return;
        // Ends exactly at the answers' columns.
        const int first = x.xs.front(), last = x.xs.back();
        QCOMPARE(d.image.pixelColor(first, x.meanRow), Blue);
        QCOMPARE(d.image.pixelColor(last, x.meanRow), Blue);
        QVERIFY(d.image.pixelColor(first - 1, x.meanRow) != Blue);
        QVERIFY(d.image.pixelColor(last + 1, x.meanRow) != Blue);
        for (const int row : {x.upperRow, x.lowerRow}) {
            QCOMPARE(d.image.pixelColor(first, row), Purple);
            QVERIFY(d.image.pixelColor(first - 1, row) != Purple);
            QVERIFY(d.image.pixelColor(last + 1, row) != Purple);
        }
    }

    // The series are drawn in order, each over the ones before: the mean line and the band
    // lines lie over the response line and its markers where they cross them.
    void referenceLinesLieOverTheResponseLine_data()
    {
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("sd");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("crossed"); // the answer whose marker a reference line crosses
        QTest::addColumn<int>("line");    // 1 the mean, 2 the upper band, 3 the lower band
        QTest::newRow("mean through a marker and across a segment")
            << "2.5"
            << "0.5" << QStringList{"1:2", "4:2.5", "8:-3", "10:2"} << 1 << 1;
        QTest::newRow("upper band through a marker") << "2.5"
                                                     << "0.5" << QStringList{"1:2", "4:3.5", "8:3"} << 1 << 2;
        QTest::newRow("lower band through a marker") << "2.5"
                                                     << "0.5" << QStringList{"1:2", "4:2.2", "8:-1.5"} << 2 << 3;
    }

    void referenceLinesLieOverTheResponseLine()
    {
        QFETCH(int, crossed);
        QFETCH(int, line);
        const auto [e, d, x] = drawnRow();
        const PixelPoint marker = x.markers[static_cast<std::size_t>(crossed)];
        const int row = line == 1 ? x.meanRow : line == 2 ? x.upperRow : x.lowerRow;
        const QColor color = line == 1 ? Blue : Purple;
        QCOMPARE(row, marker.y);
        // The marker is whole above and below the line's row...
        QCOMPARE(markerFault(d.image, marker, x.colors[static_cast<std::size_t>(crossed)]), QString());
        QCOMPARE(d.image.pixelColor(marker.x, marker.y - 1), x.colors[static_cast<std::size_t>(crossed)]);
        QCOMPARE(d.image.pixelColor(marker.x, marker.y + 1), x.colors[static_cast<std::size_t>(crossed)]);
        // ...and on that row the line is drawn over it, over its black border too.
        int over = 0;
        for (int dx = -4; dx <= 4; ++dx)
            over += d.image.pixelColor(marker.x + dx, row) == color;
        QVERIFY2(line == 1 ? over == 9 : over >= 3, qPrintable(QString::number(over)));
        // The response segments along the solid mean line are hidden where they run on its
        // row (a band's gaps let them show).
        if (line != 1)
            return;
        const int from = x.xs.front() + 5, to = x.xs.back() - 5;
        for (int px = from; px <= to; ++px) {
            if (std::abs(px - marker.x) <= 4)
                continue;
            const QColor c = d.image.pixelColor(px, row);
            QVERIFY2(c != Green && c != Red, qPrintable(at(px, row)));
        }
    }

    // Both band lines are dash-dot, each segment from its start; the mean line is solid.
    void bandLinesAreDashDot_data()
    {
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("sd");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("twelve answers") << "2.6"
                                        << "0.5"
                                        << QStringList{"1:2.1", "2:2.9",  "3:-3.1", "4:2.4",  "5:2.0",  "6:2.7",
                                                       "7:2.5", "8:-3.3", "9:2.2",  "10:2.8", "11:2.3", "12:3.0"};
        QTest::newRow("two answers") << "2"
                                     << "0.4" << QStringList{"2:2.1", "9:1.8"};
        QTest::newRow("negative lower band") << "1.5"
                                             << "1.2" << QStringList{"1:1.1", "5:-2.9", "6:0.4", "12:1.9"};
    }

    void bandLinesAreDashDot()
    {
        const auto [e, d, x] = drawnRow();
        for (const int row : {x.upperRow, x.lowerRow}) {
            // Each segment starts the pattern anew; the next segment's first pixel is its own.
            for (std::size_t i = 0; i + 1 < x.xs.size(); ++i) {
                const QString fault = dashDotFault(runs(d.image, row, x.xs[i], x.xs[i + 1] - 1, Purple));
                QVERIFY2(fault.isEmpty(),
                         qPrintable(QStringLiteral("row %1 from column %2: %3").arg(row).arg(x.xs[i]).arg(fault)));
            }
        }
        const auto meanLine = runs(d.image, x.meanRow, x.xs.front(), x.xs.back(), Blue);
        QCOMPARE(meanLine.size(), std::size_t{1});
        QVERIFY(meanLine[0].first);
    }

    // Title and foot lines: blue, each centred between the margins (10 and 1013 of 1023,
    // so about column 511.5), one line height apart from the top margin down and from the
    // bottom margin up; an empty line shows nothing but keeps its height.
    void titleAndFootAreBlueAndCentred_data()
    {
        QTest::addColumn<QStringList>("title");
        QTest::addColumn<QString>("foot");
        QTest::newRow("short") << QStringList{"Title", "second line"} << "Foot";
        QTest::newRow("Cyrillic")
            << QStringList{"График ответов на тест \"Кратковременная образная память\". Обследование 02.04.2026",
                           "Серия B: 12 предъявлений"}
            << "Кузнецов Виктор Иванович";
        QTest::newRow("empty second line") << QStringList{"Only the first line", ""} << "Петрова Анна Сергеевна";
        QTest::newRow("one character") << QStringList{"W", "i"} << "M";
    }

    void titleAndFootAreBlueAndCentred()
    {
        QFETCH(QStringList, title);
        QFETCH(QString, foot);
        ChartContent content;
        content.titleText = {title[0].toStdString(), title[1].toStdString()};
        content.footText = {foot.toStdString()};
        content.Series5sec.AddPoint(1, 2.0, "", Colors::Green);
        const Drawing d = draw(content);
        const int height = QFontMetrics(ChartFonts().title).height();
        const struct
        {
            QString text;
            int top;
        } lines[] = {{title[0], 7}, {title[1], 7 + height}, {foot, 362 - height}};
        for (const auto &line : lines) {
            const Ink ink = inkIn(d.image, line.top, height);
            if (line.text.isEmpty()) {
                QVERIFY2(!ink.any(), "an empty line shows nothing");
                continue;
            }
            QVERIFY2(ink.any(), qPrintable(line.text));
            QVERIFY2(ink.allBlue, qPrintable(line.text));
            QVERIFY(ink.fullyBlue > 0);
            // The font's side bearings may put the ink a pixel off the middle of its advance.
            const double centre = (ink.left + ink.right + 1) / 2.0;
            QVERIFY2(std::abs(centre - 511.5) <= 2,
                     qPrintable(QStringLiteral("%1: ink from %2 to %3").arg(line.text).arg(ink.left).arg(ink.right)));
        }
        // Nothing else between the margins and the lines, nor between the lines and the plot.
        QVERIFY(!inkIn(d.image, 1, 6).any());
        QVERIFY(!inkIn(d.image, 7 + 2 * height, d.layout.plotRect.top - 7 - 2 * height).any());
        QVERIFY(!inkIn(d.image, 362, 6).any());
    }

    // At every scale users have (and Windows' 120, 144 and 192 dpi) the picture has the
    // chart's device size and every kind of mark one device size wherever it falls: the
    // bevel's and the frame's sides alike, both axis lines alike, every grid line and the
    // mean line one line wide, every marker one size with a border one line wide; at 2 and
    // more the text is rendered at the device's resolution, not enlarged.
    void devicePixelsAtEveryScale_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.25, Windows 120 dpi") << 1.25;
        QTest::newRow("1.5, Windows 144 dpi") << 1.5;
        QTest::newRow("1.75") << 1.75;
        QTest::newRow("2, Windows 192 dpi") << 2.0;
        QTest::newRow("2.5") << 2.5;
    }

    void devicePixelsAtEveryScale()
    {
        QFETCH(double, ratio);
        ChartContent content;
        fillApart(content);
        const ChartLayout layout = layoutChart(content, 1023, 369, chartTextMetrics(ChartFonts()));
        const QSize size = chartDeviceSize(1023, 369, ratio);
        QCOMPARE(size, QSize(int(std::floor(1023 * ratio + 0.5)), int(std::floor(369 * ratio + 0.5))));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        const QColor highlight(255, 255, 255), shadow(160, 160, 160);
        paintChart(painter, layout, content, ChartFonts(), {ButtonFace, highlight, shadow}, ratio);
        painter.end();
        const auto device = [ratio](double logical) { return int(logical * ratio); };
        const PixelRect &plot = layout.plotRect;
        const PlacedSeries answers(content.Series5sec, layout.scales);
        // A column between answers 1 and 2, a row between the mean line and the 3-s answers,
        // inside the plot and clear of every mark.
        const int column = device(answers.PointPosition(0).x * 0.7 + answers.PointPosition(1).x * 0.3);
        const PlacedSeries mean(content.Series5secAv, layout.scales);
        const int row = device((mean.PointPosition(0).y + answers.PointPosition(1).y) / 2.0 + 0.5);

        // The frame's sides, measured from inside the white plot outwards.
        const QPoint topSide = past(image, column, device(plot.top + 3), 0, -1, Qt::white);
        const QPoint rightSide = past(image, device(plot.right - 3), row, 1, 0, Qt::white);
        const int frame = runOf(image, topSide.x(), topSide.y(), 0, -1, Qt::black);
        QVERIFY(frame >= 1);
        QCOMPARE(runOf(image, rightSide.x(), rightSide.y(), 1, 0, Qt::black), frame);
        // The bevel: highlight at the top and left, shadow at the bottom and right.
        QCOMPARE(runOf(image, column, 0, 0, 1, highlight), frame);
        QCOMPARE(runOf(image, 0, row, 1, 0, highlight), frame);
        QCOMPARE(runOf(image, column, size.height() - 1, 0, -1, shadow), frame);
        QCOMPARE(runOf(image, size.width() - 1, row, -1, 0, shadow), frame);
        // The axis lines, covering the frame on the left and at the bottom.
        const QPoint leftAxis = past(image, device(plot.left + 3), row, -1, 0, Qt::white);
        const QPoint bottomAxis = past(image, column, device(plot.bottom - 3), 0, 1, Qt::white);
        const int axis = runOf(image, leftAxis.x(), leftAxis.y(), -1, 0, Qt::black);
        QCOMPARE(runOf(image, bottomAxis.x(), bottomAxis.y(), 0, 1, Qt::black), axis);
        QVERIFY(axis > frame);

        // Every grid line one line wide: across each vertical one, the widest grey run over
        // the rows of a few dots; along each horizontal one, the tallest.
        const QColor grey(128, 128, 128);
        const auto widest = [&](int x0, int x1, int y0, int y1, bool across) {
            int most = 0;
            for (int a = across ? y0 : x0; a <= (across ? y1 : x1); ++a)
                for (int b = across ? x0 : y0; b <= (across ? x1 : y1); ++b)
                    most = std::max(most, across ? runOf(image, b, a, 1, 0, grey) : runOf(image, a, b, 0, 1, grey));
            return most;
        };
        // (Across the vertical ones between two horizontal ones, along the horizontal ones
        // away from the mean line, which covers one.)
        QVERIFY(layout.bottomLabels.size() >= 5 && layout.leftLabels.size() >= 4);
        const int between = std::max(layout.leftLabels[1].pixel, layout.leftLabels[2].pixel);
        const int nextUp = std::min(layout.leftLabels[1].pixel, layout.leftLabels[2].pixel);
        QVERIFY(between - nextUp >= 8);
        for (const AxisLabel &label : layout.bottomLabels) {
            const int x = device(label.pixel);
            QCOMPARE(widest(x - device(3), x + device(3), device(nextUp + 2), device(between - 2), true), frame);
        }
        for (const AxisLabel &label : layout.leftLabels) {
            if (label.pixel <= plot.top + 6 || label.pixel >= plot.bottom - 6 ||
                std::abs(label.pixel - mean.PointPosition(0).y) < 4)
                continue;
            const int y = device(label.pixel);
            QCOMPARE(widest(column, column + device(12), y - device(3), y + device(3), false), frame);
        }
        // The mean line, blue, one line wide.
        const int meanY = device(mean.PointPosition(0).y);
        int blue = 0;
        for (int y = meanY - device(3); y <= meanY + device(3); ++y)
            blue = std::max(blue, runOf(image, column, y, 0, 1, Blue));
        QCOMPARE(blue, frame);

        // Every marker one size, its border one line wide: measured from its inside outwards
        // along its middle row and column (the first and last touch the axis and the frame
        // at their sides, so only their height counts).
        int markerSize = 0;
        for (int i = 0; i < answers.count(); ++i) {
            const QColor inside = colorOf(answers.pointColor(i));
            const QPoint middle(device(answers.PointPosition(i).x + 0.5), device(answers.PointPosition(i).y + 0.5));
            QCOMPARE(image.pixelColor(middle), inside);
            const QPoint up = past(image, middle.x(), middle.y(), 0, -1, inside);
            const QPoint down = past(image, middle.x(), middle.y(), 0, 1, inside);
            QCOMPARE(runOf(image, up.x(), up.y(), 0, -1, Black), frame);
            QCOMPARE(runOf(image, down.x(), down.y(), 0, 1, Black), frame);
            const int height = down.y() - up.y() + 1 + 2 * frame;
            if (markerSize == 0)
                markerSize = height;
            QCOMPARE(height, markerSize);
            if (i == 0 || i == answers.count() - 1)
                continue;
            const QPoint left = past(image, middle.x(), middle.y(), -1, 0, inside);
            const QPoint right = past(image, middle.x(), middle.y(), 1, 0, inside);
            QCOMPARE(runOf(image, left.x(), left.y(), -1, 0, Black), frame);
            QCOMPARE(runOf(image, right.x(), right.y(), 1, 0, Black), frame);
            QCOMPARE(right.x() - left.x() + 1 + 2 * frame, markerSize);
        }
        QVERIFY(markerSize >= device(9));

        // Text at the device's resolution: an enlarged picture would have the title's ink
        // in whole blocks of the ratio's size.
        if (ratio >= 2) {
            const int block = int(ratio);
            int mixed = 0;
            for (int y = device(layout.titleTops[0]); y + block <= device(layout.titleTops[0] + 15); y += block)
                for (int x = 0; x + block <= size.width(); x += block) {
                    const QRgb first = image.pixel(x, y);
                    bool same = true;
                    for (int dy = 0; dy < block; ++dy)
                        for (int dx = 0; dx < block; ++dx)
                            same = same && image.pixel(x + dx, y + dy) == first;
                    mixed += !same;
                }
            QVERIFY2(mixed > 100, qPrintable(QString::number(mixed)));
        }
        // Every pixel drawn.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::magenta))
                    QFAIL(qPrintable(QString("pixel %1, %2 not drawn").arg(x).arg(y)));
    }

    // Many generated files of each kind: every marker, the mean line and both band lines
    // exactly where the exact computation puts them.
    void generatedFiles_data()
    {
        QTest::addColumn<Family>("family");
        QTest::addColumn<int>("files");
        QTest::newRow("realistic") << Family::Realistic << 600;
        QTest::newRow("quarter seconds, many ties") << Family::QuarterSteps << 300;
        QTest::newRow("range under 1 s") << Family::UnderASecond << 200;
        QTest::newRow("range under 0.1 s") << Family::UnderATenth << 200;
        QTest::newRow("very large times") << Family::LargeTimes << 200;
        QTest::newRow("band near the double limit") << Family::NearTheLimit << 100;
        QTest::newRow("one answer") << Family::OneAnswer << 50;
        QTest::newRow("all equal") << Family::AllEqual << 50;
        QTest::newRow("negative band") << Family::NegativeBand << 200;
    }

    void generatedFiles()
    {
        QFETCH(Family, family);
        QFETCH(int, files);
        std::mt19937 random(20240611u + static_cast<unsigned>(family));
        int halves = 0;
        for (int n = 0; n < files; ++n) {
            const File file = generate(family, random);
            const Examination e = examination(file.mean, file.sd, file.answers);
            ChartContent content;
            fill(content, e);
            const Drawing d = draw(content);
            const Expected x = expected(e, d.layout.plotRect);
            halves += static_cast<int>(std::count(x.onHalf.begin(), x.onHalf.end(), true)) + x.meanOnHalf;
            const QString fault = chartFault(d, content, x);
            if (!fault.isEmpty()) {
                QString answers;
                for (const Answer &a : file.answers)
                    answers += QStringLiteral(" %1:%2").arg(a.row).arg(QString::fromStdString(a.time));
                QFAIL(qPrintable(
                    QStringLiteral("file %1 (mean %2, SD %3,%4): %5")
                        .arg(n)
                        .arg(QString::fromStdString(file.mean), QString::fromStdString(file.sd), answers, fault)));
            }
        }
        // The tie family exists to put values on exact halves; make sure it does.
        if (family == Family::QuarterSteps)
            QVERIFY(halves > 0);
    }
};

QTEST_MAIN(TestChartPixels)
#include "tst_chartpixels.moc"
