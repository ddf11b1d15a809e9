// The built program as a new user meets it: started from its folder with the samples beside
// it and a home of its own, driven only through the system's input by keys and the pointer,
// and judged by what it puts on the screen and into files.

#include "SystemInput.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifdef _WIN32
#include <QImage>
#include <QMap>

#include <windows.h>

#include <cstdio>
#else
// On Linux a wait that runs out reports the desktop (the Windows side reports its own way).
#include "TimedOutWaitReport.h"
#endif

namespace {

const QString Sample = "Petrova 1047 - 12 answers (decimal point).txt";

void keys(const QStringList &names) { SystemInput::key(names, 60); }

#ifdef _WIN32
const QString Executable = QStringLiteral("tqan.exe");

// The first visible top-level window whose title matches, 0 when there is none.
WId visibleWindowNamed(const QString &pattern)
{
    struct Search
    {
        QRegularExpression title;
        HWND found = nullptr;
    } search{QRegularExpression(pattern)};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto &search = *reinterpret_cast<Search *>(parameter);
            wchar_t title[512] = {};
            if (!::IsWindowVisible(window) || ::GetWindowTextW(window, title, int(std::size(title))) == 0)
                return TRUE;
            if (!search.title.match(QString::fromWCharArray(title)).hasMatch())
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<WId>(search.found);
}

// The system clipboard's text, read through the Windows API: what another program copied.
QString clipboardText()
{
    QString text;
    if (!::OpenClipboard(nullptr))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto *chars = static_cast<const wchar_t *>(::GlobalLock(data)); chars != nullptr) {
            text = QString::fromWCharArray(chars);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// The system clipboard emptied, so that only a new copy fills it.
bool emptyClipboard()
{
    if (!::OpenClipboard(nullptr))
        return false;
    const bool ok = ::EmptyClipboard() != 0;
    ::CloseClipboard();
    return ok;
}

// Maximised, as Windows has it: the zoomed state, and the client area over the whole width
// of the work area of its monitor, down to its bottom (the frame's edges lie beyond).
bool maximised(WId id)
{
    const HWND window = reinterpret_cast<HWND>(id);
    if (!::IsZoomed(window))
        return false;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    RECT client = {};
    ::GetClientRect(window, &client);
    POINT topLeft = {client.left, client.top};
    POINT bottomRight = {client.right, client.bottom};
    ::ClientToScreen(window, &topLeft);
    ::ClientToScreen(window, &bottomRight);
    const RECT &work = monitor.rcWork;
    return topLeft.x == work.left && bottomRight.x == work.right && bottomRight.y == work.bottom &&
           topLeft.y > work.top;
}

// The pointer to a point of the window's client area.
void pointInto(WId id, QPoint at)
{
    POINT point = {at.x(), at.y()};
    QVERIFY(::ClientToScreen(reinterpret_cast<HWND>(id), &point));
    SystemInput::moveTo(QPoint(point.x, point.y));
}

// The whole screen as a picture file, for a look at a run.
void saveScreenshot(const QString &path)
{
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
             ::GetSystemMetrics(SM_YVIRTUALSCREEN), SRCCOPY);
    ::SelectObject(memory, previous);
    QImage::fromHBITMAP(bitmap).save(path);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

// One window as a line of a report: handle, title, class, process and place.
QString describeWindow(HWND window)
{
    if (window == nullptr)
        return QStringLiteral("none");
    wchar_t title[256] = {};
    wchar_t kind[256] = {};
    ::GetWindowTextW(window, title, int(std::size(title)));
    ::GetClassNameW(window, kind, int(std::size(kind)));
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    RECT frame = {};
    ::GetWindowRect(window, &frame);
    return QStringLiteral("%1 \"%2\" (class %3, process %4, %5x%6 at %7,%8)")
        .arg(quintptr(window), 0, 16)
        .arg(QString::fromWCharArray(title), QString::fromWCharArray(kind))
        .arg(process)
        .arg(frame.right - frame.left)
        .arg(frame.bottom - frame.top)
        .arg(frame.left)
        .arg(frame.top);
}

// What the desktop showed when a step waited in vain: the window with the keyboard and the
// state of its thread's input (a menu open, the mouse captured), every visible top-level
// window, and a screenshot, saved in the test's working folder.
QString desktopReport(const QString &step)
{
    QStringList lines;
    lines << QStringLiteral("foreground window: ") + describeWindow(::GetForegroundWindow());
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    if (::GetGUIThreadInfo(0, &gui)) {
        lines << QStringLiteral("keyboard focus: ") + describeWindow(gui.hwndFocus);
        lines << QStringLiteral("active: %1; capture: %2; menu owner: %3; %4")
                     .arg(describeWindow(gui.hwndActive), describeWindow(gui.hwndCapture),
                          describeWindow(gui.hwndMenuOwner),
                          (gui.flags & GUI_INMENUMODE) != 0 ? QStringLiteral("in menu mode")
                                                            : QStringLiteral("not in menu mode"));
    } else {
        lines << QStringLiteral("keyboard focus: unknown (GetGUIThreadInfo failed, error %1)").arg(::GetLastError());
    }
    lines << QStringLiteral("visible top-level windows, topmost first:");
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            if (::IsWindowVisible(window))
                reinterpret_cast<QStringList *>(parameter)->append(QStringLiteral("  ") + describeWindow(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&lines));
    const QString screenshot = QDir::current().absoluteFilePath(QStringLiteral("tst_program-%1.png").arg(step));
    saveScreenshot(screenshot);
    lines << QStringLiteral("screenshot: ") + QDir::toNativeSeparators(screenshot);
    return lines.join('\n');
}

// A report in the test's output, as UTF-8 (Qt's messages go out in the system's 8-bit code
// page, which has no Cyrillic under Wine).
void printReport(const QString &report)
{
    std::fputs(report.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

// Every value below a key of the user's part of the registry, by its path, with its type
// and data; empty where the key is missing.
void readRegistry(HKEY parent, const QString &path, QMap<QString, QByteArray> &values)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(parent, reinterpret_cast<const wchar_t *>(path.utf16()), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = DWORD(std::size(name));
        DWORD type = 0;
        DWORD size = 0;
        if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        QByteArray data(qsizetype(size), '\0');
        nameLength = DWORD(std::size(name));
        ::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size);
        values.insert(path + "/" + QString::fromWCharArray(name, int(nameLength)),
                      QByteArray::number(uint(type)) + ":" + data);
    }
    QStringList children;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = DWORD(std::size(name));
        if (::RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children << QString::fromWCharArray(name, int(nameLength));
    }
    ::RegCloseKey(key);
    for (const QString &child : children) {
        values.insert(path + "\\" + child, QByteArray());
        readRegistry(parent, path + "\\" + child, values);
    }
}

// What the user's part of the registry holds for Qt's own settings (the file dialogs'
// last folders and views), which a program that keeps no settings leaves alone.
QMap<QString, QByteArray> toolkitSettings()
{
    QMap<QString, QByteArray> values;
    readRegistry(HKEY_CURRENT_USER, QStringLiteral("Software\\QtProject"), values);
    return values;
}
#else
const QString Executable = QStringLiteral("tqan");

QByteArray run(const QString &program, const QStringList &arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return QByteArray();
    return process.readAllStandardOutput();
}

WId visibleWindowNamed(const QString &pattern)
{
    return run("xdotool", {"search", "--onlyvisible", "--name", pattern}).split('\n').value(0).toULongLong();
}

bool maximised(WId id)
{
    const QString window = QString::number(id);
    if (SystemInput::windowManagerRuns()) {
        const QByteArray state = run("xprop", {"-id", window, "_NET_WM_STATE"});
        return state.contains("_NET_WM_STATE_MAXIMIZED_HORZ") && state.contains("_NET_WM_STATE_MAXIMIZED_VERT");
    }
    QByteArray screen = run("xdotool", {"getdisplaygeometry"}).trimmed();
    screen.replace(' ', 'x');
    return run("xdotool", {"getwindowgeometry", window}).split('\n').value(2).trimmed() == "Geometry: " + screen;
}

void pointInto(WId id, QPoint at)
{
    if (qEnvironmentVariableIsSet("TQ_WESTON_WINDOW")) {
        // Under weston's XWayland the pointer comes through weston's seat, not this X server.
        const QByteArray info = run("xwininfo", {"-id", QString::number(id)});
        const QRegularExpression corner("Absolute upper-left X:\\s*(-?\\d+).*Absolute upper-left Y:\\s*(-?\\d+)",
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch found = corner.match(QString::fromLatin1(info));
        QVERIFY2(found.hasMatch(), info.constData());
        SystemInput::moveTo(QPoint(found.captured(1).toInt(), found.captured(2).toInt()) + at);
        return;
    }
    QVERIFY(QProcess::execute("xdotool", {"mousemove", "--sync", "--window", QString::number(id),
                                          QString::number(at.x()), QString::number(at.y())}) == 0);
}

void saveScreenshot(const QString &path) { QProcess::execute("import", {"-window", "root", path}); }

// What the desktop showed when a step waited in vain: the window with the keyboard, every
// window shown with its title, and a screenshot, saved in the test's working folder.
QString desktopReport(const QString &step)
{
    const auto describe = [](WId id) {
        return QStringLiteral("0x%1 \"%2\"").arg(id, 0, 16).arg(SystemInput::windowTitle(id));
    };
    QStringList lines{QStringLiteral("keyboard focus: ") + describe(SystemInput::focusedWindow())};
    lines << QStringLiteral("shown windows:");
    for (const SystemInput::ShownWindow &window : SystemInput::shownWindows())
        lines << QStringLiteral("  ") + describe(window.id) + " " + window.type;
    const QString screenshot = QDir::current().absoluteFilePath(QStringLiteral("tst_program-%1.png").arg(step));
    saveScreenshot(screenshot);
    lines << QStringLiteral("screenshot: ") + screenshot;
    return lines.join('\n');
}

void printReport(const QString &report) { qWarning().noquote() << report; }

void reportTimedOutWait(const QString &waitedFor, int)
{
    printReport("Waited in vain for: " + waitedFor + "\n" + desktopReport("timeout"));
}
#endif

// Whether the started program is a client of Qt's Wayland platform: its windows are known to
// the compositor alone, which tells no other process their titles, places or keyboard.
bool programIsAWaylandClient()
{
#ifdef _WIN32
    return false;
#else
    return qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("wayland"));
#endif
}

// The visible window whose title matches, once there is one; 0 when none came.
WId windowNamed(const QString &pattern, int timeoutMs = 20000)
{
    WId id = 0;
    if (QTest::qWaitFor([&] { return (id = visibleWindowNamed(pattern)) != 0; }, timeoutMs))
        return id;
    printReport("No visible window is named " + pattern + "\n" + desktopReport("no-window"));
    return 0;
}

// The window whose title matches, once it has come and has the keyboard: a user types into
// a dialog once its field shows the cursor. 0 when it did not come or never got the keyboard.
WId readyWindowNamed(const QString &pattern)
{
    const WId id = windowNamed(pattern);
    if (id == 0 || QTest::qWaitFor([id] { return SystemInput::hasKeyboard(id); }, 20000))
        return id;
    printReport("The window named " + pattern + " never got the keyboard\n" + desktopReport("no-keyboard"));
    return 0;
}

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

// The program laid out as a user gets it, in `place`: the executable with Data/ and Results/.
void layOut(const QTemporaryDir &place)
{
    QVERIFY(QFile::copy(TQ_BIN_DIR "/" + Executable, place.filePath(Executable)));
    QVERIFY(QFile::setPermissions(place.filePath(Executable), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QDir(place.path()).mkpath("Data"));
    QVERIFY(QDir(place.path()).mkpath("Results"));
    QVERIFY(QFile::copy(TQ_SAMPLES_DIR "/" + Sample, place.filePath("Data/" + Sample)));
}

// The environment of a user whose home is `home` and who has no settings of their own.
QProcessEnvironment userEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CACHE_HOME");
    return environment;
}

// How many pixels of a decoded GIF have the colour.
int pixelsOf(const DecodedGif &gif, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    int count = 0;
    for (const std::uint8_t index : gif.indexes) {
        const PaletteColor &colour = gif.palette[index];
        count += colour.red == red && colour.green == green && colour.blue == blue ? 1 : 0;
    }
    return count;
}

// Save › Chart by keys once the main window has the keyboard, with the proposed name
// `picture`; `gif` is the file as giflib reads it. The test has failed where a step did not
// come.
void saveChartByKeys(WId main, const QString &picture, DecodedGif &gif)
{
    QTRY_VERIFY(SystemInput::hasKeyboard(main));
    keys({"alt+s", "c"});
    QVERIFY(readyWindowNamed("^Запись времени ответов") != 0);
    keys({"Return"});
    QTRY_VERIFY(QFileInfo(picture).size() > 0);
    QTest::qWait(200);
    const QByteArray bytes = contents(picture);
    gif = decodeWithGiflib(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void firstTenMinutes()
    {
        if (programIsAWaylandClient())
            QSKIP("another process's Wayland windows cannot be found from outside: the same steps run "
                  "inside the program in the other window tests, and this one runs under XWayland");
        QTemporaryDir place, home;
        layOut(place);
        if (QTest::currentTestFailed())
            return;
#ifdef _WIN32
        const QMap<QString, QByteArray> settingsBefore = toolkitSettings();
#endif

        QProcess program;
        program.setProcessEnvironment(userEnvironment(home));
        // What it says (Qt's warnings, a sanitizer's report) goes into the test's output.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(place.filePath(Executable), {});
        QVERIFY(program.waitForStarted());

        // It opens maximised.
        const WId main = windowNamed("^VORKA.TQ - ");
        QVERIFY2(main != 0, "the main window did not appear");
        QTRY_VERIFY(maximised(main));

        // About, by keyboard: the window menu is the first item of the menu bar.
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"F10", "Down", "Up", "Return"});
        QVERIFY2(readyWindowNamed("^О программе$") != 0, "the About box did not appear");
        keys({"Return"});
        QTRY_VERIFY(visibleWindowNamed("^О программе$") == 0);

        // Data, with its access key, and a typed name.
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"alt+d"});
        QVERIFY(readyWindowNamed("^Данные по методике") != 0);
        SystemInput::type(QDir::toNativeSeparators(place.filePath("Data/" + Sample)));
        keys({"Return"});
        QTRY_VERIFY(visibleWindowNamed("^Данные по методике") == 0);

