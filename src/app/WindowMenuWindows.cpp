#include "WindowMenu.h"

#include <QEvent>
#include <QMainWindow>

#include <windows.h>

// Windows gives every window its system menu: the appended entries go there too, and their
// commands come back as WM_SYSCOMMAND.

void WindowMenu::joinSystemMenu() { m_window.installEventFilter(this); }

void WindowMenu::appendToSystemMenu(const QString &caption, unsigned command) { m_appended.append({caption, command}); }

bool WindowMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A new native window has the system's standard menu: the entries are appended to it.
    if (watched == &m_window && event->type() == QEvent::WinIdChange && m_window.internalWinId() != 0) {
        const HMENU menu = ::GetSystemMenu(reinterpret_cast<HWND>(m_window.internalWinId()), FALSE);
        if (menu != nullptr) {
            for (const auto &[caption, value] : m_appended) {
                ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                ::AppendMenuW(menu, MF_STRING, value, reinterpret_cast<const wchar_t *>(caption.utf16()));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowMenu::windowSystemMessage(const QByteArray &eventType, void *message)
{
    // The whole value is compared: Windows keeps its own bits in the lowest four of the
    // standard commands. The message then goes on to the system's handling, which does
    // nothing with it, as it does the standard entries.
    const MSG *msg = static_cast<const MSG *>(message);
    if (eventType != "windows_generic_MSG" || msg->message != WM_SYSCOMMAND)
        return;
    for (const auto &entry : m_appended) {
        if (msg->wParam == entry.second) {
            emit command(entry.second);
            break;
        }
    }
}
