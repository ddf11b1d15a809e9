#include "AppTestSupport.h"

#include <QDBusConnection>
#include <QMenuBar>

// The program on a desktop whose global menu takes the applications' menu bars.
class TestGlobalMenu : public QObject
{
    Q_OBJECT

private slots:
    void menuBarStaysInWindow()
    {
        // The global menu announces itself on the session bus under this name; the toolkit
        // looks for it when the first menu bar is made.
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "no session bus");
        QVERIFY(bus.registerService(QStringLiteral("com.canonical.AppMenu.Registrar")));

        TestProgram program;
        program.show();
        QMenuBar *bar = program.form->menuBar();
        QVERIFY(!bar->isNativeMenuBar());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(bar->height() > 16);
        QCOMPARE(program.form->centralWidget()->geometry().top(), bar->geometry().bottom() + 1);
    }
};

QTEST_MAIN(TestGlobalMenu)
#include "tst_globalmenu.moc"
