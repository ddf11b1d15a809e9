#include "Cp1251.h"
#include "ErrorMessage.h"
#include "ReadResultsFile.h"
#include "ResultsFile.h"
#include "UserError.h"

#include <QtTest>

namespace {

// An answer row in the results program's columns; fields are given as their full texts.
std::string row(const std::string &choice, const std::string &time, const std::string &panel, const std::string &key,
                const std::string &picture, const std::string &answer, char mark)
{
    // Pads on the left, so "1.5" in 11 columns gets eight blanks before it. A field wider than its
    // column is not cut: it would push the later fields and the mark to the right.
    const auto fit = [](const std::string &field, std::size_t width) {
        return field.size() >= width ? field : std::string(width - field.size(), ' ') + field;
    };
    // The six widths add up to 50 and four blanks follow, which puts the mark in column 55.
    // Changing a width moves the mark and the texts that the expected messages quote.
    return fit(choice, 8) + fit(time, 11) + fit(panel, 9) + fit(key, 6) + fit(picture, 10) + fit(answer, 6) + "    " +
           std::string(1, mark) + "  comment";
}

// Derives the other fields from the row number, all of them valid integers: row 3 gets panel 4,
// key 4, picture 13 and answer 1. A test that uses it can therefore fail only through the time,
// the mark or the mean and SD.
std::string row(int i, const std::string &time, char mark)
{
    return row(std::to_string(i), time, std::to_string(i % 6 + 1), std::to_string(i % 4 + 1), std::to_string(i + 10),
               std::to_string(i % 3 + 1), mark);
}

// A results file: header, names, information lines, mean and SD, table heading, rows.
std::vector<std::string> fileLines(const std::string &mean, const std::string &sd, const std::vector<std::string> &rows)
{
    // Eleven lines stand before the rows, with the mean ninth and the SD tenth. Adding or removing
    // one here would make the reader take another line for the mean.
    std::vector<std::string> lines = {"Heading", "Subject Name", "code 17", "info 4", "info 5",       "info 6",
                                      "info 7",  "info 8",       mean,      sd,       "table heading"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

// File lines as a row of a test table, and back.
QStringList lines(const std::vector<std::string> &text)
{
    QStringList result;
    for (const std::string &line : text)
        result << QString::fromStdString(line);
    return result;
}

// Undoes lines(), since failure and read take standard strings while the test tables hold
// QStringList.
std::vector<std::string> fromTable(const QStringList &table)
{
    std::vector<std::string> text;
    for (const QString &line : table)
        text.push_back(line.toStdString());
    return text;
}

// Builds the file in memory with CR LF after each line, the last one included, so the disk reading
// of readResultsFile plays no part.
Examination read(const std::vector<std::string> &lines, char separator = '.')
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    LineBuffer buffer;
    buffer.load(text);
    return readExamination(buffer, separator);
}

// Drops the Examination and keeps only the message of the error that stopped the reading.
QString failure(const std::vector<std::string> &lines, char separator = '.')
{
    return errorMessage([&] { read(lines, separator); });
}

// Reduces a series to its x values, so that a comparison shows which rows gave points.
QList<double> xs(const std::vector<ChartPoint> &points)
{
    QList<double> result;
    for (const ChartPoint &p : points)
        result << p.x;
    return result;
}

std::string sample(const char *name) { return std::string(TQ_SAMPLES_DIR) + "/" + name; }

// Unlike read, this goes through readResultsFile, so a sample also exercises the path from disk to
// buffer.
Examination readSample(const char *name, char separator)
{
    LineBuffer buffer;
    buffer.load(readResultsFile(sample(name)));
    return readExamination(buffer, separator);
}

} // namespace

class TestResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void fullExamination()
    {
        const Examination e = readSample("Petrova 1047 - 12 answers (decimal point).txt", '.');
        QCOMPARE(QString::fromStdString(e.subjectName), QString("Петрова Анна Сергеевна"));
        QCOMPARE(e.subjectCode, std::string("1047"));
        QCOMPARE(QString::fromStdString(e.pane[2]), QString("Петрова Анна Сергеевна"));
        QVERIFY(e.pane[1].empty() && e.pane[3].empty() && e.pane[9].empty());
        QCOMPARE(QString::fromStdString(e.pane[4]), QString("Дата обследования: 14.03.2026, начало 10:42"));
        // The first table row is at index 11 of the pane, so row n is at index 10 + n.
        QVERIFY(QString::fromStdString(e.pane[11]).startsWith("       1      2.134"));
        QCOMPARE(e.series[0].size(), std::size_t{12});
        const ChartPoint &third = e.series[0][2];
        QCOMPARE(third.x, 3.0);
        QCOMPARE(third.y, 3.402);
        QCOMPARE(third.color, Colors::Red);
        QCOMPARE(e.series[0][0].color, Colors::Green);
        QCOMPARE(QString::fromStdString(third.label), QString("N выбора 3, N панели 2, N рисунка 22, Ключ 4, Ответ 1"));
        QCOMPARE(e.series[1][0].y, 2.674);
        // The bands lie two SDs either side of the mean: 2.674 + 1.572 = 4.246 above and 2.674 -
        // 1.572 = 1.102 below.
        QCOMPARE(e.series[2][0].y, 2.674 + 2 * 0.786);
        QCOMPARE(e.series[3][0].y, 2.674 - 2 * 0.786);
        // The mean and both bands have a point for each marked row, but no label and no colour of
        // their own; only series 0 carries those.
        for (std::size_t s = 1; s < 4; ++s) {
            QCOMPARE(e.series[s].size(), std::size_t{12});
            QVERIFY(e.series[s][5].label.empty());
            QCOMPARE(e.series[s][5].color, UseSeriesColor);
        }
        QCOMPARE(QString::fromStdString(e.title[0]),
                 QString("График ответов на тест \"Кратковременная образная память\". "
                         "Обследование 14.03.2026, испытуемая Петрова А. С."));
        QCOMPARE(QString::fromStdString(e.title[1]), QString("Серия A: 12 предъявлений, экспозиция 5 с"));
        QCOMPARE(e.foot, e.subjectName);
    }

