// The program on the screens its users have: a netbook, a laptop at 125 %, a large screen
// at 200 %. On X11, for each a virtual X server of that size (with a window manager when the
// test itself runs under one) and the probe run on it at that scale; on Windows, the
// system's resolution set to that scale's dpi (120, 144, 192) as the display settings set it,
// and the probe started on the suite's screen.

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

#ifdef _WIN32
// The system's resolution, HKCU\Control Panel\Desktop\LogPixels, as Windows' display
// settings write it and each program reads it as it starts; given back as it was when the
// object ends.
class SystemResolution
{
public:
    explicit SystemResolution(DWORD dpi)
    {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        DWORD size = sizeof(m_before);
        DWORD type = 0;
        m_had = ::RegQueryValueExW(m_key, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE *>(&m_before), &size) ==
                    ERROR_SUCCESS &&
                type == REG_DWORD;
        m_set = ::RegSetValueExW(m_key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dpi),
                                 sizeof(dpi)) == ERROR_SUCCESS;
    }
    ~SystemResolution()
    {
        if (m_key == nullptr)
            return;
        if (m_had)
            ::RegSetValueExW(m_key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&m_before),
                             sizeof(m_before));
        else
            ::RegDeleteValueW(m_key, L"LogPixels");
        ::RegCloseKey(m_key);
    }
    bool set() const { return m_set; }

private:
    HKEY m_key = nullptr;
    DWORD m_before = 0;
    bool m_had = false;
    bool m_set = false;
};
#else

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    return xprop.waitForFinished() && xprop.readAllStandardOutput().contains("window id");
}

// Whether the program's main window on the display of `environment` has asked to be shown
// maximised (Qt sets the state on the window as it maps it).
bool mainWindowAskedToBeMaximised(const QProcessEnvironment &environment)
{
    QProcess search;
    search.setProcessEnvironment(environment);
    search.start("xdotool", {"search", "--name", "^VORKA\\.TQ"});
    if (!search.waitForFinished())
        return false;
    for (const QByteArray &id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start("xprop", {"-id", QString::fromLatin1(id.trimmed()), "_NET_WM_STATE"});
        if (xprop.waitForFinished() && xprop.readAllStandardOutput().contains("_NET_WM_STATE_MAXIMIZED_VERT"))
            return true;
    }
    return false;
}

// The number of desktops the window manager on the display of `environment` has, or -1.
int desktops(const QProcessEnvironment &environment)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", {"get_num_desktops"});
    bool number = false;
    const int count = xdotool.waitForFinished() ? xdotool.readAllStandardOutput().trimmed().toInt(&number) : -1;
    return number ? count : -1;
}

// A process kept from running, as a busy machine may keep a program from answering, until
// it is let go or the object ends.
class Stopped
{
public:
    Stopped(qint64 pid, bool stop) : m_pid(stop ? pid_t(pid) : 0)
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGSTOP);
    }
    ~Stopped() { letGo(); }
    void letGo()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    pid_t m_pid;
};
#endif

// A process ended with the object.
struct Child
{
    QProcess process;
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished();
        }
    }
};

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    // The designed screen at every scale first: the GIF saved there is what every other
    // screen at that scale must save too, scrolled or not.
    void screens_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<bool>("lateManager"); // the window manager answers the program late
#ifdef _WIN32
        // The suite's one screen, at Windows' resolutions of 125, 150 and 200 %.
        for (const char *scale : {"1.25", "1.5", "2"})
            QTest::addRow("1280 x 1024 at %d dpi", int(QByteArray(scale).toDouble() * 96))
                << "1280x1024" << scale << false << false;
        QTest::newRow("1280 x 1024 at 144 dpi, scrolled") << "1280x1024"
                                                          << "1.5" << true << false;
#else
        for (const char *scale : {"1", "1.25", "1.5", "2", "2.5"})
            QTest::addRow("1280 x 1024 as designed, scale %s", scale) << "1280x1024" << scale << false << false;
        QTest::newRow("netbook 1024 x 600") << "1024x600"
                                            << "1" << false << false;
        QTest::newRow("1024 x 768, scrolled to the end") << "1024x768"
                                                         << "1" << true << false;
        // The window manager as busy as a loaded machine may keep it: it takes the program's
        // window 1.5 s after the program has asked to show it maximised.
        QTest::newRow("1024 x 768, the window manager answering late") << "1024x768"
                                                                       << "1" << false << true;
        QTest::newRow("laptop 1280 x 720 at 125 %, scrolled") << "1280x720"
                                                              << "1.25" << true << false;
        QTest::newRow("1366 x 768 at 150 %") << "1366x768"
                                             << "1.5" << false << false;
        QTest::newRow("1920 x 1080 at 200 %, scrolled") << "1920x1080"
                                                        << "2" << true << false;
