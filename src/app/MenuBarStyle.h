#pragma once

#include <QProxyStyle>

class QMenuBar;

// Menu bar items with both their picture and their caption, the picture in a 16 × 16 cell
// to the left of the caption (Qt's own menu bars show one or the other); an item with a
// picture and no caption shows the picture alone. Alt pressed and released alone takes the
// keyboard to the menu bar, its first item current, as on Windows.
class MenuBarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;

    // Takes the keyboard to the bar as Alt alone does (F10 on Windows).
    static void enterKeyboardMode(QMenuBar &bar);

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};
