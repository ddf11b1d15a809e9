#include "SystemInput.h"

#include "DragSource.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <optional>

namespace SystemInput {

namespace {

// The Wayland session the program runs in, nested in an outer X server: the input goes into
// the compositor's window there, and what the user sees is read from it.
struct NestedSession
{
    QString inputDisplay; // the outer X server
    QString window;       // the compositor's window on it
};

std::optional<NestedSession> nestedSession()
{
    const QString display = qEnvironmentVariable("TQ_INPUT_DISPLAY");
    const QString window = qEnvironmentVariable("TQ_WESTON_WINDOW");
    if (display.isEmpty() || window.isEmpty())
        return std::nullopt;
    return NestedSession{display, window};
}

// A Wayland client: no X server knows its windows.
bool waylandClient() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Runs `program` with the event loop going, so that the windows take what it sends; `display`
// is the X server it talks to (the program's own when empty).
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
         const QString &display = QString())
{
    QProcess process;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        return false;
    QCoreApplication::processEvents();
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// xdotool on the X server that takes the user's input: the compositor's outer one in a
// nested session, where its window passes the input on to the compositor's seat.
bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    const std::optional<NestedSession> session = nestedSession();
    return run(QStringLiteral("xdotool"), arguments, output, session ? session->inputDisplay : QString());
}

QString buttonNumber(Button button)
{
    switch (button) {
    case Button::Left:
        return QStringLiteral("1");
    case Button::Middle:
        return QStringLiteral("2");
    case Button::Right:
        return QStringLiteral("3");
    }
    return QString();
}

// The compositor's whole output as the user sees it, read from its window on the outer server.
QImage compositorOutput(const NestedSession &session)
{
    QByteArray picture;
    if (!run(QStringLiteral("import"),
             {"-display", session.inputDisplay, "-window", session.window, "-depth", "8", "ppm:-"}, &picture))
        return QImage();
    return QImage::fromData(picture, "PPM").convertToFormat(QImage::Format_RGB32);
}

// Where the tests' drag source shows on the compositor's output, with room for the frame the
// toolkit draws around it: the bounds of the pixels in its colour, which the program never
// draws; empty where none show.
QRect dragSourceFrameOnOutput(const QImage &output)
{
    const QRgb colour = DragSourceColour.rgb();
    QRect box;
    for (int y = 0; y < output.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(output.constScanLine(y));
        for (int x = 0; x < output.width(); ++x)
            if (row[x] == colour)
                box |= QRect(x, y, 1, 1);
    }
    return box.isEmpty() ? QRect() : box.adjusted(-16, -48, 16, 16);
}

// Where the compositor shows the point (0, 0) of `window`'s client area. A Wayland client
// is not told where its windows are (Qt puts them all at the origin of its coordinates), and
// under XWayland weston moves a window's frame without telling the window (no synthetic
// ConfigureNotify), so that the place Qt gives it (where the X server first mapped it) is
// not where the output shows it: the window's own drawing is looked for on the output.
QPoint outputOffset(QWindow *window)
{
    if (window == nullptr)
        return {};
    const std::optional<NestedSession> session = nestedSession();
    if (!session)
        return {};
    QWidget *widget = nullptr;
    for (QWidget *candidate : QApplication::topLevelWidgets())
        if (candidate->windowHandle() == window)
            widget = candidate;
    if (widget == nullptr)
        return {};
    // The window's place as the caller's point was reckoned by: the events handled while the
    // output is read may tell the window a new place (XWayland's windows learn where weston
    // has moved them), which that point does not know.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    // A window keeps its place: it is looked for again only when it has not been seen yet, or
    // no longer shows where it was found.
    static QHash<QWindow *, QPoint> found;
    const QImage drawn = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The program's own pop-ups (a menu, a completion list) may lie over the window, where
    // the compositor has put them (not always where Qt's coordinates have them): the window
    // may differ from its drawing by as many pixels as they have.
    const qsizetype area = qsizetype(drawn.width()) * drawn.height();
    qsizetype covered = 0;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != widget && other->isVisible() && other->windowType() == Qt::Popup)
            covered += qsizetype(other->width()) * other->height();
    // Pixels where the drawing changes, spread over the window, tell its place: first those
    // that differ from their left and their upper neighbour alike (a corner, a glyph's
    // stroke), which fix both coordinates; a pixel of a long line fixes only one, and an
    // empty main window is little more than lines (its menu bar's, its bevel's), which
    // match a line's length or a title bar's height away as well as where the window is.
    std::vector<QPoint> samples;
    for (const bool both : {true, false})
        for (int y = 1; y < drawn.height() - 1 && samples.size() < 400; y += both ? 3 : 7)
            for (int x = 1; x < drawn.width() - 1 && samples.size() < 400; x += both ? 3 : 13) {
                const bool left = drawn.pixel(x, y) != drawn.pixel(x - 1, y);
                const bool up = drawn.pixel(x, y) != drawn.pixel(x, y - 1);
                if (both ? left && up : (left || up) && samples.size() < 16)
                    samples.push_back({x, y});
            }
    // The tests' drag source, another program's window, may lie over the window where the
    // compositor has put it: what it hides there, its frame included, is no difference.
    QRect hidden;
    const auto matches = [&](const QImage &output, QPoint at) {
        if (!QRect(QPoint(0, 0), output.size()).contains(QRect(at, drawn.size())))
            return false;
        const qsizetype missable = qsizetype(samples.size()) / 20 + 1 + qsizetype(samples.size()) * covered / area;
        qsizetype missed = 0;
        for (const QPoint &p : samples)
            if (output.pixel(at + p) != drawn.pixel(p) && !hidden.contains(at + p) && ++missed > missable)
                return false;
        // The whole drawing decides (a pointer's hover or a caret may differ).
        const qsizetype allowed = area / 50 + covered;
        qsizetype differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const auto *mine = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
            const auto *shown = reinterpret_cast<const QRgb *>(output.constScanLine(at.y() + y)) + at.x();
            for (int x = 0; x < drawn.width(); ++x)
                if (mine[x] != shown[x] && !hidden.contains(at.x() + x, at.y() + y) && ++differing > allowed)
                    return false;
        }
        return true;
    };
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QImage output = compositorOutput(*session);
        hidden = dragSourceFrameOnOutput(output);
        if (!output.isNull() && !samples.empty()) {
            if (const auto known = found.constFind(window); known != found.constEnd() && matches(output, *known))
                return *known - origin;
            for (int y = 0; y + drawn.height() <= output.height(); ++y)
                for (int x = 0; x + drawn.width() <= output.width(); ++x)
                    if (matches(output, {x, y})) {
                        found.insert(window, {x, y});
                        return QPoint(x, y) - origin;
                    }
        }
        QTest::qWait(100);
    }
    qWarning("the window %s was not found on the compositor's output", qPrintable(widget->windowTitle()));
    return {};
}

