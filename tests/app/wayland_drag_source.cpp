// Another program on the Wayland desktop that files are dragged from, as from a file manager:
//   wayland_drag_source TYPE HEX [TYPE HEX]...
// It shows a small window in DragSourceColour; a button pressed on it starts a drag that offers
// each MIME type with the bytes the hexadecimal digits give. The data goes to the window it
// is dropped on through the compositor (wl_data_device), as any other program's does. It
// prints "entered" when the pointer comes onto its window, "pressed" when the drag starts
// and, once it has ended, "copied" when the target
// took the drop or "refused" when the button was let go where nothing accepted it, then ends.

#include "DragSource.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

void say(const char *word)
{
    std::puts(word);
    std::fflush(stdout);
}

class SourceWindow : public QRasterWindow
{
public:
    explicit SourceWindow(const QStringList &offer) : m_offer(offer) {}

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), DragSourceColour); }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            say("entered");
        return QRasterWindow::event(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_dragged)
            return;
        m_dragged = true;
        auto *data = new QMimeData;
        for (qsizetype i = 0; i + 1 < m_offer.size(); i += 2)
            data->setData(m_offer[i], QByteArray::fromHex(m_offer[i + 1].toLatin1()));
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        say("pressed");
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say(done == Qt::CopyAction ? "copied" : "refused");
        QCoreApplication::quit();
    }

private:
    QStringList m_offer;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList offer = application.arguments().mid(1);
    if (offer.isEmpty() || offer.size() % 2 != 0) {
        std::fputs("usage: wayland_drag_source TYPE HEX [TYPE HEX]...\n", stderr);
        return 2;
    }
    SourceWindow window(offer);
    window.setTitle(QStringLiteral("drag source"));
    window.resize(DragSourceSize);
    window.show();
    return application.exec();
}
