/*
 * Checks how a results file becomes a chart examination: which files are accepted, which lines and
 * columns are read, which error comes first and what the inspector tool prints. Small texts built
 * by row and fileLines go through a LineBuffer straight to readExamination, while samples and
 * temporary files pass through readResultsFile first. Error messages are compared as texts, an
 * empty one meaning success. The tests of files in use need a second party: an open handle or a
 * thread on Windows, a forked process elsewhere, which the test must end itself.
 */
#include "Cp1251.h"
#include "ErrorMessage.h"
#include "ReadResultsFile.h"
#include "ResultsFile.h"
#include "UserError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#include <thread>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// An answer row in the results program's columns; fields are given as their full texts.
std::string row(const std::string &choice, const std::string &time, const std::string &panel, const std::string &key,
                const std::string &picture, const std::string &answer, char mark)
{
    // The sizes are compared first because the subtraction is unsigned. A field wider than its
    // column is kept whole and pushes the rest of the row to the right.
    const auto fit = [](const std::string &field, std::size_t width) {
        return field.size() >= width ? field : std::string(width - field.size(), ' ') + field;
    };
    // The widths 8, 11, 9, 6, 10 and 6 add up to 50, and four blanks make 54, so the mark stands
    // in column 55. Tests that cut a row or build one by hand count on that.
    return fit(choice, 8) + fit(time, 11) + fit(panel, 9) + fit(key, 6) + fit(picture, 10) + fit(answer, 6) + "    " +
           std::string(1, mark) + "  comment";
}

// The other fields are derived from i so that neighbouring rows differ: i = 3 gives panel 4, key
// 4, picture 13 and answer 1.
std::string row(int i, const std::string &time, char mark)
{
    return row(std::to_string(i), time, std::to_string(i % 6 + 1), std::to_string(i % 4 + 1), std::to_string(i + 10),
               std::to_string(i % 3 + 1), mark);
}

// A results file: header, names, information lines, mean and SD, table heading, rows.
std::vector<std::string> fileLines(const std::string &mean, const std::string &sd, const std::vector<std::string> &rows)
{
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

std::vector<std::string> fromTable(const QStringList &table)
{
    std::vector<std::string> text;
    for (const QString &line : table)
        text.push_back(line.toStdString());
    return text;
}

Examination read(const std::vector<std::string> &lines, char separator = '.')
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    LineBuffer buffer;
    buffer.load(text);
    return readExamination(buffer, separator);
}

QString failure(const std::vector<std::string> &lines, char separator = '.')
{
    return errorMessage([&] { read(lines, separator); });
}

QList<double> xs(const std::vector<ChartPoint> &points)
{
    QList<double> result;
    for (const ChartPoint &p : points)
        result << p.x;
    return result;
}

