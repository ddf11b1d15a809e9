#include "AppTestSupport.h"

#include "CommandHandler.h"
#include "Desktop.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "TChart.h"
#include "UserError.h"
#include "WindowMenu.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>

namespace {

// The buttons the system offers on a top-level window's frame, as the system itself tells
// them: on Windows by the window's style, on X11 by the actions the window manager allows on
// the window (_NET_WM_ALLOWED_ACTIONS), which it sets from what it has decided to draw.
// Empty until the system tells, and where it does not: no window manager on X11, none that
// announces its actions, a Wayland client.
struct FrameButtons
{
    bool minimise = false;
    bool maximise = false;
    bool close = false;
};

std::optional<FrameButtons> frameButtons(const QWidget &window)
{
#ifdef _WIN32
    const auto style = GetWindowLongPtrW(reinterpret_cast<HWND>(window.winId()), GWL_STYLE);
    return FrameButtons{(style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0, (style & WS_SYSMENU) != 0};
#else
    if (QGuiApplication::platformName() != "xcb")
        return std::nullopt;
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "_NET_WM_ALLOWED_ACTIONS"});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return std::nullopt;
    const QByteArray output = xprop.readAllStandardOutput();
    if (!output.contains("_NET_WM_ACTION_"))
        return std::nullopt;
    return FrameButtons{output.contains("_NET_WM_ACTION_MINIMIZE"), output.contains("_NET_WM_ACTION_MAXIMIZE_"),
                        output.contains("_NET_WM_ACTION_CLOSE")};
#endif
}

// frameButtons once the system has told them (a window manager, once it has taken the window
// on); empty where it does not tell.
std::optional<FrameButtons> waitForFrameButtons(const QWidget &window)
{
#ifndef _WIN32
    if (QGuiApplication::platformName() != "xcb" || !SystemInput::windowManagerRuns())
        return std::nullopt;
#endif
    std::optional<FrameButtons> buttons;
    if (!QTest::qWaitFor([&] { return (buttons = frameButtons(window)).has_value(); }, 5000))
        return std::nullopt;
    return buttons;
}

// Activates `form` as a user does: a click on a point of its client area that no other
// window covers (told by the pointer's entering it there).
void clickOnTheMainWindow(TForm1 &form)
{
    const QWidget *client = form.clientArea->viewport();
    const int right = client->width() - 20;
    const int bottom = client->height() - 20;
    for (const QPoint at : {QPoint(20, 20), QPoint(right, 20), QPoint(20, bottom), QPoint(right, bottom)}) {
        SystemInput::moveTo(client->mapToGlobal(at));
        if (QTest::qWaitFor([&] { return client->underMouse(); }, 1000)) {
            SystemInput::click();
            return;
        }
    }
    QFAIL("no point of the main window's client area is free to click");
}

// Whether the window manager refuses to minimise `window`: on X11 one that announces its
// actions and leaves minimise out (openbox then ignores a request to minimise it). Windows
// minimises any window it is asked to, whatever buttons its frame has.
bool minimiseRefused(const QWidget &window)
{
#ifdef _WIN32
    Q_UNUSED(window);
    return false;
#else
    const std::optional<FrameButtons> buttons = waitForFrameButtons(window);
    return buttons && !buttons->minimise;
#endif
}

// How often `window` was shown or hidden while this lives.
struct ShowsAndHides : QObject
{
    int count = 0;
    explicit ShowsAndHides(QWidget &window) { window.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

// The texts of the keys the program is given while this lives, whichever of its windows takes
// them: as a key press, or as the shortcut check that comes first (an access key is taken
// there, and then no press follows).
struct KeyTexts : QObject
{
    QStringList texts;
    KeyTexts() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
            texts << static_cast<QKeyEvent *>(event)->text();
        return false;
    }
};

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    // Pins the state before any command has run. mmSaveAnalysis and mmSaveChart5sec report
    // themselves enabled even now; what bars the way to saving is the disabled mmSave, as
    // saveCannotBeReachedBeforeAFileIsOpen checks.
    void startUp()
    {
        TestProgram program;
        program.show();
        TForm1 &form = *program.form;
        QCOMPARE(form.windowTitle(), QString("VORKA.TQ - Диагностика кратковременной образной памяти"));
        QVERIFY(!form.mmOpen->isEnabled());
        QVERIFY(!form.mmSave->isEnabled());
        QVERIFY(form.mmSaveAnalysis->isEnabled());
        QVERIFY(form.mmSaveChart5sec->isEnabled());
        QVERIFY(!form.paWork->isVisible());
        QVERIFY(!program.aboutBox->isVisible());
        QVERIFY(form.lineBuffer != nullptr);
        QVERIFY(form.meAnalysis()->toPlainText().isEmpty());
        QCOMPARE(form.AppDir, program.folder->path() + "/");
        QCOMPARE(form.clientArea->viewport()->size(), QSize(1024, 730));
        QVERIFY(!form.clientArea->horizontalScrollBar()->isVisible());
        QVERIFY(!form.clientArea->verticalScrollBar()->isVisible());
        // The two parts tile the viewport with no gap: the chart takes rows 1 to 369, the text
        // starts at 370 and ends at 370 + 360 = 730, and both reach x = 1 + 1023 = 1024. Changing
        // one height means changing the other.
        QCOMPARE(form.Chart5sec->geometry(), QRect(1, 1, 1023, 369));
        QCOMPARE(form.meAnalysis()->geometry(), QRect(1, 370, 1023, 360));
        // Wider than the 1024-pixel viewport on purpose of this check: the overhang must not bring
        // up a horizontal scroll bar.
        QCOMPARE(form.Bevel1->geometry(), QRect(0, 0, 1032, 2));
        QCOMPARE(form.OpenDialog1().nameFilters(), QStringList{"Data files (*.txt;*.cry)"});
        QCOMPARE(form.SaveDialog().nameFilters(), QStringList{"Reults files (*.txt;*gif)"});
        QVERIFY(form.SaveDialog().confirmsOverwrite());
        // With no default suffix QFileDialog adds no extension, so a name is taken as it was
        // typed.
        QVERIFY(form.SaveDialog().defaultSuffix().isEmpty());
    }

