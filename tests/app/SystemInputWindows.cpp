#include "SystemInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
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
    return handle != nullptr && ::GetForegroundWindow() == handle && focusedWindow() == window;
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