// A failed check in here returns from this helper only: the test is marked as failed, but its next
// lines still run. The file is closed on return, so the helper does not count as a writer
// afterwards.
void writeBytes(const std::string &fileName, const std::string &bytes)
{
    QFile file(QString::fromStdString(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

#ifdef _WIN32
// Share modes hold for every handle, whichever program has it: a handle that the test opens
// for writing keeps out a reader that denies writers just as another program's would.
using Writer = HANDLE;
const Writer NoWriter = INVALID_HANDLE_VALUE;

std::wstring wide(const std::string &fileName) { return QString::fromStdString(fileName).toStdWString(); }

// The writer shares both reading and writing, so a refusal can come only from the reader's own
// share mode. OPEN_EXISTING leaves the contents as they are.
HANDLE openForWriting(const std::string &fileName)
{
    return ::CreateFileW(wide(fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

Writer holdOpenForWriting(const std::string &fileName) { return openForWriting(fileName); }

void endProcess(Writer writer) { ::CloseHandle(writer); }
#else
using Writer = pid_t;
// Returned if the pipe, the fork, setUp or the open fails. It must not reach endProcess, where
// kill would take -1 as every process that it may signal.
const Writer NoWriter = -1;

// A process that holds the file open for writing until it is ended; it is running with the
// file open when this returns. `setUp` runs in it first.
Writer holdOpenForWriting(const std::string &fileName, bool (*setUp)() = nullptr)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // setUp comes first so that the file is opened with the rights it leaves. The open neither
        // creates nor truncates the file.
        const int fd = (setUp == nullptr || setUp()) ? ::open(fileName.c_str(), O_WRONLY) : -1;
        const char state = fd >= 0 ? 'y' : 'n';
        if (::write(ready[1], &state, 1) != 1 || fd < 0)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // With the parent's write end closed, the child holds the only one. If it dies before
    // reporting, or the fork failed, the read gets end of file instead of waiting for ever.
    char state = 0;
    const bool open = ::read(ready[0], &state, 1) == 1 && state == 'y';
    ::close(ready[0]);
    return open ? child : -1;
}

// The wait reaps the process, and its descriptors are closed by then, so a test can read the file
// straight afterwards.
void endProcess(Writer process)
{
    ::kill(process, SIGKILL);
    ::waitpid(process, nullptr, 0);
}

#endif

std::string sample(const char *name) { return std::string(TQ_SAMPLES_DIR) + "/" + name; }

Examination readSample(const char *name, char separator)
{
    LineBuffer buffer;
    buffer.load(readResultsFile(sample(name)));
    return readExamination(buffer, separator);
}

QString openFailure(const std::string &fileName)
{
    return errorMessage([&] { readResultsFile(fileName); });
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and its partner
// then runs once per row. A failed check returns from the slot at once and skips what follows.
class TestResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void fullExamination()
    {
        const Examination e = readSample("Petrova 1047 - 12 answers (decimal point).txt", '.');
        QCOMPARE(QString::fromStdString(e.subjectName), QString("Петрова Анна Сергеевна"));
        QCOMPARE(e.subjectCode, std::string("1047"));
        // The name is expected at index 2 of the pane, though fileLines has it at index 1: the
        // pane is not a plain copy of the file.
        QCOMPARE(QString::fromStdString(e.pane[2]), QString("Петрова Анна Сергеевна"));
        QVERIFY(e.pane[1].empty() && e.pane[3].empty() && e.pane[9].empty());
        QCOMPARE(QString::fromStdString(e.pane[4]), QString("Дата обследования: 14.03.2026, начало 10:42"));
        QVERIFY(QString::fromStdString(e.pane[11]).startsWith("       1      2.134"));
        QCOMPARE(e.series[0].size(), std::size_t{12});
        const ChartPoint &third = e.series[0][2];
        QCOMPARE(third.x, 3.0);
        QCOMPARE(third.y, 3.402);
        QCOMPARE(third.color, Colors::Red);
        QCOMPARE(e.series[0][0].color, Colors::Green);
        QCOMPARE(QString::fromStdString(third.label), QString("N выбора 3, N панели 2, N рисунка 22, Ключ 4, Ответ 1"));
        // Series 1 to 3 are the mean and a band of two SDs each way: mean 2.674 and SD 0.786 give
        // 2.674, 4.246 and 1.102.
        QCOMPARE(e.series[1][0].y, 2.674);
        QCOMPARE(e.series[2][0].y, 2.674 + 2 * 0.786);
        QCOMPARE(e.series[3][0].y, 2.674 - 2 * 0.786);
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

    void commaSampleReadsLikePointSample()
    {
        const Examination point = readSample("Sokolov 3090 - negative lower band (decimal point).cry", '.');
        const Examination comma = readSample("Sokolov 3090 - negative lower band (decimal comma).cry", ',');
        QCOMPARE(comma.series, point.series);
        // The lower band is the mean less two SDs, so it drops below zero once the SD is more than
        // half the mean. It is not cut off at zero.
        QVERIFY(point.series[3][0].y < 0);
        // And each is refused where the other separator is in force.
        QVERIFY_THROWS_EXCEPTION(UserError, readSample("Sokolov 3090 - negative lower band (decimal point).cry", ','));
    }

    void unmarkedRowsLeaveGaps()
    {
        const Examination e = readSample("Kuznetsov 2213 - unmarked rows (decimal point).txt", '.');
        // Rows 4, 6 and 9 have no mark. A point keeps its choice number as x, so the gaps stay
        // open in the chart.
        const QList<double> marked = {1, 2, 3, 5, 7, 8, 10, 11, 12};
        for (const auto &series : e.series)
            QCOMPARE(xs(series), marked);
        // An unmarked row is missing from the series but still shown in the pane: index 11 is the
        // first row, so 11 + 3 is row 4.
        QCOMPARE(QString::fromStdString(e.pane[11 + 3]).trimmed(),
                 QString("4      4.480        2     3        29     3"));
    }

    void rowsOneTwoAndFourMarked()
    {
        const Examination e =
            read(fileLines("2", "0.5", {row(1, "1.5", '+'), row(2, "2", '-'), row(3, "9", ' '), row(4, "3", '+')}));
        for (const auto &series : e.series)
            QCOMPARE(xs(series), (QList<double>{1, 2, 4}));
        QCOMPARE(e.series[0][1].color, Colors::Red);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("label");
        QTest::newRow("leading zeros") << "00000012"
                                       << "N выбора 12, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
        // A dollar sign starts a hexadecimal number: 1F is 1 * 16 + 15 = 31.
        QTest::newRow("hex $1F") << "     $1F"
                                 << "N выбора 31, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
        QTest::newRow("plus sign") << "     +07"
                                   << "N выбора 7, N панели 4, N рисунка 5, Ключ 3, Ответ -2";
    }

    void labels()
    {
        QFETCH(QString, choice);
        QFETCH(QString, label);
        // The other four numbers all differ, so a swapped field would show. The label names the
        // picture before the key, the reverse of their order in the row.
        const Examination e = read(fileLines("2", "0.5", {row(choice.toStdString(), "1.5", "4", "3", "5", "-2", '+')}));
        QCOMPARE(QString::fromStdString(e.series[0][0].label), label);
    }

    // Cases with several bad fields pin down the order of reading: mean, SD, then the choice, key
    // and picture numbers before the response time. A row field is quoted with its padding, which
    // shows that the full column was taken.
    void firstFailureIsReported_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty MeanTime") << lines(fileLines("", "0.5", {})) << "'' is not a valid floating point value";
        QTest::newRow("MeanTime before SdTime")
            << lines(fileLines("x", "y", {})) << "'x' is not a valid floating point value";
        QTest::newRow("SdTime") << lines(fileLines("2", "0,5", {})) << "'0,5' is not a valid floating point value";
        QTest::newRow("MeanTime overflow") << lines(fileLines("1e400", "1", {})) << "Floating point overflow";
        QTest::newRow("PictureNo before ResponseTime")
            << lines(fileLines("2", "0.5", {row("1", "bad", "1", "1", "pic", "1", '+')}))
            << "'       pic' is not a valid integer value";
        // Five fields are bad and the first in the row is reported. A row marked '-' is parsed
        // just like one marked '+'.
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
        // Mean and SD each fit in a double, but 2 * 1e308 already passes its limit of about
        // 1.8e308.
        QTest::newRow("band overflow") << lines(fileLines("1e308", "1e308", {row(1, "1", '+')}))
                                       << "Floating point overflow";
        QTest::newRow("ResponseTime overflow")
            << lines(fileLines("2", "0.5", {row(1, "1e309", '+')})) << "Floating point overflow";
        // Columns are counted in characters, a tab being one. The text before the blanks has 13,
        // so 41 blanks put the mark in column 55, and the first 8 characters are taken as the
        // choice number, tabs included.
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
        // Fields are parsed only in a marked row, so none of these bad ones is an error.
        QTest::newRow("invalid fields, unmarked row")
            << lines(fileLines("2", "0.5", {row("c", "x", "p", "k", "i", "a", ' ')})) << 0;
        QTest::newRow("asterisk in column 55")
            << lines(fileLines("2", "0.5", {row("c", "x", "p", "k", "i", "a", '*')})) << 0;
        // Cutting at 54 drops the mark column itself, and a row too short to have one counts as
        // unmarked.
        QTest::newRow("54 characters") << lines(fileLines("2", "0.5", {row(1, "1", '+').substr(0, 54)})) << 0;
        // The same two values fail in the table above, where a row is marked: without one the band
        // is not worked out.
        QTest::newRow("band overflow without marked rows") << lines(fileLines("1e308", "1e308", {})) << 0;
        QTest::newRow("negative SD") << lines(fileLines("2", "-0.5", {row(1, "1", '+')})) << 1;
        // Eleven lines and 13 rows make 24, so the last row falls outside the 23 that are read.
        // All rows have choice number 1, and repeats still give a point each.
        QTest::newRow("rows past 23 ignored")
            << lines(fileLines("2", "0.5", std::vector<std::string>(13, row(1, "1", '+')))) << 12;
    }

    void accepted()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, points);
        const Examination e = read(fromTable(lines));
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
        // The 2 is character 4101 and out of reach, so the message quotes just the 4096 blanks
        // that were kept.
        QCOMPARE(errorMessage([&] { readExamination(buffer, '.'); }),
                 "'" + QString(4096, ' ') + "' is not a valid floating point value");
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString();

        QCOMPARE(openFailure(base + "/missing.txt"),
                 QString::fromStdString("Cannot open file " + base + "/missing.txt"));
        QCOMPARE(openFailure(base), QString::fromStdString("Cannot open file " + base));

        // A pipe and a device are refused, not read (nor waited on).
#ifdef _WIN32
        const std::string fifo = "\\\\.\\pipe\\tq-results-" + std::to_string(::GetCurrentProcessId());
        const HANDLE pipe =
            ::CreateNamedPipeW(wide(fifo).c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
        QVERIFY(pipe != INVALID_HANDLE_VALUE);
        const std::string device = "NUL";
#else
        const std::string fifo = base + "/fifo.txt";
        // Nobody opens this pipe for writing, so a plain blocking open for reading would wait here
        // for ever.
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string device = "/dev/null";
#endif
        QCOMPARE(openFailure(fifo), QString::fromStdString("Cannot open file " + fifo));
        QCOMPARE(openFailure(device), QString::fromStdString("Cannot open file " + device));

        const std::string large = base + "/large.txt";
        // One byte over the limit fails and, below, exactly the limit passes, which pins down the
        // comparison.
        writeBytes(large, std::string(MemoCapacity + 1, 'x'));
        QCOMPARE(openFailure(large), QString("Text exceeds memo capacity"));

        const std::string fits = base + "/fits.txt";
        writeBytes(fits, std::string(MemoCapacity, 'x'));
        QCOMPARE(readResultsFile(fits).size(), MemoCapacity);

        // The text ends at a NUL: what follows it is neither read nor counted.
        const std::string padded = base + "/padded.txt";
        // The NULs are added as counted strings because a C literal would end at the first one.
        // The padding is 5 << 20 = 5242880 bytes long.
        writeBytes(padded, "h\r\nn\r\n" + std::string(1, '\0') + std::string(5 << 20, '\0'));
        QCOMPARE(readResultsFile(padded), std::string("h\r\nn\r\n"));

#ifdef _WIN32
        ::CloseHandle(pipe);
#endif
    }

    // A symbolic link to a results file reads as the file; one to a pipe is refused.
    void symbolicLinks()
    {
#ifdef _WIN32
        QSKIP("Wine cannot read through the symbolic links it makes (tested on Linux)");
#else
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString();
        const std::string fits = base + "/fits.txt", fifo = base + "/fifo.txt";
        writeBytes(fits, "h\r\nn\r\n");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string link = base + "/link.txt";
        QCOMPARE(::symlink(fits.c_str(), link.c_str()), 0);
        QCOMPARE(readResultsFile(link), std::string("h\r\nn\r\n"));
        const std::string pipeLink = base + "/pipe-link.txt";
        QCOMPARE(::symlink(fifo.c_str(), pipeLink.c_str()), 0);
        // The message names the link that was asked for, not the pipe behind it.
        QCOMPARE(openFailure(pipeLink), QString::fromStdString("Cannot open file " + pipeLink));
#endif
    }

    // A file that another program holds open for writing is refused, for as long as it does.
    // The reader owns the file here (or is root), so the refusal must show.
    void fileOpenForWritingElsewhereIsRefused()
    {
        QTemporaryDir dir;
        const std::string name = dir.path().toStdString() + "/busy.txt";
        writeBytes(name, "h\r\n");
        const Writer writer = holdOpenForWriting(name);
        QVERIFY(writer != NoWriter);
        // The message is kept and the writer ended before the next check, since a failed check
        // would leave the slot with the writer still running.
        const QString message = openFailure(name);
        endProcess(writer);
        QCOMPARE(message, QString::fromStdString("Cannot open file " + name));
        QCOMPARE(openFailure(name), QString()); // once the writer is gone it reads
    }

    // Another program opening the file for writing while it is being read breaks the read
    // lease: that must neither end the reader nor hang it. Every read either gets the whole
    // text or is refused.
    void writersOpeningDuringReadsAreSurvived()
    {
        QTemporaryDir dir;
        const std::string name = dir.path().toStdString() + "/contested.txt";
        const std::string text(1000, 'x');
        writeBytes(name, text);
#ifdef _WIN32
        std::atomic<bool> done = false;
        std::thread writer([&] {
            while (!done) {
                // The open can fail while the reader has the file; the loop then just tries again.
                if (const HANDLE handle = openForWriting(name); handle != INVALID_HANDLE_VALUE)
                    ::CloseHandle(handle);
            }
        });
#else
        const pid_t writer = ::fork();
        QVERIFY(writer >= 0);
        if (writer == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                ::close(::open(name.c_str(), O_WRONLY));
        }
#endif
        // Timing decides between a read and a refusal, so both are accepted. Ruled out are a
        // partial text and any other message.
        int read = 0, refused = 0;
        for (int i = 0; i < 1000; ++i) {
            std::string got;
            const QString message = errorMessage([&] { got = readResultsFile(name); });
            if (message.isEmpty()) {
                QCOMPARE(got, text);
                ++read;
            } else {
                QCOMPARE(message, QString::fromStdString("Cannot open file " + name));
                ++refused;
            }
        }
#ifdef _WIN32
        // The flag must be set before the join, or the thread would loop on and the join never
        // return.
        done = true;
        writer.join();
#else
        endProcess(writer);
#endif
        QCOMPARE(read + refused, 1000);
        // Without a single refusal the two sides may never have met, and the test would prove
        // nothing.
        QVERIFY2(refused > 0, "the writer's opens were never seen");
    }

    // A file of another user gives no lease; a writer that this user can see still keeps it out.
    void writerOfFileWithoutLeaseIsSeen()
    {
#ifdef _WIN32
        QSKIP("Linux only: Windows keeps writers out by the share mode, on every file");
#else
        if (::geteuid() != 0)
            QSKIP("needs root, to read as another user");
        QTemporaryDir dir;
        // A temporary directory is open to its owner only, and the other user needs the execute
        // right to reach the file in it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeOther | QFile::ReadOther));
        const std::string name = dir.path().toStdString() + "/foreign.txt";
        writeBytes(name, "h\r\n");
        // Set explicitly because the umask may have taken away the write permission that the other
        // user needs.
        QCOMPARE(::chmod(name.c_str(), 0666), 0);
        // Both the writer and the reader run as "nobody"; the file stays root's. A changed
        // user makes a process undumpable, which hides its descriptors; a process that the
        // user starts is not.
        const auto asNobody = [] {
            // The group goes first, since setgid would fail once root is given up. The dumpable
            // flag comes last because the change of user resets it.
            return ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::prctl(PR_SET_DUMPABLE, 1) == 0;
        };
        const pid_t writer = holdOpenForWriting(name, asNobody);
        QVERIFY(writer > 0);
        // Root may take a lease on any file, so the reader must give up root to get no lease. It
        // does so in a child, which leaves the test program's own user unchanged.
        const pid_t reader = ::fork();
        if (reader == 0) {
            // Status 3 tells a failed change of user from status 1, a wrong message. Both paths
            // end in _exit, so the child never runs the remaining tests.
            if (!asNobody())
                ::_exit(3);
            ::_exit(openFailure(name) == QString::fromStdString("Cannot open file " + name) ? 0 : 1);
        }
        int status = 0;
        // The reader must finish before the writer is ended, as it has to find the file still
        // held.
        QCOMPARE(::waitpid(reader, &status, 0), reader);
        endProcess(writer);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
#endif
    }

    void inspector()
    {
        QProcess process;
        process.start(
            TQ_BIN_DIR "/tqan-inspect",
            {"--separator", ",", QString::fromStdString(sample("Petrova 1047 - 12 answers (decimal comma).txt"))});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(json["subjectCode"].toString(), QString("1047"));
        QCOMPARE(json["pane"].toArray().size(), 23);
        QCOMPARE(json["title"].toArray().size(), 2);
        QCOMPARE(json["foot"].toArray().at(0).toString(), QString("Петрова Анна Сергеевна"));
        const QJsonArray series = json["series"].toArray();
        QCOMPARE(series.size(), 4);
        const QJsonObject third = series[0].toArray()[2].toObject();
        QCOMPARE(third["y"].toDouble(), 3.402);
        QCOMPARE(third["color"].toInteger(), qint64(Colors::Red));
        QCOMPARE(series[1].toArray()[0].toObject()["color"].toInteger(), qint64(2147483648));
        QCOMPARE(series[2].toArray()[0].toObject()["y"].toDouble(), 2.674 + 2 * 0.786);

        process.start(
            TQ_BIN_DIR "/tqan-inspect",
            {"--separator", ".", QString::fromStdString(sample("Petrova 1047 - 12 answers (decimal comma).txt"))});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        // The mean is the first number read, so it is the one that fails under the other
        // separator.
        QCOMPARE(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["error"].toString(),
                 QString("'2,674' is not a valid floating point value"));

        // A separator without its character is a usage error, not a file name.
        process.start(TQ_BIN_DIR "/tqan-inspect", {"--separator"});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 2);

        // A name beyond any one code page reaches the tool whole and comes back in the message.
        const QString unicode = QStringLiteral("/nonexistent/Иванов 日本 ü.txt");
        process.start(TQ_BIN_DIR "/tqan-inspect", {unicode});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["error"].toString(),
                 "Cannot open file " + unicode);

#ifndef _WIN32
        // A file name that is not UTF-8 still gives well-formed JSON. The shell makes the
        // raw bytes, which a QString argument could not carry.
        QProcess raw;
        // After the script, sh takes the next argument as $0, here the tool. exec puts the tool in
        // the shell's place, so the exit code is the tool's own.
        raw.start("/bin/sh",
                  {"-c", "exec \"$0\" \"$(printf '/nonexistent/bad\\377\\303.txt')\"", TQ_BIN_DIR "/tqan-inspect"});
        QVERIFY(raw.waitForFinished());
        QCOMPARE(raw.exitCode(), 1);
        QJsonParseError parse{};
        const QJsonObject error = QJsonDocument::fromJson(raw.readAllStandardOutput(), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        // Each bad byte gives one U+FFFD: octal 377 cannot start a sequence, and 303 starts one of
        // two bytes but is followed by a full stop.
        QCOMPARE(error["error"].toString(), QString("Cannot open file /nonexistent/bad\ufffd\ufffd.txt"));
#endif
    }
};

QTEST_APPLESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
