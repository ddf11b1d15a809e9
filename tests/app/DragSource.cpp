#include "DragSource.h"

#include "SystemInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QtTest>

#include <chrono>
#include <future>
#include <optional>

namespace {

// The outer X server that takes the input and the compositor's window on it
// (scripts/with-desktop.sh --weston).
QString inputDisplay() { return qEnvironmentVariable("TQ_INPUT_DISPLAY"); }
QString compositorWindow() { return qEnvironmentVariable("TQ_WESTON_WINDOW"); }

// A program on the outer X server, with the event loop going; its standard output.
bool onInputDisplay(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), inputDisplay());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted() || !QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000))
        return false;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The compositor's output as the user sees it.
QImage compositorOutput()
{
    QByteArray picture;
    if (!onInputDisplay(QStringLiteral("import"), {"-window", compositorWindow(), "-depth", "8", "ppm:-"}, &picture))
        return QImage();
    return QImage::fromData(picture, "PPM").convertToFormat(QImage::Format_RGB32);
}

// A number that `xdotool ... --shell` printed as NAME=NUMBER.
int shellValue(const QByteArray &output, const char *name)
{
    const QRegularExpression line(QStringLiteral("(?:^|\\n)%1=(-?\\d+)").arg(QLatin1String(name)));
    return line.match(QString::fromLatin1(output)).captured(1).toInt();
}

// Where the pointer is on the compositor's output.
std::optional<QPoint> pointerOnOutput()
{
    QByteArray pointer, window;
    if (!onInputDisplay(QStringLiteral("xdotool"), {"getmouselocation", "--shell"}, &pointer) ||
        !onInputDisplay(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", compositorWindow()}, &window))
        return std::nullopt;
    return QPoint(shellValue(pointer, "X") - shellValue(window, "X"),
                  shellValue(pointer, "Y") - shellValue(window, "Y"));
}

// The drag source's window on the output: the bounding box of its colour, once the colour
// fills it; empty while it is not shown.
QRect sourceOnOutput(const QImage &output)
{
    const QRgb colour = DragSourceColour.rgb();
    QRect box;
    qsizetype count = 0;
    for (int y = 0; y < output.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(output.constScanLine(y));
        for (int x = 0; x < output.width(); ++x)
            if (line[x] == colour) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    }
    const qsizetype full = qsizetype(DragSourceSize.width()) * DragSourceSize.height();
    return box.size() == DragSourceSize && count == full ? box : QRect();
}

// Whether a drag entered one of this program's windows.
class DragEnterWatch : public QObject
{
public:
    DragEnterWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool entered = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        entered = entered || event->type() == QEvent::DragEnter;
        return false;
    }
};

} // namespace

XdndOutcome waylandDrag(QPoint at, const XdndOffer &offer)
{
    XdndOutcome outcome;
    if (inputDisplay().isEmpty() || compositorWindow().isEmpty()) {
        outcome.trace = "no compositor nested on an X server (TQ_INPUT_DISPLAY, TQ_WESTON_WINDOW)";
        return outcome;
    }
    QStringList arguments;
    for (const auto &[type, data] : offer)
        arguments << QString::fromLatin1(type) << QString::fromLatin1(data.toHex());

    // Where the point is on the output: the pointer put there first, while this program's
    // window is the one in front.
    SystemInput::moveTo(at);
    const std::optional<QPoint> target = pointerOnOutput();
    if (!target) {
        outcome.trace = "the pointer's place on the compositor's output could not be read";
        return outcome;
    }

    // The source's window where the compositor puts it (anywhere on the output): started
    // again when it lies over the point, its title bar and frame included.
    QProcess source;
    source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QRect shown;
    for (int attempt = 0; attempt < 5 && shown.isEmpty(); ++attempt) {
        source.start(QStringLiteral(TQ_DRAG_SOURCE), arguments);
        if (!source.waitForStarted()) {
            outcome.trace = "the drag source did not start";
            return outcome;
        }
        (void)QTest::qWaitFor([&] { return !(shown = sourceOnOutput(compositorOutput())).isEmpty(); }, 20000);
        if (!shown.isEmpty() && shown.adjusted(-40, -40, 40, 40).contains(*target))
            shown = QRect();
        if (shown.isEmpty()) {
            source.kill();
            source.waitForFinished();
        }
    }
    if (shown.isEmpty()) {
        outcome.trace = "the drag source's window was not shown apart from the point";
        return outcome;
    }

    const DragEnterWatch watch;
    const auto moveOnOutput = [](QPoint p) {
        return onInputDisplay(QStringLiteral("xdotool"), {"mousemove", "--sync", "--window", compositorWindow(),
                                                          QString::number(p.x()), QString::number(p.y())});
    };
    // The button pressed on the source starts the drag; the pointer then goes to the point in
    // two moves, for the window there to take the drag's entry and then its motion.
    // The button goes down once the source has the pointer: a press that the compositor
    // passes on before the source has taken the pointer's entry starts no drag.
    const auto said = [&source](const QByteArray &word, int timeoutMs) {
        return QTest::qWaitFor([&] { return source.canReadLine(); }, timeoutMs) && source.readLine().trimmed() == word;
    };
    // The toolkit may show the source's window anew a moment after its first showing, and the
    // compositor then puts it elsewhere: where no entry comes, the window is looked for again.
    bool moved = false;
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
        if (attempt > 0)
            if (const QRect now = sourceOnOutput(compositorOutput()); !now.isEmpty())
                shown = now;
        moved = moveOnOutput(shown.center()) && said("entered", 2000);
    }
    SystemInput::press();
    const bool pressed = said("pressed", 10000);
    QTest::qWait(200);
    SystemInput::moveTo(at + QPoint(-8, -8));
    QTest::qWait(100);
    SystemInput::moveTo(at);
    QTest::qWait(300);
    SystemInput::release();
    // The drag's end, whatever the pointer's comings and goings over the source said before.
    QByteArray last;
    const bool ended = QTest::qWaitFor(
        [&] {
            while (source.canReadLine() && last != "copied" && last != "refused")
                last = source.readLine().trimmed();
            return last == "copied" || last == "refused";
        },
        30000);
    if (!source.waitForFinished(10000))
        source.kill();

    outcome.targetFound = watch.entered;
    outcome.accepted = last == "copied";
    outcome.finished = outcome.accepted;
    if (!moved || !pressed)
        outcome.trace =
            QString("the drag did not start on the source's window (%1, at %2,%3 %4x%5; the point at %6,%7)")
                .arg(moved ? "no press came" : "the pointer's entry did not come")
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height())
                .arg(target->x())
                .arg(target->y())
                .toUtf8();
    else if (!ended)
        outcome.trace = "the drag did not end";
    else if (!outcome.targetFound)
        outcome.trace = "the drag never entered a window of the program";
    else if (!outcome.accepted)
        outcome.trace = "the drop was refused";
    return outcome;
}

XdndOutcome dragFromAnotherProgram(QPoint at, const XdndOffer &offer)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return waylandDrag(at, offer);
    std::future<XdndOutcome> outcome = xdndDrag(at, offer);
    const bool done = QTest::qWaitFor(
        [&outcome] { return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
    return done ? outcome.get() : XdndOutcome{false, false, false, "the drag did not end"};
}
