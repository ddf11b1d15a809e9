#include "KeyboardReturn.h"

#include "Desktop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr int HoldLimitMs = 3000;
constexpr int CheckEveryMs = 10;

// The X window that has the focus now; None (0) or PointerRoot (1) when no window has it.
xcb_window_t focusNow(xcb_connection_t *connection)
{
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

// Holds the keyboard for one window until the window manager has given the focus to a
// window other than the closed one, or the limit has passed; then lets it go and ends.
class KeyboardHold : public QObject
{
public:
    KeyboardHold(QWidget &window, xcb_connection_t *connection)
        : QObject(&window), m_window(&window), m_connection(connection), m_closed(focusNow(connection)),
          m_limit(HoldLimitMs)
    {
        m_check.setInterval(CheckEveryMs);
        connect(&m_check, &QTimer::timeout, this, &KeyboardHold::check);
        m_check.start();
        check();
    }

private:
    void check()
    {
        const bool mine = m_window && m_window->isVisible() && !m_window->isMinimized();
        const xcb_window_t focus = focusNow(m_connection);
        if (!mine || m_limit.hasExpired() || (focus > XCB_INPUT_FOCUS_POINTER_ROOT && focus != m_closed)) {
            end();
            return;
        }
        // An open pop-up menu holds the keyboard itself, and lets it go when it closes.
        if (QApplication::activePopupWidget() != nullptr) {
            m_held = false;
            return;
        }
        if (!m_held)
            m_held = m_window->windowHandle()->setKeyboardGrabEnabled(true);
    }

    void end()
    {
        m_check.stop();
        if (m_held && QApplication::activePopupWidget() == nullptr && m_window && m_window->windowHandle() != nullptr)
            m_window->windowHandle()->setKeyboardGrabEnabled(false);
        m_held = false;
        deleteLater();
    }

    QPointer<QWidget> m_window;
    xcb_connection_t *m_connection;
    xcb_window_t m_closed; // the focus when the dialog closed: its window's, or none
    QDeadlineTimer m_limit;
    QTimer m_check;
    bool m_held = false;
};

} // namespace

void returnKeyboardTo(QWidget &window)
{
    window.activateWindow();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!isXWayland() || x11 == nullptr || x11->connection() == nullptr || window.windowHandle() == nullptr)
        return;
    new KeyboardHold(window, x11->connection());
}