// The window a point given in global coordinates lies in: on Wayland, where every window
// starts at the same origin, the one with the keyboard when the point lies in it.
QWindow *windowAt(QPoint global)
{
    QWindow *focus = QGuiApplication::focusWindow();
    while (focus != nullptr && focus->parent() != nullptr)
        focus = focus->parent();
    if (focus != nullptr && focus->geometry().contains(global))
        return focus;
    if (QWindow *modal = QGuiApplication::modalWindow(); modal != nullptr && modal->geometry().contains(global))
        return modal;
    return QGuiApplication::topLevelAt(global);
}

// outputOffset of the program's window that `global` lies in; none in a program without
// windows (a test that drives another process's), whose points are the output's already.
QPoint outputOffsetAt(QPoint global)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return {};
    return outputOffset(windowAt(global));
}

} // namespace

void key(const QStringList &keys, int delayMs)
{
    if (nestedSession() && waylandClient()) {
        // Each key is held as long as a person holds one, a tenth of a second. xdotool's own
        // key lets go after half the delay; weston takes the release as the seat's newest
        // event and then refuses a pop-up (a menu opened by Down, Enter or an access key)
        // that the program asks for in answer to the press, which Qt does, but which a
        // loaded machine may send only after those few milliseconds.
        QStringList arguments;
        for (const QString &name : keys)
            arguments << "keydown" << name << "sleep"
                      << "0.1"
                      << "keyup" << name << "sleep" << QString::number(delayMs / 1000.0, 'f', 3);
        QVERIFY2(xdotool(arguments), qPrintable(keys.join(' ')));
        return;
    }
    QVERIFY2(xdotool(QStringList{"key", "--delay", QString::number(delayMs)} + keys), qPrintable(keys.join(' ')));
}

void key(const QString &keys) { key(QStringList{keys}); }

void type(const QString &text)
{
    // A character that the keyboard's layout lacks is typed on a key that xdotool maps to it
    // for that one press and maps back at once; the window reads the key's map when the
    // press comes, so such characters go more slowly, for the map to be the one they left.
    bool inLayoutLikely = true;
    for (const QChar c : text)
        inLayoutLikely = inLayoutLikely && c.unicode() < 0x80;
    QVERIFY(xdotool({"type", "--delay", inLayoutLikely ? "4" : "60", "--", text}));
}

