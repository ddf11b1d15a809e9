/*
 * Builds a menu of window commands in a window's menu bar and carries those commands out on
 * request. Each entry keeps its command value as its action's data, and that number alone ties
 * building, enabling and reporting together. Choosing an entry only emits command(); the window
 * changes when defaultHandling() is called with the value.
 */
#include "WindowMenu.h"

#include "Pictures.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

WindowMenu::WindowMenu(QMainWindow &window) : QObject(&window), m_window(window)
{
    m_menu = new QMenu(&window);
    m_menu->setIcon(QIcon(Pictures::programIcon()));
    m_menu->setToolTip(QStringLiteral("Меню окна"));
    QMenuBar *bar = window.menuBar();
    // In an empty menu bar value(0) gives a null action, and inserting before null appends, so the
    // menu comes first either way.
    bar->insertMenu(bar->actions().value(0), m_menu);

    const std::pair<const char *, unsigned> standard[] = {
        {"Восстановить", WindowCommand::Restore}, {"Переместить", WindowCommand::Move},
        {"Размер", WindowCommand::Size},          {"Свернуть", WindowCommand::Minimize},
        {"Развернуть", WindowCommand::Maximize},  {"Закрыть", WindowCommand::Close},
    };
    for (const auto &[caption, value] : standard) {
        QAction *action = m_menu->addAction(QString::fromUtf8(caption));
        action->setData(value);
    }
    connect(m_menu, &QMenu::aboutToShow, this, &WindowMenu::updateEntries);
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) { emit command(action->data().toUInt()); });
    joinSystemMenu();
}

QAction *WindowMenu::menuAction() const { return m_menu->menuAction(); }

void WindowMenu::appendEntry(const QString &caption, unsigned command)
{
    m_menu->addSeparator();
    m_menu->addAction(caption)->setData(command);
    appendToSystemMenu(caption, command);
}

void WindowMenu::open()
{
    m_window.activateWindow();
    m_window.menuBar()->setActiveAction(menuAction());
}

void WindowMenu::updateEntries()
{
    // The state is a set of flags: a window minimised while maximised has both, which leaves
    // Restore enabled and Move, Minimize and Maximize disabled.
    const Qt::WindowStates state = m_window.windowState();
    const bool maximised = state & Qt::WindowMaximized;
    const bool minimised = state & Qt::WindowMinimized;
    for (QAction *action : m_menu->actions()) {
        // A separator has no data and reads as 0, so it reaches the default branch, as appended
        // values such as 1025 do, and stays as it was.
        switch (action->data().toUInt()) {
        case WindowCommand::Restore:
            action->setEnabled(maximised || minimised);
            break;
        case WindowCommand::Move:
            action->setEnabled(!maximised && !minimised);
            break;
        case WindowCommand::Size:
            // The window has a fixed size: it can be maximised, never sized.
            action->setEnabled(false);
            break;
        case WindowCommand::Minimize:
            action->setEnabled(!minimised);
            break;
        case WindowCommand::Maximize:
            action->setEnabled(!maximised);
            break;
        default:
            break;
        }
    }
}

void WindowMenu::defaultHandling(QWidget &window, unsigned command)
{
    // For example, 0xF012 becomes 0xF010 and moves the window, while 1025 (0x401) becomes 0x400
    // and matches no case.
    switch (command & 0xFFF0u) {
    case WindowCommand::Restore:
        window.showNormal();
        break;
    case WindowCommand::Move:
        // A widget has no window handle before its native window is created; Move then does
        // nothing.
        if (QWindow *handle = window.windowHandle())
            handle->startSystemMove();
        break;
    case WindowCommand::Minimize:
        window.showMinimized();
        break;
    case WindowCommand::Maximize:
        window.showMaximized();
        break;
    case WindowCommand::Close:
        window.close();
        break;
    default:
        // Size among them: the window's size is fixed.
        break;
    }
}