#endif
    }

    void screens()
    {
        QFETCH(QString, size);
        QFETCH(QString, scale);
        QFETCH(bool, scrolled);
        QFETCH(bool, lateManager);
        static QMap<QString, QByteArray> designed; // the GIF of the designed screen, by scale
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef _WIN32
        // The suite's screen is the size asked for; the probe reads the resolution as it starts.
        QCOMPARE(QString("%1x%2").arg(::GetSystemMetrics(SM_CXSCREEN)).arg(::GetSystemMetrics(SM_CYSCREEN)), size);
        SystemResolution resolution(DWORD(scale.toDouble() * 96));
        QVERIFY(resolution.set());
#else
        if (lateManager && !windowManagerRuns())
            QSKIP("no window manager runs on this desktop to answer late");
        Child server;
        server.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp"});
        QVERIFY(server.process.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return server.process.canReadLine(); }, 20000));
        const QString display = ":" + QString::fromLatin1(server.process.readLine()).trimmed();

        environment.insert("DISPLAY", display);
        Child manager;
        if (windowManagerRuns()) {
            manager.process.setProcessEnvironment(environment);
            manager.process.setProcessChannelMode(QProcess::MergedChannels);
            manager.process.start("openbox", {"--sm-disable"});
            QVERIFY(manager.process.waitForStarted());
            QProcess check;
            check.setProcessEnvironment(environment);
            check.setProcessChannelMode(QProcess::MergedChannels);
            QByteArray said;
            QByteArray log;
            const bool managed = QTest::qWaitFor(
                [&] {
                    check.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
                    said = check.waitForFinished() ? check.readAll() : QByteArray("xprop did not finish");
                    // A window manager that could not open the display while another test
                    // server was coming up on the same machine is started again.
                    if (!said.contains("window id") && manager.process.state() == QProcess::NotRunning) {
                        log += manager.process.readAll();
                        manager.process.start("openbox", {"--sm-disable"});
                        manager.process.waitForStarted();
                    }
                    return said.contains("window id");
                },
                20000);
            QVERIFY2(managed && said.contains("window id"),
                     ("xprop: " + said + "\nopenbox: " + log + manager.process.readAll()).constData());
        }

        environment.insert("QT_SCALE_FACTOR", scale);
#endif
        QProcess probe;
        // The ratio the probe's window must have on that screen.
        environment.insert("TQ_PROBE_RATIO", scale);
        if (scrolled)
            environment.insert("TQ_PROBE_SCROLLED", "1");
        QTemporaryDir kept;
        environment.insert("TQ_PROBE_GIF", kept.filePath("chart.gif"));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
#ifndef _WIN32
        if (lateManager) {
            // Openbox announces itself on the root window before it has started: stopped then,
            // it never took the program's window. It has started once it does what a client
            // asks: a number of desktops other than its own, asked again until it has it.
            int asked = -1;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const int now = desktops(environment);
                    if (now > 0 && now == asked)
                        return true;
                    if (asked < 0 && now > 0)
                        asked = now + 1;
                    if (asked > 0) {
                        QProcess ask;
                        ask.setProcessEnvironment(environment);
                        ask.start("xdotool", {"set_num_desktops", QString::number(asked)});
                        ask.waitForFinished();
                    }
                    return false;
                }(),
                60000);
        }
        Stopped busy(manager.process.processId(), lateManager);
#endif
        probe.start(QCoreApplication::applicationDirPath() + "/screen_probe", {});
        QVERIFY(probe.waitForStarted());
#ifndef _WIN32
        if (lateManager) {
            QTRY_VERIFY_WITH_TIMEOUT(mainWindowAskedToBeMaximised(environment), 60000);
            QTest::qWait(1500);
            busy.letGo();
        }
#else
        Q_UNUSED(lateManager);
#endif
        QVERIFY(probe.waitForFinished(240000));
        const QByteArray output = probe.readAll();
        const bool passed = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        // The probe's whole output, which a failure message would cut.
        if (!passed)
            qWarning().noquote() << output;
        QVERIFY2(passed, "the probe failed (its output above)");
        QFile gif(kept.filePath("chart.gif"));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        const QByteArray bytes = gif.readAll();
        if (size == "1280x1024" && !scrolled) {
            designed[scale] = bytes;
            return;
        }
        QVERIFY2(designed.contains(scale), "the designed screen's row at this scale runs first");
        QVERIFY2(bytes == designed[scale], "the GIF differs from the one the designed screen saves");
    }
};

QTEST_GUILESS_MAIN(TestScreens)
#include "tst_screens.moc"
