#include "SystemInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace SystemInput {

namespace {

// One step of input: the events that go in together, then a pause.
using Step = std::vector<INPUT>;

// Sends the steps from a thread of their own while this one runs its event loop, as a user's
// keys arrive while the program works: a key that opens a modal loop (the system menu, a
// dialog) does not hold back the keys after it. False when the system took not all events.
bool send(const std::vector<Step> &steps, int delayMs)
{
    std::atomic<bool> done = false;
    std::atomic<bool> ok = true;
    std::thread sender([&] {
        for (const Step &step : steps) {
            std::vector<INPUT> events = step;
            if (::SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) != events.size())
                ok = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
        done = true;
    });
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 60000);
    sender.join();
    QCoreApplication::processEvents();
    return finished && ok;
}

// Wine runs the Windows build on an X server, and keeps its keyboard state in step with the
// X server's: whenever one of its windows gets the X focus it takes the modifiers as X has
// them. A key that SendInput injects exists only inside Wine, so an Alt held down that way
// is let go again if the focus arrives in the middle of Alt+S, and the S comes alone. A
// user's keys come from the X server; under Wine, so do the tests'.
bool underWine()
{
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// The Unix path of a Windows one, as Wine maps its drives; empty when Wine does not know it.
QString unixPath(const QString &path)
{
    using ToUnix = char *(CDECL *)(LPCWSTR);
    // Through void(*)(), the type that stands for any function, as GetProcAddress means it.
    static const auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr)
        return QString();
    char *converted = toUnix(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()));
    if (converted == nullptr)
        return QString();
    const QString result = QString::fromUtf8(converted);
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

// A word for the Unix shell, quoted so that it stays one word and means itself.
QString shellWord(const QString &word) { return "'" + QString(word).replace("'", R"('\'')") + "'"; }

// Runs a Unix program under Wine and says whether it ended in success within a minute.
// Wine starts a Unix program without waiting for it or passing its exit status back, so the
// shell that runs it writes both its output and its status into files of our own. With
// `eventLoop` the calling thread's event loop runs meanwhile, so that the windows take what
// it sends; without, the thread only waits, as a question about the desktop may be asked
// from inside an event handler.
bool runUnix(const QString &program, const QStringList &arguments, bool eventLoop, QByteArray *output = nullptr)
{
    static const QTemporaryDir files;
    static int runs = 0;
    const QString name = QString::number(++runs);
    const QString outputFile = unixPath(files.filePath(name + ".output"));
    const QString statusFile = unixPath(files.filePath(name + ".status"));
    if (!files.isValid() || outputFile.isEmpty() || statusFile.isEmpty())
        return false;
    QStringList words{shellWord(program)};
    for (const QString &argument : arguments)
        words << shellWord(argument);
    // Written whole under another name first: the status file is there only once complete.
    const QString script = words.join(' ') + " >" + shellWord(outputFile) + " 2>&1; echo $? >" +
                           shellWord(statusFile + ".part") + "; mv " + shellWord(statusFile + ".part") + " " +
                           shellWord(statusFile);
    // Windows' rules split the command line into Unix arguments: a double quote or a
    // backslash before one would change them.
    if (script.contains('"'))
        return false;
    std::wstring commandLine = L"/bin/sh -c \"" + script.toStdWString() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return false;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    QFile status(files.filePath(name + ".status"));
    bool ended = false;
    if (eventLoop) {
        ended = QTest::qWaitFor([&] { return status.exists(); }, 60000);
        QCoreApplication::processEvents();
    } else {
        for (int waited = 0; !(ended = status.exists()) && waited < 60000; waited += 2)
            ::Sleep(2);
    }
    if (!ended || !status.open(QIODevice::ReadOnly))
        return false;
    const bool succeeded = status.readAll().trimmed() == "0";
    status.close();
    status.remove();
    QFile written(files.filePath(name + ".output"));
    if (output != nullptr)
        *output = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    written.close();
    written.remove();
    return succeeded;
}

// The X window that Wine shows a top-level window in; 0 when it has none.
quint64 xWindowOf(WId window)
{
    return reinterpret_cast<quint64>(::GetPropW(reinterpret_cast<HWND>(window), L"__wine_x11_whole_window"));
}

