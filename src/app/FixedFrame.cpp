#include "FixedFrame.h"

#include "Desktop.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// How long after being maximised, and so shown, the window fills the screen where no window
// manager does.
constexpr int MaximiseCheckMs = 200;
} // namespace

FixedFrame::FixedFrame(QMainWindow &window, QSize clientSize) : m_window(window), m_clientSize(clientSize) {}

void FixedFrame::windowStateChanged()
{
    // A Wayland compositor gives a window leaving the maximised state its size in the
    // configure that follows; a buffer of another size before it breaks the protocol
    // (weston closes the connection). There the restored size is kept when the window is
    // resized, once that configure has come.
    if (!isWaylandDesktop())
        keepRestoredSize();
    if (m_window.isMaximized())
        QTimer::singleShot(MaximiseCheckMs, &m_window, [this] { fillScreenWithoutWindowManager(); });
}

// Maximising is the window manager's work; where none runs, a maximised window would keep
// its restored size. Where one runs the window is left to it however long it takes to
// answer: given the size set here before it had framed the window, a busy openbox left the
// window unmaximised, at its design size, reaching beyond a small screen.
void FixedFrame::fillScreenWithoutWindowManager()
{
    if (!m_window.isMaximized() || m_window.windowHandle() == nullptr || windowManagerRuns())
        return;
    const QRect available = m_window.screen()->availableGeometry();
    if (m_window.geometry() != available)
        m_window.windowHandle()->setGeometry(available); // the widget's own setGeometry would un-maximise it
}

// The border is fixed: in the restored state the client area keeps the design's size. The
// window manager is not told so, since it then refuses to maximise the window; a size that
// a border drag gave it is undone instead.
void FixedFrame::keepRestoredSize()
{
    const QSize restored = restoredSize();
    if (m_window.windowState() != Qt::WindowNoState || m_window.size() == restored)
        return;
    QTimer::singleShot(0, &m_window, [this, restored] {
        if (m_window.windowState() == Qt::WindowNoState && m_window.size() != restored)
            m_window.resize(restored);
    });
}

QSize FixedFrame::restoredSize() const
{
    // The bar takes the height the main window's layout gives it at that width, which some
    // styles make taller than its size hint (Windows' style keeps a line below it).
    int bar = m_window.menuBar()->heightForWidth(m_clientSize.width());
    if (bar < 0)
        bar = m_window.menuBar()->sizeHint().height();
    return m_clientSize + QSize(0, bar);
}
