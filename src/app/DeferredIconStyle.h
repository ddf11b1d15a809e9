#pragma once

#include <QProxyStyle>

// The application's style: the toolkit's own style, except that its standard pictures asked
// for without a style option (the menu bar's overflow button, a message box's symbol, a file
// dialog's buttons) are read when first drawn, sized or asked for pixmaps rather than when
// asked for. Most are never drawn: the menu bar's overflow button appears only when the
// bar's items do not fit, and reading its picture would load every image-format plugin at
// start-up. The pictures are those of the base style, pixel for pixel.
class DeferredIconStyle : public QProxyStyle
{
public:
    // Takes ownership of `base`; with none, the toolkit's default style as QProxyStyle picks it.
    explicit DeferredIconStyle(QStyle *base = nullptr);

    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