    // The point sample is first read with its own separator, so the exception expected at the end
    // comes from the wrong separator and not from a file that cannot be opened.
    void commaSampleReadsLikePointSample()
    {
        const Examination point = readSample("Sokolov 3090 - negative lower band (decimal point).cry", '.');
        const Examination comma = readSample("Sokolov 3090 - negative lower band (decimal comma).cry", ',');
        QCOMPARE(comma.series, point.series);
        QVERIFY(point.series[3][0].y < 0);
        // And each is refused where the other separator is in force.
        QVERIFY_THROWS_EXCEPTION(UserError, readSample("Sokolov 3090 - negative lower band (decimal point).cry", ','));
    }

    void unmarkedRowsLeaveGaps()
    {
        const Examination e = readSample("Kuznetsov 2213 - unmarked rows (decimal point).txt", '.');
        const QList<double> marked = {1, 2, 3, 5, 7, 8, 10, 11, 12};
        for (const auto &series : e.series)
            QCOMPARE(xs(series), marked);
        // Row 4 gives no point but its text still stands in the pane, at index 11 + 3.
        QCOMPARE(QString::fromStdString(e.pane[11 + 3]).trimmed(),
                 QString("4      4.480        2     3        29     3"));
    }

    void rowsOneTwoAndFourMarked()
    {
        const Examination e =
            read(fileLines("2", "0.5", {row(1, "1.5", '+'), row(2, "2", '-'), row(3, "9", ' '), row(4, "3", '+')}));
        // The parentheses keep the preprocessor from splitting the braced list at its commas into
        // extra macro arguments.
        for (const auto &series : e.series)
            QCOMPARE(xs(series), (QList<double>{1, 2, 4}));
        // Index 1 is the point of row 2, whose mark is '-'.
        QCOMPARE(e.series[0][1].color, Colors::Red);
    }