void moveTo(QPoint global)
{
    if (const std::optional<NestedSession> session = nestedSession()) {
        // The compositor's window takes the pointer at its own coordinates, its output's.
        const QPoint at = global + outputOffsetAt(global);
        QVERIFY(xdotool(
            {"mousemove", "--sync", "--window", session->window, QString::number(at.x()), QString::number(at.y())}));
        // The compositor passes the move on to its client when it next reads its input.
        QTest::qWait(50);
        return;
    }
    // xdotool's --sync waits until the pointer has left where it was, for 15 s when it was
    // there already: a pointer in place is left as it is.
    QByteArray location;
    QVERIFY(xdotool({"getmouselocation", "--shell"}, &location));
    const QList<QByteArray> lines = location.split('\n');
    if (lines.contains("X=" + QByteArray::number(global.x())) && lines.contains("Y=" + QByteArray::number(global.y())))
        return;
    QVERIFY(xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}));
}

void click(Button button) { QVERIFY(xdotool({"click", buttonNumber(button)})); }
void press(Button button) { QVERIFY(xdotool({"mousedown", buttonNumber(button)})); }
void release(Button button) { QVERIFY(xdotool({"mouseup", buttonNumber(button)})); }

// X gives the wheel as buttons 4 (away) and 5 (towards the user).
void wheelDown(int notches) { QVERIFY(xdotool({"click", "--repeat", QString::number(notches), "5"})); }

WId focusedWindow()
{
    if (waylandClient()) {
        // The compositor tells a client which of its surfaces has the keyboard, and Qt
        // follows what it is told; the window that has it is the top-level's.
        QWindow *focus = QGuiApplication::focusWindow();
        while (focus != nullptr && focus->parent() != nullptr)
            focus = focus->parent();
        return focus != nullptr ? focus->winId() : 0;
    }
    QByteArray output;
    if (!run(QStringLiteral("xdotool"), {"getwindowfocus", "-f"}, &output))
        return 0;
    return output.trimmed().toULongLong();
}

bool hasKeyboard(WId window) { return window != 0 && focusedWindow() == window; }

QString windowTitle(WId window)
{
    QByteArray name;
    if (window == 0 || !xdotool({"getwindowname", QString::number(window)}, &name))
        return QString();
    return QString::fromUtf8(name).trimmed();
}

QList<ShownWindow> shownWindows()
{
    QByteArray ids;
    // Mapped and with all its ancestors mapped; xdotool ends with 1 when it finds none.
    xdotool({"search", "--onlyvisible", "--name", ""}, &ids);
    QList<ShownWindow> shown;
    for (const QByteArray &id : ids.split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        ShownWindow window;
        window.id = id.trimmed().toULongLong();
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window.id), "_NET_WM_WINDOW_TYPE"});
        if (xprop.waitForFinished()) {
            const QByteArray type = xprop.readAllStandardOutput();
            if (const qsizetype at = type.indexOf("= "); at >= 0)
                window.type = QString::fromLatin1(type.mid(at + 2).split(',').constFirst().trimmed());
        }
        window.title = windowTitle(window.id);
        if (!window.title.isEmpty() || !window.type.isEmpty())
            shown << window;
    }
    return shown;
}

bool windowManagerRuns()
{
    if (waylandClient())
        return true;
    QByteArray output;
    return run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &output) && output.contains("window id");
}

namespace {
// The value of `property` on `window` as xprop prints it, empty when the window lacks it.
QByteArray windowProperty(WId window, const char *property)
{
    QByteArray output;
    if (!run(QStringLiteral("xprop"), {"-id", QString::number(window), property}, &output))
        return QByteArray();
    return output.contains("not found") || output.contains("no such atom") ? QByteArray() : output;
}
} // namespace

std::optional<bool> shownMinimised(WId window)
{
    // Weston's X window manager minimises no X window (its frames have no such button, it
    // leaves WM_CHANGE_STATE unanswered) and keeps their WM_STATE normal: it does not tell.
    if (waylandClient() || nestedSession() || !windowManagerRuns())
        return std::nullopt;
    return windowProperty(window, "WM_STATE").contains("window state: Iconic");
}

QImage screenPixels(const QRect &global)
{
    if (const std::optional<NestedSession> session = nestedSession()) {
        // Neither a Wayland client nor one of XWayland's can read the compositor's output:
        // the outer server shows it in the compositor's window.
        // The compositor draws the pointer into its output, where X leaves it out of a
        // screen's copy: it is blanked while the output is read, as a copy on X11 has it.
        const QPoint offset = outputOffsetAt(global.center());
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        QTest::qWait(200);
        const QImage output = compositorOutput(*session);
        QGuiApplication::restoreOverrideCursor();
        return output.copy(global.translated(offset));
    }
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

} // namespace SystemInput