        // The pointer over the chart, then both saves with the proposed names.
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        pointInto(main, QPoint(500, 200));
        keys({"alt+s", "a"});
        QVERIFY(readyWindowNamed("^Запись результатов анализа") != 0);
        keys({"Return"});
        const QString text = place.filePath("Results/1047 TQ.txt");
        QTRY_VERIFY(QFileInfo(text).size() > 0);
        QVERIFY(contents(text).startsWith("\xcc\xe5\xf2\xee\xe4\xe8\xea\xe0")); // "Методика"
        QVERIFY(contents(text).endsWith("\r\n"));

        DecodedGif gif;
        saveChartByKeys(main, place.filePath("Results/1047 TQ.gif"), gif);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(gif.ok);
        QCOMPARE(gif.width, 1023);
        QCOMPARE(gif.height, 369);

        if (const QString path = qEnvironmentVariable("TQ_SCREENSHOT_DESKTOP"); !path.isEmpty())
            saveScreenshot(path);

        // Closed from its window menu; nothing was written under the user's home (on
        // Windows, nothing among the toolkit's settings in the registry either).
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"F10", "Down", "Up", "Up", "Return"}); // "Закрыть", above the separator and "О программе"
        // (It may have ended while the keys were still being sent.)
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(filesBelow(home.path()), QStringList());
#ifdef _WIN32
        QCOMPARE(toolkitSettings(), settingsBefore);