// The X window that has the X keyboard focus, as the X server has it; 0 when none.
quint64 xFocus()
{
    QByteArray output;
    if (!runUnix(QStringLiteral("/usr/bin/xdotool"), {"getwindowfocus", "-f"}, false, &output))
        return 0;
    return output.trimmed().toULongLong();
}

struct VirtualKey
{
    WORD code = 0;
    bool extended = false; // the keys of the grey block, told apart from the numeric pad's
};

// The X names the tests use, as Windows' virtual keys; 0 when there is none.
VirtualKey virtualKey(const QString &name)
{
    static const QHash<QString, VirtualKey> named = {
        {"Return", {VK_RETURN}},        {"Escape", {VK_ESCAPE}},       {"Tab", {VK_TAB}},
        {"BackSpace", {VK_BACK}},       {"space", {VK_SPACE}},         {"Delete", {VK_DELETE, true}},
        {"Insert", {VK_INSERT, true}},  {"Home", {VK_HOME, true}},     {"End", {VK_END, true}},
        {"Prior", {VK_PRIOR, true}},    {"Page_Up", {VK_PRIOR, true}}, {"Next", {VK_NEXT, true}},
        {"Page_Down", {VK_NEXT, true}}, {"Up", {VK_UP, true}},         {"Down", {VK_DOWN, true}},
        {"Left", {VK_LEFT, true}},      {"Right", {VK_RIGHT, true}},   {"alt", {VK_MENU}},
        {"Alt_L", {VK_MENU}},           {"ctrl", {VK_CONTROL}},        {"control", {VK_CONTROL}},
        {"Control_L", {VK_CONTROL}},    {"shift", {VK_SHIFT}},         {"Shift_L", {VK_SHIFT}},
        {"super", {VK_LWIN, true}},
    };
    if (const auto found = named.constFind(name); found != named.constEnd())
        return *found;
    if (name.size() == 1 && name[0].isLetterOrNumber() && name[0].unicode() < 0x80)
        return {static_cast<WORD>(name[0].toUpper().unicode())};
    if (name.size() >= 2 && name[0] == 'F') {
        bool number = false;
        const int n = name.mid(1).toInt(&number);
        if (number && n >= 1 && n <= 24)
            return {static_cast<WORD>(VK_F1 + n - 1)};
    }
    return {};
}

INPUT keyEvent(VirtualKey key, bool up)
{
    INPUT event = {};
    event.type = INPUT_KEYBOARD;
    event.ki.wVk = key.code;
    event.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key.code, MAPVK_VK_TO_VSC));
    event.ki.dwFlags = (key.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return event;
}

INPUT mouseEvent(DWORD flags, LONG x = 0, LONG y = 0, DWORD data = 0)
{
    INPUT event = {};
    event.type = INPUT_MOUSE;
    event.mi.dx = x;
    event.mi.dy = y;
    event.mi.mouseData = data;
    event.mi.dwFlags = flags;
    return event;
}

DWORD buttonFlag(Button button, bool up)
{
    switch (button) {
    case Button::Left:
        return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    case Button::Middle:
        return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    case Button::Right:
        return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
    }
    return 0;
}

// A pixel of the virtual screen as the absolute coordinate SendInput takes: 0 to 65535
// over its whole width, a pixel being the coordinates from n * width / 65536 on. Rounded
// up, so that the system's rounding down lands on the pixel itself.
LONG absolute(int pixel, int origin, int extent)
{
    return static_cast<LONG>((qint64(pixel - origin) * 65536 + extent - 1) / extent);
}

} // namespace

