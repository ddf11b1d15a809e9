#include "WindowMenu.h"

#include "Pictures.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

WindowMenu::WindowMenu(QWidget &window) : QObject(&window), m_window(window)
{
    m_button = new QToolButton(&window);
    m_button->setIcon(QIcon(Pictures::programIcon()));
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Меню окна"));
    m_menu = new QMenu(&window);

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
    connect(m_button, &QToolButton::clicked, this, &WindowMenu::open);
}

void WindowMenu::appendEntry(const QString &caption, unsigned command)
{
    m_menu->addSeparator();
    m_menu->addAction(caption)->setData(command);
}

void WindowMenu::open() { m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height()))); }

void WindowMenu::updateEntries()
{
    const Qt::WindowStates state = m_window.windowState();
    const bool maximised = state & Qt::WindowMaximized;
    const bool minimised = state & Qt::WindowMinimized;
    for (QAction *action : m_menu->actions()) {
        switch (action->data().toUInt()) {
        case WindowCommand::Restore:
            action->setEnabled(maximised || minimised);
            break;
        case WindowCommand::Move:
        case WindowCommand::Size:
            action->setEnabled(!maximised && !minimised);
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
    switch (command & 0xFFF0u) {
    case WindowCommand::Restore:
        window.showNormal();
        break;
    case WindowCommand::Move:
        if (QWindow *handle = window.windowHandle())
            handle->startSystemMove();
        break;
    case WindowCommand::Size:
        if (QWindow *handle = window.windowHandle())
            handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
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
        break;
    }
}
