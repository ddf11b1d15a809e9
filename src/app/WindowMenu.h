#pragma once

#include <QObject>

class QMenu;
class QToolButton;
class QWidget;

// X11 gives a program no way to add entries to the window manager's menu of its window, so
// the main window carries its own: a button with the program's icon at the left end of the
// menu bar, opened by a click or Alt+Space. Every entry reports its command value to one
// handler, as the window manager's menu would.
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
    // Builds the button and its menu for `window`; the button is to be placed by the caller.
    explicit WindowMenu(QWidget &window);

    QToolButton *button() const { return m_button; }
    QMenu *menu() const { return m_menu; }

    // Appends a separator and then an entry with the given command value.
    void appendEntry(const QString &caption, unsigned command);

    // Opens the menu below its button.
    void open();

    // What the window manager does with a command of its menu: the standard entries act on
    // the window (the low four bits are not part of the command); anything else, 1025
    // included, is left alone.
    static void defaultHandling(QWidget &window, unsigned command);

signals:
    void command(unsigned value);

private:
    void updateEntries();

    QWidget &m_window;
    QToolButton *m_button;
    QMenu *m_menu;
};
