#pragma once

#include <QList>
#include <QObject>

#include <utility>

class QAction;
class QByteArray;
class QMainWindow;
class QMenu;

// X11 gives a program no way to add entries to the window manager's menu of its window, so
// the main window carries its own: the first item of its menu bar, shown as the program's
// icon, reached like any menu (a click, F10 or Alt alone, then Down or Enter) and by
// Alt+Space where the desktop passes that key on. Every entry reports its command value to
// one handler, as the window manager's menu would. Where the window system lets a program
// add entries to its own menu of the window (Windows' system menu), the appended entries go
// there too.
namespace WindowCommand {
constexpr unsigned Size = 0xF000;
constexpr unsigned Move = 0xF010;
constexpr unsigned Minimize = 0xF020;
constexpr unsigned Maximize = 0xF030;
constexpr unsigned Close = 0xF060;
constexpr unsigned Restore = 0xF120;
// The entry "О программе" appended below the standard ones.
constexpr unsigned AboutCommandId = 1025;
} // namespace WindowCommand

class WindowMenu : public QObject
{
    Q_OBJECT

public:
    // Puts the menu, with the standard entries, first in the window's menu bar.
    explicit WindowMenu(QMainWindow &window);

    QMenu *menu() const { return m_menu; }
    // The menu's item in the menu bar.
    QAction *menuAction() const;

    // Appends a separator and then an entry with the given command value, to the window
    // system's menu of the window too.
    void appendEntry(const QString &caption, unsigned command);

    // Opens the menu from its place in the menu bar, its first entry current.
    void open();

    // What the window manager does with a command of its menu: the standard entries act on
    // the window (the low four bits are not part of the command); anything else, 1025
    // included, is left alone.
    static void defaultHandling(QWidget &window, unsigned command);

    // A message of the window system to the window (its nativeEvent, which sees the system
    // menu's commands as no application-wide filter does): a command of an appended entry
    // chosen in the window system's menu goes on as command().
    void windowSystemMessage(const QByteArray &eventType, void *message);

signals:
    void command(unsigned value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateEntries();
    // The window system's own menu of the window, one file per platform: joins it (when the
    // menu is made) and appends an entry to it.
    void joinSystemMenu();
    void appendToSystemMenu(const QString &caption, unsigned command);

    QMainWindow &m_window;
    QMenu *m_menu;
    // The entries appended below the standard ones: caption and command value.
    QList<std::pair<QString, unsigned>> m_appended;
};