    void menuCaptionsGetAccessKeys()
    {
        TestProgram program;
        // Each picture in its 16 x 16 cell, and the program's icon on the window.
        for (QAction *item :
             {program.form->mmOpen, program.form->mmSave, program.form->mmSaveAnalysis, program.form->mmSaveChart5sec})
            QCOMPARE(item->icon().availableSizes(), QList<QSize>{QSize(16, 16)});
        QVERIFY(!program.form->windowIcon().isNull());
        QCOMPARE(program.form->mmOpen->text(), QString("&Data"));
        QCOMPARE(program.form->mmSave->text(), QString("&Save"));
        QCOMPARE(program.form->mmSaveAnalysis->text(), QString("&Analysis"));
        QCOMPARE(program.form->mmSaveChart5sec->text(), QString("&Chart"));
        // The key comes from the ampersand in the caption alone; no separate shortcut is set on
        // the action.
        QVERIFY(program.form->mmOpen->shortcut().isEmpty());
    }

    void onlyCommand1025ShowsTheAboutBox_data()
    {
        QTest::addColumn<uint>("command");
        QTest::addColumn<bool>("shows");
        QTest::newRow("1025") << 1025u << true;
        QTest::newRow("1024") << 1024u << false;
        QTest::newRow("1026") << 1026u << false;
        // 1039 is 0x40F and 1025 is 0x401, so they become equal once the low four bits are
        // dropped. The row makes sure the About command is compared with those bits in place,
        // although Close is recognised without them in standardEntriesActOnTheWindow.
        QTest::newRow("1039 (low bits differ)") << 1039u << false;
        QTest::newRow("1041") << 1041u << false;
        // Equal to 1025 in its low 16 bits, so this row fails if the command is ever cut down to
        // 16 bits before the comparison.
        QTest::newRow("1025 + 0x10000") << (1025u | 0x10000u) << false;
        QTest::newRow("maximize") << WindowCommand::Maximize << false;
    }

    void onlyCommand1025ShowsTheAboutBox()
    {
        QFETCH(uint, command);
        QFETCH(bool, shows);
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(command);
        QCOMPARE(program.aboutBox->isVisible(), shows);
        // Showing the box is not enough to unlock Data; it has to be confirmed with OK.
        QVERIFY(!program.form->mmOpen->isEnabled());
    }

    void windowMenuHoldsTheStandardEntriesThenAbout()
    {
        TestProgram program;
        program.show();
        QMenu *menu = program.form->windowMenu->menu();
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 8);
        QVERIFY(actions[6]->isSeparator());
        QCOMPARE(actions[7]->text(), QString("О программе"));
        QCOMPARE(actions[7]->data().toUInt(), 1025u);
        QCOMPARE(actions[5]->data().toUInt(), WindowCommand::Close);
        // It is the menu bar's first item, shown as the program's icon.
        QMenuBar *bar = program.form->menuBar();
        QCOMPARE(bar->actions().constFirst(), program.form->windowMenu->menuAction());
        QVERIFY(!program.form->windowMenu->menuAction()->icon().isNull());
#ifdef _WIN32
        // Windows' own menu of the window has the entry too, below a separator.
        const HMENU system = ::GetSystemMenu(reinterpret_cast<HWND>(program.form->winId()), FALSE);
        QVERIFY(system != nullptr);
        const int count = ::GetMenuItemCount(system);
        QVERIFY(count >= 2);
        QCOMPARE(::GetMenuItemID(system, count - 1), UINT{1025});
        wchar_t caption[64] = {};
        QVERIFY(::GetMenuStringW(system, count - 1, caption, 64, MF_BYPOSITION) > 0);
        QCOMPARE(QString::fromWCharArray(caption), QString("О программе"));
        QVERIFY(::GetMenuState(system, count - 2, MF_BYPOSITION) & MF_SEPARATOR);
#endif
    }