void key(const QStringList &keys, int delayMs)
{
    if (underWine()) {
        QVERIFY2(runUnix(QStringLiteral("/usr/bin/xdotool"),
                         QStringList{"key", "--delay", QString::number(delayMs)} + keys, true),
                 qPrintable(keys.join(' ')));
        return;
    }
    std::vector<Step> steps;
    for (const QString &combination : keys) {
        // "ctrl+a": the modifiers pressed in order, the key, then all let go the other way.
        std::vector<VirtualKey> held;
        for (const QString &name : combination.split('+')) {
            const VirtualKey key = virtualKey(name);
            QVERIFY2(key.code != 0, qPrintable("no virtual key for " + name));
            held.push_back(key);
        }
        Step step;
        for (const VirtualKey &key : held)
            step.push_back(keyEvent(key, false));
        for (auto key = held.rbegin(); key != held.rend(); ++key)
            step.push_back(keyEvent(*key, true));
        steps.push_back(step);
    }
    QVERIFY2(send(steps, delayMs), qPrintable(keys.join(' ')));
}

void key(const QString &keys) { key(QStringList{keys}); }

void type(const QString &text)
{
    // Each UTF-16 unit as a key of its own that carries it, whatever the layout.
    std::vector<Step> steps;
    for (const QChar c : text) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = c.unicode();
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        steps.push_back({down, up});
    }
    QVERIFY(send(steps, 4));
}

void moveTo(QPoint global)
{
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    QVERIFY(width > 0 && height > 0);
    // A mouse reports motion from pixel to pixel: the pointer comes to the point from the
    // pixel before it on its way, rather than appearing there from afar (which Wine does not
    // always report to a window that was not under the pointer before).
    POINT from = {};
    QVERIFY(::GetCursorPos(&from));
    const auto towards = [](int to, int start) { return to == start ? to : to - (to > start ? 1 : -1); };
    std::vector<Step> path;
    for (const QPoint at : {QPoint(towards(global.x(), from.x), towards(global.y(), from.y)), global})
        path.push_back({mouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK,
                                   absolute(at.x(), left, width), absolute(at.y(), top, height))});
    QVERIFY(send(path, 8));
    // As xdotool's --sync: back once the system has the pointer there.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     POINT at = {};
                     return ::GetCursorPos(&at) && at.x == global.x() && at.y == global.y();
                 },
                 5000),
             qPrintable(QString("the pointer did not reach %1, %2").arg(global.x()).arg(global.y())));
}

void click(Button button)
{
    QVERIFY(send({{mouseEvent(buttonFlag(button, false)), mouseEvent(buttonFlag(button, true))}}, 30));
}

void press(Button button) { QVERIFY(send({{mouseEvent(buttonFlag(button, false))}}, 30)); }
void release(Button button) { QVERIFY(send({{mouseEvent(buttonFlag(button, true))}}, 30)); }

void wheelDown(int notches)
{
    std::vector<Step> steps;
    for (int i = 0; i < notches; ++i)
        steps.push_back({mouseEvent(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA))});
    QVERIFY(send(steps, 30));
}

WId focusedWindow()
{
    // The focus of the thread that has the foreground, whichever program it belongs to.
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    if (!::GetGUIThreadInfo(0, &gui) || gui.hwndFocus == nullptr)
        return 0;
    return reinterpret_cast<WId>(::GetAncestor(gui.hwndFocus, GA_ROOT));
}

bool hasKeyboard(WId window)
{
    const HWND handle = reinterpret_cast<HWND>(window);
    if (handle == nullptr || ::GetForegroundWindow() != handle || focusedWindow() != window)
        return false;
    // Under Wine the X server must have given it the keyboard too: the keys come from there.
    return !underWine() || (xWindowOf(window) != 0 && xFocus() == xWindowOf(window));
}

bool windowManagerRuns() { return true; }

std::optional<bool> shownMinimised(WId window) { return ::IsIconic(reinterpret_cast<HWND>(window)) != FALSE; }

QString windowTitle(WId window)
{
    wchar_t title[512] = {};
    const int length = ::GetWindowTextW(reinterpret_cast<HWND>(window), title, 512);
    return QString::fromWCharArray(title, length);
}

QList<ShownWindow> shownWindows()
{
    QList<ShownWindow> shown;
    ::EnumWindows(
        [](HWND handle, LPARAM list) -> BOOL {
            if (::IsWindowVisible(handle)) {
                const WId id = reinterpret_cast<WId>(handle);
                reinterpret_cast<QList<ShownWindow> *>(list)->append(ShownWindow{id, windowTitle(id), QString()});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

QImage screenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

} // namespace SystemInput
