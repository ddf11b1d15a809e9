#include "SystemInput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

namespace SystemInput {

namespace {

// Runs xdotool with the event loop going, so that the windows take what it sends.
bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted())
        return false;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        return false;
    QCoreApplication::processEvents();
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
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

} // namespace

void key(const QStringList &keys, int delayMs)
{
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
    QVERIFY(xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}));
}

void click(Button button) { QVERIFY(xdotool({"click", buttonNumber(button)})); }
void press(Button button) { QVERIFY(xdotool({"mousedown", buttonNumber(button)})); }
void release(Button button) { QVERIFY(xdotool({"mouseup", buttonNumber(button)})); }

// X gives the wheel as buttons 4 (away) and 5 (towards the user).
void wheelDown(int notches) { QVERIFY(xdotool({"click", "--repeat", QString::number(notches), "5"})); }

WId focusedWindow()
{
    QProcess focus;
    focus.start(QStringLiteral("xdotool"), {"getwindowfocus", "-f"});
    if (!focus.waitForFinished())
        return 0;
    return focus.readAllStandardOutput().trimmed().toULongLong();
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
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    return xprop.waitForFinished() && xprop.readAllStandardOutput().contains("window id");
}

} // namespace SystemInput
