#pragma once

#include <QProxyStyle>

// Menu bar items with both their picture and their caption, the picture in a 16 × 16 cell
// to the left of the caption (Qt's own menu bars show one or the other).
class MenuBarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};
