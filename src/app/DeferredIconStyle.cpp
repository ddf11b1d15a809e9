#include "DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// A standard picture that asks the style's base for itself the first time anything about it
// is wanted, then answers as that picture does. The style and the widget are held weakly: with
// the style gone by then, the application's current style is asked; with the widget gone,
// the picture is asked for no widget.
class DeferredStandardIcon : public QIconEngine
{
public:
    DeferredStandardIcon(const DeferredIconStyle &style, QStyle::StandardPixmap picture, const QWidget *widget)
        : m_style(&style), m_picture(picture), m_widget(widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As the toolkit's pixmap engines paint: the pixmap for the rectangle at the device's
        // ratio, drawn into it. (Painting through the picture's own icon would fit the
        // rectangle, already fitted by the icon that calls this, once more, a pixel narrower
        // where the picture's sides do not scale evenly.)
        const QPaintDevice *device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    // Sizes here are in device pixels, as an engine is asked for them; the picture is asked
    // at a ratio of 1 so that it does not scale them once more. (A scaled pixmap is asked of
    // this too, as of any engine that does not know scales of its own.)
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QIcon &real = icon();
        if (real.isNull())
            return {};
        // The icon would scale the size by the screen's ratio: its pixmap for `size` at a
        // ratio of 1 is what its engine answers.
        return real.pixmap(size, 1.0, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }

    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }

    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

private:
    DeferredStandardIcon(const DeferredStandardIcon &other) = default;

    QIcon &icon()
    {
        if (!m_read) {
            const QStyle *style = m_style != nullptr ? m_style->baseStyle() : QApplication::style();
            m_icon = style->standardIcon(m_picture, nullptr, m_widget);
            m_read = true;
        }
        return m_icon;
    }

    QPointer<const DeferredIconStyle> m_style;
    QStyle::StandardPixmap m_picture;
    QPointer<const QWidget> m_widget;
    QIcon m_icon;
    bool m_read = false;
};

} // namespace

DeferredIconStyle::DeferredIconStyle(QStyle *base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap picture, const QStyleOption *option, const QWidget *widget) const
{
    if (option != nullptr)
        return QProxyStyle::standardIcon(picture, option, widget);
    return QIcon(new DeferredStandardIcon(*this, picture, widget));
}
