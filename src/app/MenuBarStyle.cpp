#include "MenuBarStyle.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {
constexpr int Cell = 16;
constexpr int Gap = 4;
} // namespace

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void MenuBarStyle::enterKeyboardMode(QMenuBar &bar)
{
    // The bar watches its window for Alt pressed and released with no other key between;
    // it is given just those two events. (A key event of Alt reports the Alt modifier
    // turned over: none given here reads as Alt held.)
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.window(), &release);
}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                     const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuBarItem || item == nullptr || item->icon.isNull())
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    QStyleOptionMenuItem textOnly = *item;
    textOnly.icon = QIcon();
    const QSize textSize = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
    const QSize base = QProxyStyle::sizeFromContents(type, &textOnly, textSize, widget);
    if (item->text.isEmpty())
        return {Cell + 2 * Gap, std::max(base.height(), Cell + 4)};
    return {base.width() + Cell + Gap, std::max(base.height(), Cell + 4)};
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuBarItem || item == nullptr || item->icon.isNull()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The item's frame and highlight as the style draws them, then picture and caption.
    QStyleOptionMenuItem frame = *item;
    frame.icon = QIcon();
    frame.text.clear();
    QProxyStyle::drawControl(element, &frame, painter, widget);

    const bool enabled = item->state & State_Enabled;
    const QRect r = item->rect;
    const QRect cell(r.left() + Gap, r.top() + (r.height() - Cell) / 2, Cell, Cell);
    item->icon.paint(painter, cell, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect(cell.right() + Gap, r.top(), r.right() - cell.right() - Gap, r.height());
    // Fusion fills the current item with the highlight and writes on it in the highlighted
    // text colour; the Windows styles mark it with a light frame and keep the text colour,
    // as their own captions do.
    const bool selected = (item->state & State_Selected) && enabled;
    const bool filled = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->palette, enabled,
                 item->text, selected && filled ? QPalette::HighlightedText : QPalette::ButtonText);
}
