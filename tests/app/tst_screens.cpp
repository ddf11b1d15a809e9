// The program on the screens its users have: a netbook, a laptop at 125 %, a large screen
// at 200 %. For each, a virtual X server of that size (with a window manager when the test
// itself runs under one) and the probe run on it at that scale.

#include <QProcess>
#include <QtTest>

namespace {

bool windowManagerRuns()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    return xprop.waitForFinished() && xprop.readAllStandardOutput().contains("window id");
}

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
    void screens_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        QTest::newRow("netbook 1024 x 600") << "1024x600"
                                            << "1";
        QTest::newRow("laptop 1280 x 720 at 125 %") << "1280x720"
                                                    << "1.25";
        QTest::newRow("1920 x 1080 at 200 %") << "1920x1080"
                                              << "2";
        QTest::newRow("1280 x 1024 as designed") << "1280x1024"
                                                 << "1";
    }

    void screens()
    {
        QFETCH(QString, size);
        QFETCH(QString, scale);
        Child server;
        server.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp"});
        QVERIFY(server.process.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return server.process.canReadLine(); }, 20000));
        const QString display = ":" + QString::fromLatin1(server.process.readLine()).trimmed();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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

        QProcess probe;
        environment.insert("QT_SCALE_FACTOR", scale);
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationDirPath() + "/screen_probe", {});
        QVERIFY(probe.waitForStarted());
        QVERIFY(probe.waitForFinished(240000));
        const QByteArray output = probe.readAll();
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, output.constData());
    }
};

QTEST_GUILESS_MAIN(TestScreens)
#include "tst_screens.moc"