    // The label shows the converted number, not the text of the field. Each choice is exactly 8
    // characters, the width of its column, so the fields after it stay in place.
    void labels_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("label");
        QTest::newRow("leading zeros") << "00000012"
                                       << "N выбора 12, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
        QTest::newRow("hex $1F") << "     $1F"
                                 << "N выбора 31, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
        QTest::newRow("plus sign") << "     +07"
                                   << "N выбора 7, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
    }

    void labels()
    {
        QFETCH(QString, choice);
        QFETCH(QString, label);
        const Examination e = read(fileLines("2", "0.5", {row(choice.toStdString(), "1.5", "4", "3", "5", "-2", '+')}));
        QCOMPARE(QString::fromStdString(e.series[0][0].label), label);
    }

    // Where several fields are bad, the message tells which was converted first: mean, then SD,
    // then the rows from the top. Within a row the integers go before the response time. The
    // quoted text is the whole column with its padding blanks.
    void firstFailureIsReported_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty MeanTime") << lines(fileLines("", "0.5", {})) << "'' is not a valid floating point value";
        QTest::newRow("MeanTime before SdTime")
            << lines(fileLines("x", "y", {})) << "'x' is not a valid floating point value";
        QTest::newRow("SdTime") << lines(fileLines("2", "0,5", {})) << "'0,5' is not a valid floating point value";
        QTest::newRow("MeanTime overflow") << lines(fileLines("1e400", "1", {})) << "Floating point overflow";
        // Both the time and the picture are bad here, and the picture is the one reported although
        // it stands further right.
        QTest::newRow("PictureNo before ResponseTime")
            << lines(fileLines("2", "0.5", {row("1", "bad", "1", "1", "pic", "1", '+')}))
            << "'       pic' is not a valid integer value";
        QTest::newRow("ChoiceNo first") << lines(fileLines("2", "0.5", {row("c", "1", "p", "k", "pic", "a", '-')}))
                                        << "'       c' is not a valid integer value";
        QTest::newRow("KeyNo before PictureNo")
            << lines(fileLines("2", "0.5", {row("1", "1", "1", "k", "pic", "1", '-')}))
            << "'     k' is not a valid integer value";
        QTest::newRow("ResponseTime, its 11 columns")
            << lines(fileLines("2", "0.5", {row("1", "1,5", "1", "1", "1", "1", '+')}))
            << "'        1,5' is not a valid floating point value";
        QTest::newRow("later row fails") << lines(fileLines("2", "0.5", {row(1, "1", '+'), row(2, "oops", '+')}))
                                         << "'       oops' is not a valid floating point value";
        // The upper band would be 1e308 + 2 * 1e308 = 3e308, above the largest double of about
        // 1.8e308, though the mean and the SD each fit.
        QTest::newRow("band overflow") << lines(fileLines("1e308", "1e308", {row(1, "1", '+')}))
                                       << "Floating point overflow";
        QTest::newRow("ResponseTime overflow")
            << lines(fileLines("2", "0.5", {row(1, "1e309", '+')})) << "Floating point overflow";
        // The tabs are not expanded: 13 characters and 41 blanks put '+' in column 55, and the
        // first 8 characters, tabs included, are taken as the choice number.
        QTest::newRow("tab-aligned row with + in column 55")
            << lines(fileLines("2", "0.5", {"1\t2.5\t1\t1\t1\t1" + std::string(41, ' ') + "+"}))
            << "'1\t2.5\t1\t' is not a valid integer value";
    }

    void firstFailureIsReported()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QCOMPARE(failure(fromTable(lines)), message);
    }

    void accepted_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("points");
        QTest::newRow("ten lines") << lines(fileLines("2", "0.5", {})) << 0;
        // The mark is looked at before the fields are converted, so bad fields in a row without
        // '+' or '-' raise no error.
        QTest::newRow("invalid fields, unmarked row")
            << lines(fileLines("2", "0.5", {row("c", "x", "p", "k", "i", "a", ' ')})) << 0;
        QTest::newRow("asterisk in column 55")
            << lines(fileLines("2", "0.5", {row("c", "x", "p", "k", "i", "a", '*')})) << 0;
        // Cut just before column 55, the row loses its '+' and counts as unmarked.
        QTest::newRow("54 characters") << lines(fileLines("2", "0.5", {row(1, "1", '+').substr(0, 54)})) << 0;
        // The same mean and SD overflow in the failing table; here no row is marked, so no band is
        // worked out.
        QTest::newRow("band overflow without marked rows") << lines(fileLines("1e308", "1e308", {})) << 0;
        // The bands merely change places: 2 + 2 * (-0.5) = 1 and 2 - 2 * (-0.5) = 3.
        QTest::newRow("negative SD") << lines(fileLines("2", "-0.5", {row(1, "1", '+')})) << 1;
        QTest::newRow("rows past 23 ignored")
            << lines(fileLines("2", "0.5", std::vector<std::string>(13, row(1, "1", '+')))) << 12;
    }

    void accepted()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, points);
        const Examination e = read(fromTable(lines));
        // All four series must have the same length, as a marked row adds one point to each.
        for (const auto &series : e.series)
            QCOMPARE(int(series.size()), points);
    }

    void lineRulesReachTheFields()
    {
        // A NUL in line 5 cuts the text: line 9 is then empty.
        std::string cut = "h\r\nn\r\nc\r\ni\r\ni\0ii\r\ni\r\ni\r\ni\r\n2\r\n0.5\r\n";
        LineBuffer buffer;
        buffer.load(std::string_view(cut.data(), cut.size()));
        QVERIFY_THROWS_EXCEPTION(UserError, readExamination(buffer, '.'));

        // LF CR adds a line: the mean moves to line 10 and line 9 reads "info 8".
        buffer.load("h\nn\nc\ni\ni\ni\ni\n\rinfo 8\n2\n0.5\n");
        QCOMPARE(errorMessage([&] { readExamination(buffer, '.'); }),
                 QString("'info 8' is not a valid floating point value"));

        // Lone CR line ends read like CR LF.
        buffer.load("h\rn\rc\ri\ri\ri\ri\ri\r2\r0.5\rt\r" + row(1, "1", '+'));
        QCOMPARE(readExamination(buffer, '.').series[0].size(), std::size_t{1});

        // 4100 blanks before the mean: its first 4096 characters are blanks only.
        buffer.load("h\nn\nc\ni\ni\ni\ni\ni\n" + std::string(4100, ' ') + "2\n0.5\n");
        // The "2" stands at character 4101, past the limit, so the message quotes 4096 blanks and
        // no digit.
        QCOMPARE(errorMessage([&] { readExamination(buffer, '.'); }),
                 "'" + QString(4096, ' ') + "' is not a valid floating point value");
    }
};

QTEST_APPLESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