#endif
    }

    // Started as a file manager starts it with the file the user double-clicked, in a
    // folder whose name has Cyrillic letters and blanks, and a second file beside it.
    void startedWithFiles()
    {
        if (programIsAWaylandClient())
            QSKIP("another process's Wayland windows cannot be found from outside: tst_startfile starts the "
                  "program with files inside the test, tst_save saves, and this one runs under XWayland");
        QTemporaryDir place, home, clinic;
        layOut(place);
        const QString folder = clinic.filePath("Клиника, май 2026");
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + "/Петрова Анна 1047.txt";
        QVERIFY(QFile::copy(TQ_SAMPLES_DIR "/" + Sample, first));
        QVERIFY(QFile::copy(TQ_SAMPLES_DIR "/Sokolov 3090 - negative lower band (decimal point).cry",
                            folder + "/Sokolov 3090.cry"));

        QProcess program;
        QProcessEnvironment environment = userEnvironment(home);
        // Numbers of the samples are read with a decimal point.
        environment.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.start(place.filePath(Executable),
                      {QDir::toNativeSeparators(first), QDir::toNativeSeparators(folder + "/second.txt")});
        QVERIFY(program.waitForStarted());
        const WId main = windowNamed("^VORKA.TQ - ");
        QVERIFY2(main != 0, "the main window did not appear");

        // The About box comes by itself; Enter confirms it, the file opens, and the program
        // says that the second file was not opened.
        QVERIFY2(readyWindowNamed("^О программе$") != 0, "the About box did not come at start");
        keys({"Return"});
        QTRY_VERIFY(visibleWindowNamed("^О программе$") == 0);
        QVERIFY2(readyWindowNamed("^VORKA.TQan$") != 0, "no word about the file not opened");
        keys({"Return"});
        QTRY_VERIFY(visibleWindowNamed("^VORKA.TQan$") == 0);

        // The chart on the screen: green and red answers.
        DecodedGif gif;
        saveChartByKeys(main, place.filePath("Results/1047 TQ.gif"), gif);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(gif.ok);
        QVERIFY(pixelsOf(gif, 0x00, 0x80, 0x00) > 0);
        QVERIFY(pixelsOf(gif, 0xff, 0x00, 0x00) > 0);

        // The pane: the subject's name from line 2 of the file as its third line.
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"alt+s", "a"});
        QVERIFY(readyWindowNamed("^Запись результатов анализа") != 0);
        keys({"Return"});
        const QString text = place.filePath("Results/1047 TQ.txt");
        QTRY_VERIFY(QFileInfo(text).size() > 0);
        QTest::qWait(200);
        QCOMPARE(contents(text).split('\n').value(2), contents(first).split('\n').value(1));

        // Data starts in the file's folder: a bare name opens the file beside it. (The name is
        // typed in Latin letters: xdotool loses Cyrillic letters it has to map to keys.)
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"alt+d"});
        QVERIFY(readyWindowNamed("^Данные по методике") != 0);
        SystemInput::type("Sokolov 3090.cry");
        keys({"Return"});
        QTRY_VERIFY(visibleWindowNamed("^Данные по методике") == 0);
        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"alt+s", "a"});
        QVERIFY(readyWindowNamed("^Запись результатов анализа") != 0);
        keys({"Return"});
        QTRY_VERIFY(QFileInfo(place.filePath("Results/3090 TQ.txt")).size() > 0);

        QTRY_VERIFY(SystemInput::hasKeyboard(main));
        keys({"F10", "Down", "Up", "Up", "Return"});
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
    }

    void commandLineOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output"); // what standard output holds
        QTest::addColumn<QString>("error");  // what standard error holds
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Использование: " + Executable + " [ФАЙЛ]\n"
                                << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "Использование: " + Executable + " [ФАЙЛ]\n" << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "VORKA.TQan 2.01\n" << QString();
        QTest::newRow("unknown option") << QStringList{"--open", "file.txt"} << 2 << QString()
                                        << Executable + ": неизвестный параметр «--open»\n";
    }

    // Over ssh or in a script: no display, the texts on the standard streams.
    void commandLineOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QTemporaryDir place;
        layOut(place);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef _WIN32
        // A window program has no console there: the text comes in a message box.
        program.setProcessEnvironment(environment);
        program.start(place.filePath(Executable), arguments);
        QVERIFY(program.waitForStarted());
        QVERIFY2(readyWindowNamed("^VORKA.TQan$") != 0, "no message box");
        // The box's text as a Windows user takes it: Ctrl+C copies a message box whole.
        QVERIFY(emptyClipboard());
        keys({"ctrl+c"});
        QString copied;
        QTRY_VERIFY(!(copied = clipboardText()).isEmpty());
        const QString expected = (output.isEmpty() ? error : output).trimmed();
        QVERIFY2(copied.contains(expected), qPrintable(copied));
        if (arguments.constFirst() != "--version" && status == 0)
            QVERIFY2(copied.contains("ФАЙЛ — файл результатов"), qPrintable(copied));
        keys({"Return"});
        QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
#else
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(environment);
        program.start(place.filePath(Executable), arguments);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(output.isEmpty() ? out.isEmpty() : out.startsWith(output), qPrintable(out));
        QVERIFY2(error.isEmpty() ? err.isEmpty() : err.startsWith(error), qPrintable(err));
        if (arguments.constFirst() != "--version" && status == 0)
            QVERIFY(out.contains("ФАЙЛ — файл результатов"));
#endif
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
