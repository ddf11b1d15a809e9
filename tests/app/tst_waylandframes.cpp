// Windows that hide just as the compositor says their last frame is on the screen, on Qt's
// Wayland platform: the program lives on, and the windows go on drawing when shown again.
// With Qt 6.4's own handling of that notice, these steps abort the program within a few
// dozen hides (libwayland's "wl_proxy_unref: Assertion `proxy->refcount > 0' failed").

#include "WaylandFrameCallbacks.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// Counts its paintings, each in a colour of its own.
template <typename Base> class Counted : public Base
{
public:
    using Base::Base;
    int paintings = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        Base::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 40, 20), QColor::fromHsv((paintings++ * 37) % 360, 200, 200));
    }
};

// The frame notices come 2 ms late, as a busy machine makes them come; the window hides
// at a random moment of the next 20 ms, so that some hides fall in a notice's handling.
constexpr std::chrono::microseconds NoticeDelay{2000};
constexpr int Hides = 200;

} // namespace

class TestWaylandFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "wayland")
            QSKIP("frame notices come from a Wayland compositor: this runs on Qt's wayland platform");
        WaylandFrameCallbacks::delayFrameNoticesForTesting(NoticeDelay);
    }

    void windowsHideAsTheirFramesAreDone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a window") << "window";
        QTest::newRow("a dialog") << "dialog";
    }

    void windowsHideAsTheirFramesAreDone()
    {
        QFETCH(QString, kind);
        QWidget main;
        main.resize(320, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (QString(qVersion()).startsWith("6.4."))
            QVERIFY2(WaylandFrameCallbacks::inEffect(), "Qt 6.4's frame notices are not taken over");

        std::unique_ptr<QWidget> window;
        std::function<int()> paintings;
        std::function<void()> show;
        if (kind == "dialog") {
            auto *dialog = new Counted<QDialog>(&main);
            dialog->resize(160, 100);
            window.reset(dialog);
            paintings = [dialog] { return dialog->paintings; };
            show = [dialog] { dialog->show(); };
        } else {
            auto *plain = new Counted<QWidget>;
            plain->resize(160, 100);
            window.reset(plain);
            paintings = [plain] { return plain->paintings; };
            show = [plain] { plain->show(); };
        }

        QRandomGenerator random(2027);
        for (int hide = 0; hide < Hides; ++hide) {
            show();
            const int before = paintings();
            for (int frame = 0; frame < 3; ++frame) {
                window->update();
                QTest::qWait(5);
            }
            QVERIFY2(QTest::qWaitFor([&] { return paintings() > before; }),
                     qPrintable(QString("shown for the %1th time, the %2 was not drawn").arg(hide + 1).arg(kind)));
            QThread::usleep(random.bounded(20000));
            window->hide();
            QCoreApplication::processEvents();
        }
        // Shown for longer than the toolkit waits for a frame notice (a window whose notices
        // stop counts as hidden, and is no longer drawn), it is still drawn frame by frame.
        show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (int frame = 0; frame < 20; ++frame) {
            const int before = paintings();
            window->update();
            QVERIFY2(QTest::qWaitFor([&] { return paintings() > before; }, 1000),
                     qPrintable(QString("frame %1 of a %2 shown for long was not drawn").arg(frame + 1).arg(kind)));
            QTest::qWait(20);
        }
        QVERIFY(window->windowHandle()->isExposed());
        window->hide();
        // The callbacks of done frames are let go of, not gathered.
        QVERIFY2(WaylandFrameCallbacks::heldCallbacks() <= 2,
                 qPrintable(QString("%1 done frame callbacks held").arg(WaylandFrameCallbacks::heldCallbacks())));
    }
};

QTEST_MAIN(TestWaylandFrames)
#include "tst_waylandframes.moc"
