// The built program as a new user meets it: started from its folder with the samples beside
// it and a home of its own, driven only through the X server by keys and the pointer, and
// judged by what it puts on the screen and into files.

#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Sample = "Petrova 1047 - 12 answers (decimal point).txt";

QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return QByteArray();
    return process.readAllStandardOutput();
}

void keys(const QStringList &names)
{
    QVERIFY(QProcess::execute("xdotool", QStringList{"key", "--delay", "60"} + names) == 0);
}
void type(const QString &text) { QVERIFY(QProcess::execute("xdotool", {"type", "--delay", "4", "--", text}) == 0); }

// The id of the visible window whose title matches, once there is one.
QString windowNamed(const QString &pattern, int timeoutMs = 20000)
{
    QString id;
    const bool found = QTest::qWaitFor(
        [&] {
            id =
                QString::fromLatin1(run("xdotool", {"search", "--onlyvisible", "--name", pattern})).section('\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return found ? id : QString();
}

// The window with the keyboard focus, as the X server has it.
QString focused() { return QString::fromLatin1(run("xdotool", {"getwindowfocus"}).trimmed()); }

bool windowManagerRuns() { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }

// Files anywhere below a folder.
QStringList filesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void firstTenMinutes()
    {
        // The program laid out as a user gets it: the executable with Data/ and Results/.
        QTemporaryDir place, home;
        QVERIFY(QFile::copy(TQ_BIN_DIR "/tqan", place.filePath("tqan")));
        QVERIFY(QFile::setPermissions(place.filePath("tqan"), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(QDir(place.path()).mkpath("Data"));
        QVERIFY(QDir(place.path()).mkpath("Results"));
        QVERIFY(QFile::copy(TQ_SAMPLES_DIR "/" + Sample, place.filePath("Data/" + Sample)));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DATA_HOME");
        environment.remove("XDG_CACHE_HOME");
        program.setProcessEnvironment(environment);
        program.start(place.filePath("tqan"), {});
        QVERIFY(program.waitForStarted());

        // It opens maximised.
        const QString main = windowNamed("^VORKA.TQ - ");
        QVERIFY2(!main.isEmpty(), "the main window did not appear");
        if (windowManagerRuns()) {
            QTRY_VERIFY(run("xprop", {"-id", main, "_NET_WM_STATE"}).contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
            QVERIFY(run("xprop", {"-id", main, "_NET_WM_STATE"}).contains("_NET_WM_STATE_MAXIMIZED_VERT"));
        } else {
            QByteArray screen = run("xdotool", {"getdisplaygeometry"}).trimmed();
            screen.replace(' ', 'x');
            QTRY_COMPARE(run("xdotool", {"getwindowgeometry", main}).split('\n').value(2).trimmed(),
                         "Geometry: " + screen);
        }

        // About, by keyboard: the window menu is the first item of the menu bar.
        QTRY_VERIFY(focused() == main);
        keys({"F10", "Down", "Up", "Return"});
        const QString about = windowNamed("^О программе$");
        QVERIFY2(!about.isEmpty(), "the About box did not appear");
        keys({"Return"});
        QTRY_VERIFY(run("xdotool", {"search", "--onlyvisible", "--name", "^О программе$"}).isEmpty());

        // Data, with its access key, and a typed name.
        QTRY_VERIFY(focused() == main);
        keys({"alt+d"});
        QVERIFY(!windowNamed("^Данные по методике").isEmpty());
        type(place.filePath("Data/" + Sample));
        keys({"Return"});
        QTRY_VERIFY(run("xdotool", {"search", "--onlyvisible", "--name", "^Данные по методике"}).isEmpty());

        // The pointer over the chart, then both saves with the proposed names.
        QTRY_VERIFY(focused() == main);
        QVERIFY(QProcess::execute("xdotool", {"mousemove", "--window", main, "500", "200"}) == 0);
        keys({"alt+s", "a"});
        QVERIFY(!windowNamed("^Запись результатов анализа").isEmpty());
        keys({"Return"});
        const QString text = place.filePath("Results/1047 TQ.txt");
        QTRY_VERIFY(QFileInfo(text).size() > 0);
        QVERIFY(contents(text).startsWith("\xcc\xe5\xf2\xee\xe4\xe8\xea\xe0")); // "Методика"
        QVERIFY(contents(text).endsWith("\r\n"));

        QTRY_VERIFY(focused() == main);
        keys({"alt+s", "c"});
        QVERIFY(!windowNamed("^Запись времени ответов").isEmpty());
        keys({"Return"});
        const QString picture = place.filePath("Results/1047 TQ.gif");
        QTRY_VERIFY(QFileInfo(picture).size() > 0);
        QTest::qWait(200);
        const QByteArray gifBytes = contents(picture);
        const DecodedGif gif = decodeWithGiflib(std::vector<std::uint8_t>(gifBytes.begin(), gifBytes.end()));
        QVERIFY(gif.ok);
        QCOMPARE(gif.width, 1023);
        QCOMPARE(gif.height, 369);

        if (const QByteArray path = qgetenv("TQ_SCREENSHOT_DESKTOP"); !path.isEmpty())
            QProcess::execute("sh", {"-c", "xwd -root -silent | convert xwd:- '" + QString::fromLocal8Bit(path) + "'"});

        // Closed from its window menu; nothing was written under the user's home.
        QTRY_VERIFY(focused() == main);
        keys({"F10", "Down", "Up", "Up", "Return"}); // "Закрыть", above the separator and "О программе"
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(filesBelow(home.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
