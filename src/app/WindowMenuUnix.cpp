#include "WindowMenu.h"

// X11 gives a program no way to add entries to the window manager's menu of its window: the
// menu in the menu bar is the only one.

void WindowMenu::joinSystemMenu() {}

void WindowMenu::appendToSystemMenu(const QString &, unsigned) {}

bool WindowMenu::eventFilter(QObject *watched, QEvent *event) { return QObject::eventFilter(watched, event); }

void WindowMenu::windowSystemMessage(const QByteArray &, void *) {}