#ifdef _WIN32
    // A command chosen in Windows' own menu of the window comes as WM_SYSCOMMAND, through
    // the system's message queue, and is compared whole as the window menu's are.
    void systemMenuCommandShowsTheAboutBox_data()
    {
        QTest::addColumn<uint>("command");
        QTest::addColumn<bool>("shows");
        QTest::newRow("1025") << 1025u << true;
        QTest::newRow("1039 (low bits differ)") << 1039u << false;
    }

    void systemMenuCommandShowsTheAboutBox()
    {
        QFETCH(uint, command);
        QFETCH(bool, shows);
        TestProgram program;
        program.show();
        const HWND window = reinterpret_cast<HWND>(program.form->winId());
        QVERIFY(::PostMessageW(window, WM_SYSCOMMAND, command, 0));
        if (shows) {
            QTRY_VERIFY(program.aboutBox->isVisible());
        } else {
            QTest::qWait(200);
            QVERIFY(!program.aboutBox->isVisible());
        }
    }
#endif

    // The keyboard way to the About box, and so to everything: F10 or Alt alone takes the
    // keyboard to the menu bar, Down opens the window menu, Up and Enter choose its last
    // entry. The keys go through the system's input, where a window manager sees them first.
    // Right after the box has closed the keyboard is the main window's: the same way leads
    // to the box again, and Data's access key opens its dialog.
    void keyboardReachesTheAboutBox_data()
    {
        QTest::addColumn<QStringList>("toMenuBar");
        QTest::newRow("F10") << QStringList{"F10"};
        QTest::newRow("Alt alone") << QStringList{"alt"};
    }

    void keyboardReachesTheAboutBox()
    {
        QFETCH(QStringList, toMenuBar);
        TestProgram program;
        program.show();
        QMenuBar *bar = program.form->menuBar();
        for (int time = 0; time < 2; ++time) {
            SystemInput::key(toMenuBar);
            QTRY_COMPARE(bar->activeAction(), program.form->windowMenu->menuAction());
            SystemInput::key("Down");
            QTRY_VERIFY(program.form->windowMenu->menu()->isVisible());
            SystemInput::key(QStringList{"Up", "Return"});
            QTRY_VERIFY(program.aboutBox->isVisible());
            QTRY_VERIFY(program.aboutBox->isActiveWindow());
            SystemInput::key("Return");
            QTRY_VERIFY(program.form->mmOpen->isEnabled());
            QVERIFY(!program.aboutBox->isVisible());
            QTRY_VERIFY(program.form->isActiveWindow());
        }
        auto opened = std::make_shared<bool>(false);
        whenModal<QFileDialog>([opened](QFileDialog *dialog) {
            *opened = true;
            dialog->reject();
        });
        SystemInput::key("alt+d");
        QTRY_VERIFY(*opened);
    }

    // Where the desktop passes Alt+Space on (no window manager takes it), it opens the
    // window menu too.
    void altSpaceOpensTheWindowMenuWhereItArrives()
    {
        TestProgram program;
        program.show();
#ifdef _WIN32
        // Windows opens the window's system menu, its first entry current; the last one is
        // the program's.
        SystemInput::key({"alt+space", "Up", "Return"}, 300);
        QTRY_VERIFY(program.aboutBox->isVisible());
        QVERIFY(!program.form->windowMenu->menu()->isVisible());
        return;
#endif
        QMenu *menu = program.form->windowMenu->menu();
        QMenuBar *bar = program.form->menuBar();
        // A pop-up menu of another program: the window manager's own window menu.
        const auto desktopMenuShown = [] {
            QList<WId> own;
            for (const QWidget *widget : QApplication::topLevelWidgets())
                own << widget->internalWinId();
            const QList<SystemInput::ShownWindow> shown = SystemInput::shownWindows();
            return std::any_of(shown.begin(), shown.end(), [&own](const SystemInput::ShownWindow &window) {
                return window.type == "_NET_WM_WINDOW_TYPE_POPUP_MENU" && !own.contains(window.id);
            });
        };
        SystemInput::key("alt+space");
        QVERIFY(QTest::qWaitFor([&] { return menu->isVisible() || desktopMenuShown(); }, 5000));
        if (!menu->isVisible()) {
            // The window manager (openbox, KDE, GNOME) took it for its own window menu. The
            // program's menu stays closed, the Alt of the key leaves the menu bar alone, and
            // when that menu closes the keyboard is back in the window, for its own keys.
            QVERIFY2(SystemInput::windowManagerRuns(),
                     "Alt+Space reached the program and did not open its window menu");
            QVERIFY(bar->activeAction() == nullptr);
            SystemInput::key("Escape");
            QTRY_VERIFY(!desktopMenuShown());
            QTRY_VERIFY(hasKeyboard(*program.form));
            QVERIFY(!menu->isVisible());
            QVERIFY(bar->activeAction() == nullptr);
            SystemInput::key("F10");
            QTRY_COMPARE(bar->activeAction(), program.form->windowMenu->menuAction());
            SystemInput::key("Down");
            QTRY_VERIFY(menu->isVisible());
        }
        SystemInput::key(QStringList{"Up", "Return"});
        QTRY_VERIFY(program.aboutBox->isVisible());
    }

    void windowMenuOpensWithTheMouse()
    {
        TestProgram program;
        program.show();
        QMenuBar *bar = program.form->menuBar();
        const QRect item = bar->actionGeometry(program.form->windowMenu->menuAction());
        // The window menu's item lies wholly to the left of Data, so a click at its centre cannot
        // land on the neighbour.
        QVERIFY(item.right() < bar->actionGeometry(program.form->mmOpen).left());
        SystemInput::moveTo(bar->mapToGlobal(item.center()));
        SystemInput::click();
        QTRY_VERIFY(program.form->windowMenu->menu()->isVisible());
        // "Размер" is grey: the window's size is fixed.
        QCOMPARE(program.form->windowMenu->menu()->actions()[2]->text(), QString("Размер"));
        QVERIFY(!program.form->windowMenu->menu()->actions()[2]->isEnabled());
        SystemInput::key("Escape");
        QTRY_VERIFY(!program.form->windowMenu->menu()->isVisible());
    }

    // The current menu bar item keeps a readable caption: the style's mark of the current
    // item and the caption's colour stand apart on the screen.
    void currentMenuBarItemShowsItsCaption()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        QMenuBar *bar = program.form->menuBar();
        bar->setActiveAction(program.form->mmOpen);
        QTRY_COMPARE(bar->activeAction(), program.form->mmOpen);
        QTest::qWait(200);
        // The caption's part of the item, right of its 16-pixel picture, inside its frame.
        const QRect item = bar->actionGeometry(program.form->mmOpen);
        const QRect caption = QRect(bar->mapToGlobal(item.topLeft()), item.size()).adjusted(24, 3, -3, -3);
        const QImage shot = SystemInput::screenPixels(caption);
        const int ground = qGray(shot.pixel(shot.width() - 1, shot.height() / 2));
        int inked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (std::abs(qGray(shot.pixel(x, y)) - ground) > 96)
                    ++inked;
        QVERIFY2(inked >= 10, qPrintable(QString("%1 pixels of the caption stand out").arg(inked)));
        bar->setActiveAction(nullptr);
    }

    void standardEntriesActOnTheWindow()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(WindowCommand::Minimize);
        // The desktop carries out state changes in its own time, so each command is followed by a
        // wait; Restore sent before the window is minimised would prove nothing.
        QTRY_VERIFY(program.form->windowState() & Qt::WindowMinimized);
        program.form->windowMenuCommand(WindowCommand::Restore);
        QTRY_VERIFY(!(program.form->windowState() & Qt::WindowMinimized));
        program.form->windowMenuCommand(WindowCommand::Close | 0x3); // the low bits are not part of it
        QTRY_VERIFY(!program.form->isVisible());
    }

    void okEnablesData()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(1025);
        // The event goes straight to the button, so the test does not depend on the box having the
        // focus.
        QTest::mouseClick(program.aboutBox->OKButton, Qt::LeftButton);
        QVERIFY(!program.aboutBox->isVisible());
        QVERIFY(program.form->mmOpen->isEnabled());
        QVERIFY(!program.form->mmSave->isEnabled());
        QVERIFY(!program.form->paWork->isVisible());

        // Confirming again changes nothing more.
        program.form->windowMenuCommand(1025);
        program.aboutBox->OKButton->click();
        QVERIFY(program.form->mmOpen->isEnabled());
        QVERIFY(!program.form->mmSave->isEnabled());
    }

    void enterPressesOkEscapeDoesNothing()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowActive(program.aboutBox));
        // A plain QDialog would close on Escape. Here the key must neither hide the box nor count
        // as a confirmation.
        QTest::keyClick(program.aboutBox, Qt::Key_Escape);
        QVERIFY(program.aboutBox->isVisible());
        QVERIFY(!program.form->mmOpen->isEnabled());
        QTest::keyClick(program.aboutBox, Qt::Key_Return);
        QVERIFY(!program.aboutBox->isVisible());
        QVERIFY(program.form->mmOpen->isEnabled());
    }

    void closingTheBoxOnlyHidesIt()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(1025);
        // close() returns true when the window accepts being closed. The box must survive it as an
        // object, since the same pointer is used to show it again below, and Data must stay locked
        // because OK was not pressed.
        QVERIFY(program.aboutBox->close());
        QVERIFY(!program.aboutBox->isVisible());
        QVERIFY(!program.form->mmOpen->isEnabled());
        program.form->windowMenuCommand(1025);
        QVERIFY(program.aboutBox->isVisible());
    }

    void aboutBoxLayout()
    {
        TestProgram program;
        TAboutBox &box = *program.aboutBox;
        QCOMPARE(box.windowTitle(), QString("О программе"));
        // The design's client area, below the box's own title bar where it draws one.
        QCOMPARE(box.contentsRect().size(), QSize(298, 225));
        QCOMPARE(box.size(), box.contentsRect().size().grownBy(box.contentsMargins()));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(!(box.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(box.findChild<QWidget *>("boxTitleBar") != nullptr || box.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!box.isModal());
        QCOMPARE(box.OKButton->geometry(), QRect(111, 196, 75, 25));
        QVERIFY(box.OKButton->isDefault());
        QCOMPARE(box.Panel2->geometry(), QRect(8, 8, 281, 185));
        QCOMPARE(box.AppIcon->geometry(), QRect(12, 8, 32, 32));
        QCOMPARE(box.AppIcon->toolTip(), QString("Click twice here!"));
        QCOMPARE(box.AppIcon->pixmap().size(), QSize(32, 32));
        QCOMPARE(box.WebLabel->geometry(), QRect(56, 10, 185, 15));
        QCOMPARE(box.WebLabel->toolTip(), QString("Web Site"));
        QCOMPARE(box.Label1->text(), QString(" Version 2.01"));
        QCOMPARE(box.Label1->pos(), QPoint(13, 76));
        QVERIFY(box.Label3->text().startsWith("Диагностика кратковременной\nобразной памяти\n("));
        QCOMPARE(box.Label4->text(), QString("Contact points are: "));
        QVERIFY(box.Label5->text().startsWith("WWW: "));
        QVERIFY(box.Label6->text().startsWith("E-Mail: "));
    }

    // The About box and the message boxes have a close button and neither minimise nor
    // maximise, as the system draws their frames.
    void boxesHaveOnlyACloseButton_data()
    {
        QTest::addColumn<bool>("about");
        QTest::newRow("About box") << true;
        QTest::newRow("message box") << false;
    }

    void boxesHaveOnlyACloseButton()
    {
        QFETCH(bool, about);
        TestProgram program;
        program.show();
        // What the box shows, looked at while it is shown. The toolkit's own frame on Wayland
        // offers minimise and maximise whatever the flags ask: there the box draws its title
        // bar itself, whose close button closes it.
        std::optional<FrameButtons> buttons;
        struct OwnTitleBar
        {
            bool frameless = false;
            QStringList buttons;
            bool closes = false;
        };
        std::optional<OwnTitleBar> own;
        const auto look = [&](QDialog &box) {
            buttons = waitForFrameButtons(box);
            if (const QWidget *titleBar = box.findChild<QWidget *>("boxTitleBar")) {
                own = OwnTitleBar{bool(box.windowFlags() & Qt::FramelessWindowHint), {}, false};
                const auto titleButtons = titleBar->findChildren<QAbstractButton *>();
                for (const QAbstractButton *button : titleButtons)
                    own->buttons << button->objectName();
                if (titleButtons.size() == 1) {
                    titleButtons.front()->click();
                    own->closes = !box.isVisible();
                }
            }
        };
        if (about) {
            program.form->windowMenuCommand(1025);
            QVERIFY(QTest::qWaitForWindowExposed(program.aboutBox));
            look(*program.aboutBox);
        } else {
            bool answered = false;
            whenModal<QMessageBox>([&](QMessageBox *box) {
                look(*box);
                answered = true;
                if (box->isVisible())
                    box->button(QMessageBox::Ok)->click();
            });
            showError(program.form.get(), "Cannot open file /x/y.");
            QVERIFY(answered);
        }
        QCOMPARE(own.has_value(), isWaylandDesktop());
        if (own) {
            QVERIFY(own->frameless);
            QCOMPARE(own->buttons, QStringList{"closeButton"});
            QVERIFY(own->closes);
            return;
        }
        if (!buttons)
            QSKIP("the system does not tell which buttons the frame has");
        QVERIFY(buttons->close);
        QVERIFY(!buttons->minimise);
        QVERIFY(!buttons->maximise);
    }

    // A minimised box is not on the screen: choosing the entry brings it back.
    void minimisedAboutBoxComesBack()
    {
        TestProgram program;
        program.show();
        TAboutBox &box = *program.aboutBox;
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        if (minimiseRefused(box))
            QSKIP("the window manager offers no minimise for the box, and refuses to minimise it");
        // Minimised as soon as it shows, mostly before the program has centred it by its
        // frame, which must not bring it back. It is minimised when the system shows it so,
        // not when Qt has merely asked for it.
        const auto shownMinimised = [&] { return SystemInput::shownMinimised(box.winId()); };
        box.showMinimized();
        QTRY_VERIFY(box.isMinimized());
        QTRY_VERIFY(shownMinimised().value_or(true));
        // The user chooses the entry from the main window, which they click first. The
        // system gives the main window the keyboard after the minimise, and may do so late
        // (openbox under Wine on a busy machine): a restore before that would be followed
        // by the main window's activation, which no user could be quick enough to see.
        // (Where the compositor places the windows the box is the main window's dialog,
        // which weston shows again and gives the keyboard to when the main window is clicked.)
        if (!compositorPlacesWindows()) {
            clickOnTheMainWindow(*program.form);
            QTRY_VERIFY(hasKeyboard(*program.form));
        }
        program.form->windowMenuCommand(1025);
        QTRY_VERIFY(!box.isMinimized());
        QTRY_VERIFY(!shownMinimised().value_or(false));
        QTRY_VERIFY(box.isActiveWindow());
        QTRY_VERIFY(hasKeyboard(box));
        SystemInput::key("Return");
        QTRY_VERIFY(program.form->mmOpen->isEnabled());
    }

    // The border is fixed: a drag on it leaves the restored client area at the design's
    // size. Only a window manager gives a border to drag.
    void borderDragKeepsTheRestoredSize()
    {
        if (!SystemInput::windowManagerRuns())
            QSKIP("no window manager, no border to drag");
        TestProgram program;
        program.show();
        TForm1 &form = *program.form;
        const QSize restored = form.size();
        QCOMPARE(form.clientArea->viewport()->size(), QSize(1024, 730));
        const QRect frame = form.frameGeometry();
        // The bottom right corner of the frame, just outside the client area.
        const QPoint corner = frame.bottomRight() - QPoint(1, 1);
        SystemInput::moveTo(corner);
        SystemInput::press();
        // The drag goes in two steps with the button held, so that there is movement on the way
        // and not just a press and a release in different places.
        SystemInput::moveTo(corner + QPoint(60, 40));
        SystemInput::moveTo(corner + QPoint(120, 80));
        SystemInput::release();
        // The size equals the restored one before any resize has been carried out, so the
        // comparison below would pass at once. The pause gives a wrong resize time to show.
        QTest::qWait(300);
        QTRY_COMPARE(form.size(), restored);
        QCOMPARE(form.clientArea->viewport()->size(), QSize(1024, 730));
        // Maximising still works, and restoring gives the design's size again.
        form.showMaximized();
        QTRY_VERIFY(form.windowState() & Qt::WindowMaximized);
        // The state flag can change before the new size arrives; waiting for the width too makes
        // sure showNormal() starts from a window that has really grown.
        QTRY_VERIFY(form.width() > restored.width());
        form.showNormal();
        QTRY_COMPARE(form.size(), restored);
    }

    // After an Open the work area covers the client area, Bevel1 included: the top left
    // pixels show the work area's face, not the bevel's shadow.
    void workAreaCoversBevel1()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        const QPoint client = program.form->clientArea->viewport()->mapToGlobal(QPoint(0, 0));
        const auto pixel = [&](QPoint at) {
            return SystemInput::screenPixels(QRect(client + at, QSize(1, 1))).pixelColor(0, 0);
        };
        const QColor face = program.form->palette().color(QPalette::Window);
        QTRY_VERIFY(pixel(QPoint(0, 0)) != face); // the bevel's dark line, before any Open
        openThroughDialog(program, program.dataFile("Petrova 1047 - 12 answers (decimal point).txt"));
        QTRY_VERIFY(program.form->paWork->isVisible());
        for (const QPoint at : {QPoint(0, 0), QPoint(0, 1), QPoint(1000, 0)})
            QTRY_COMPARE(pixel(at), face);
    }

    // Where the program places its windows (X11, Windows) the box is centred on the screen by
    // its frame at its first showing and keeps its place later. Where the compositor places
    // them (Wayland, XWayland) it is a dialog of the main window, which compositors centre on it.
    void aboutBoxCentredFirstThenKeepsItsPlace()
    {
        TestProgram program;
        program.show();
        TAboutBox &box = *program.aboutBox;
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        if (compositorPlacesWindows()) {
            QCOMPARE(box.windowType(), Qt::Dialog);
            QVERIFY(!box.isModal());
            QCOMPARE(box.windowHandle()->transientParent(), program.form->windowHandle());
            QSKIP("the compositor places the program's windows, the box among them");
        }
        const QRect screen = box.screen()->geometry();
        const QSize frame = box.frameGeometry().size();
        QTRY_COMPARE(box.frameGeometry().topLeft(), screen.topLeft() + QPoint((screen.width() - frame.width()) / 2,
                                                                              (screen.height() - frame.height()) / 2));

        box.move(box.pos() + QPoint(-150, 90));
        const QPoint moved = box.pos();
        QTRY_COMPARE(box.pos(), moved);
        box.OKButton->click();
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_COMPARE(box.pos(), moved);
    }

    void choosingTheEntryAgainChangesNothing()
    {
        TestProgram program;
        program.show();
        TAboutBox &box = *program.aboutBox;
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Where the program places the box, away from the centre: centred again, it would
        // move. Where the compositor places it, the box's window tells no true place.
        const bool placedByTheProgram = !compositorPlacesWindows();
        if (placedByTheProgram)
            box.move(box.pos() + QPoint(40, 40));
        const QPoint place = box.pos();
        // A Wayland client cannot activate its own windows: the user clicks on the main window.
        if (isWaylandDesktop())
            clickOnTheMainWindow(*program.form);
        else
            program.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        // Where the box is a dialog of the main window, a compositor may give the keyboard to
        // the dialog in the window's place (weston does, while the dialog is shown): the
        // window it made active stays active.
        QTest::qWait(placedByTheProgram ? 0 : 300);
        const QWidget *active = placedByTheProgram ? program.form.get() : QApplication::activeWindow();
        ShowsAndHides shown(box);
        program.form->windowMenuCommand(1025);
        QTest::qWait(100);
        QVERIFY(box.isVisible());
        QCOMPARE(shown.count, 0);
        if (placedByTheProgram)
            QCOMPARE(box.pos(), place);
        QCOMPARE(QApplication::activeWindow(), active);
        QCOMPARE(box.isActiveWindow(), active == &box);
    }

    void aboutBoxStaysOpenWhileTheMainWindowWorks()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(1025);
        QVERIFY(QTest::qWaitForWindowActive(program.aboutBox));
        program.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(program.form.get()));
        // The key is handed to the text while the box is open, and working there must not hide the
        // box.
        QTest::keyClicks(program.form->meAnalysis(), "x");
        QVERIFY(program.aboutBox->isVisible());
    }

    void saveCannotBeReachedBeforeAFileIsOpen()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        // Both ways in are tried, the access key and then a click on the item; the disabled mmSave
        // must keep its menu shut for each.
        QTest::keyClick(program.form.get(), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(100);
        QVERIFY(!program.form->mmSaveMenu->isVisible());
        QMenuBar *bar = program.form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(program.form->mmSave).center());
        QTest::qWait(100);
        QVERIFY(!program.form->mmSaveMenu->isVisible());
        QVERIFY(!program.form->mmSave->isEnabled());
    }

    // With the Russian layout active (as it is whenever the user has just typed notes) the
    // keys of Alt+S, A and C give «ы», «ф» and «с»: Save's entries still come by their keys.
    void accessKeysWorkByThePhysicalKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("dialogTitle");
        QTest::newRow("A gives ф") << "Cyrillic_ef"
                                   << "ф"
                                   << "Запись результатов анализа в txt.файл";
        QTest::newRow("C gives с") << "Cyrillic_es"
                                   << "с"
                                   << "Запись времени ответов в gif-файл";
    }

    void accessKeysWorkByThePhysicalKey()
    {
#ifndef _WIN32
        QFETCH(QString, key);
        QFETCH(QString, letter);
        QFETCH(QString, dialogTitle);
        // Weston's session has the layouts it was started with: the Russian one must be
        // among them. The keys then switch to it as the user's layout switch does.
        const bool nested = qEnvironmentVariableIsSet("TQ_WESTON_WINDOW");
        if (nested && !qEnvironmentVariable("TQ_WESTON_LAYOUTS").split(',').contains("ru"))
            QSKIP("weston's session has no Russian layout (TQ_WESTON_LAYOUTS)");
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        openThroughDialog(program, program.dataFile("Petrova 1047 - 12 answers (decimal point).txt"));
        QTRY_VERIFY(program.form->mmSave->isEnabled());
        QTRY_VERIFY(hasKeyboard(*program.form));
        // The Russian layout first, the US one second, as a Russian user's desktop has them.
        if (!nested)
            QCOMPARE(QProcess::execute("setxkbmap", {"-layout", "ru,us"}), 0);
        const auto usAgain = qScopeGuard([nested] {
            if (!nested)
                QProcess::execute("setxkbmap", {"-layout", "us"});
        });
        QTest::qWait(200);
        // What the keys gave: the letters of the Russian layout, not the Latin ones.
        KeyTexts typed;
        auto title = std::make_shared<QString>();
        whenModal<QFileDialog>([title](QFileDialog *dialog) {
            *title = dialog->windowTitle();
            dialog->reject();
        });
        SystemInput::key(QStringList{"alt+Cyrillic_yeru", key}, 200);
        QTRY_COMPARE(*title, dialogTitle);
        QVERIFY2(typed.texts.contains("ы") && typed.texts.contains(letter), qPrintable(typed.texts.join(' ')));
#else
        QSKIP("Windows' virtual keys are the physical ones: the X11 keymap is what is tested here");
#endif
    }

    // The toolkit's own texts are Russian like the program's: the file dialog's labels and
    // buttons, and the buttons of a question.
    void toolkitSpeaksRussian()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        QStringList seen;
        whenModal<QFileDialog>([&seen](QFileDialog *dialog) {
            // Buttons that show just a picture have no text and are left out, as they would fail
            // the pattern below.
            for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                if (button->isVisible() && !button->text().isEmpty())
                    seen << button->text();
            // These object names belong to the file dialog Qt builds from its own widgets. A
            // native dialog has no such children, and findChild would return null.
            seen << dialog->findChild<QLabel *>("fileNameLabel")->text();
            seen << dialog->findChild<QLabel *>("lookInLabel")->text();
            SystemInput::key("Escape");
        });
        program.form->mmOpen->trigger();
        QTRY_VERIFY(!seen.isEmpty());
        // Asks for at least one Cyrillic letter and no Latin one: "Открыть" passes, while "Open"
        // and a text of punctuation alone fail. Ё and ё are listed separately because they lie
        // outside the range А to я.
        const QRegularExpression russian("^[^A-Za-z]*[А-Яа-яЁё][^A-Za-z]*$");
        for (const QString &text : seen)
            QVERIFY2(russian.match(text).hasMatch(), qPrintable(text));

        auto asked = std::make_shared<QStringList>();
        whenModal<QMessageBox>([asked](QMessageBox *box) {
            for (const QAbstractButton *button : box->buttons())
                *asked << button->text();
            SystemInput::key("Escape");
        });
        // The result is compared straight after the call without a wait, so the callback must be
        // registered beforehand: it reads the buttons and closes the box while the call is still
        // running.
        askReplace(program.form.get(), ProgramTitle, "x.gif");
        QCOMPARE(asked->size(), 2);
        for (const QString &text : *asked)
            QVERIFY2(russian.match(text).hasMatch(), qPrintable(text));
    }

    // The design's Windows faces, where the system lacks them, are drawn in faces of the
    // same metrics; the popup menus use the menu bar's font.
    void designFontsHaveMetricFaces()
    {
        TestProgram program;
#ifdef _WIN32
        QSKIP("Windows has the design's faces");
#endif
        QVERIFY2(QFontDatabase::families().contains("Liberation Sans"), "fonts-liberation2 comes with the program");
        // QFontInfo names the face really used for drawing, whereas QFont would just repeat the
        // family that was asked for.
        QCOMPARE(QFontInfo(program.form->font()).family(), QString("Liberation Sans"));
        QCOMPARE(QFontInfo(program.aboutBox->font()).family(), QString("Liberation Sans"));
        QCOMPARE(QFontInfo(program.form->meAnalysis()->font()).family(), QString("Liberation Mono"));
        QCOMPARE(QFontInfo(QFont("Arial")).family(), QString("Liberation Sans"));
        for (QMenu *menu : {program.form->windowMenu->menu(), program.form->mmSaveMenu})
            QCOMPARE(menu->font(), program.form->menuBar()->font());
    }

    void errorHandlerShowsTheMessageAndGoesOn()
    {
        TestProgram program;
        program.show();
        // Set up before the command runs, because the message box appears inside runCommand and
        // has to be answered there for the call to return.
        auto seen = catchMessageBox();
        bool after = false;
        runCommand(program.form.get(), [] { throw UserError("Cannot open file /x/y"); });
        // Reached only if runCommand kept the exception to itself; one that got out would leave
        // the test at the line before.
        after = true;
        QVERIFY(seen->seen);
        QCOMPARE(seen->caption, QString("VORKA.TQan"));
        QCOMPARE(seen->text, QString("Cannot open file /x/y."));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen->owner, program.form.get());
        QVERIFY(after);

        // A command that succeeds shows nothing.
        bool ran = false;
        runCommand(program.form.get(), [&] { ran = true; });
        QVERIFY(ran);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void closingTheMainWindowEndsTheProgram()
    {
        TestProgram program;
        program.show();
        program.form->windowMenuCommand(1025);
        // The box is left open on purpose of the check: Qt's own rule of quitting with the last
        // window closed would not apply while it is visible, so closing the main window must end
        // the program by itself.
        QVERIFY(program.aboutBox->isVisible());
        // Queued so that it runs once exec() has started; a close before that would have no event
        // loop to end.
        QTimer::singleShot(0, program.form.get(), [&] { program.form->close(); });
        // If closing did not end the event loop, this one does, and the test fails.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        // The buffer that startUp finds allocated is given up when the window closes, and the
        // pointer is cleared with it. The form object itself still exists, as TestProgram holds
        // it.
        QVERIFY(program.form->lineBuffer == nullptr);
        QVERIFY(!program.form->isVisible());
    }
};

// Supplies main() with the application object that the widgets need before any slot runs. The moc
// output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
