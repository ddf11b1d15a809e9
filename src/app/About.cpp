#include "About.h"

#include "DesignFonts.h"
#include "Desktop.h"
#include "KLan.h"
#include "KeyboardReturn.h"
#include "MessageBoxes.h"
#include "Pictures.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Lowered outer and raised inner bevel, one pixel each, in the box's color.
class BevelPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QRect outer = rect();
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        drawBevel(painter, outer, dark, light);
        drawBevel(painter, inner, light, dark);
    }

private:
    static void drawBevel(QPainter &painter, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
    {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
};

// A label whose text has a one-pixel shadow to the right and below.
class ShadowLabel : public QWidget
{
public:
    ShadowLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawText(rect().translated(1, 1), flags, m_text);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), flags, m_text);
    }

private:
    QString m_text;
};

QLabel *label(QWidget *parent, const QString &text, const QRect &place, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *result = new QLabel(text, parent);
    result->setAlignment(alignment | Qt::AlignTop);
    if (place.width() > 0) {
        result->setGeometry(place);
    } else {
        result->move(place.topLeft());
        result->adjustSize();
    }
    return result;
}

} // namespace

QPoint centredOnScreen(const QSize &screen, const QSize &window)
{
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

namespace {
// Where the compositor places the program's windows (Wayland, XWayland) the box is a dialog
// of the main window, which compositors centre on it; elsewhere it is a window of its own,
// centred on the screen.
QWidget *aboutBoxParent(TForm1 &form) { return compositorPlacesWindows() ? &form : nullptr; }
} // namespace

TAboutBox::TAboutBox(TForm1 &form) : QDialog(aboutBoxParent(form)), m_form(form)
{
    setWindowTitle(QStringLiteral("О программе"));
    resize(298, 225);
    decorateAsBox(*this);
    setModal(false);
    const QFont boxFont = designFont(QStringLiteral("MS Sans Serif"), 11);
    setFont(boxFont);

    // Where the box draws its own title bar, the design's client area lies below it.
    QWidget *content = this;
    if (contentsRect() != rect()) {
        content = new QWidget(this);
        content->setGeometry(contentsRect());
    }

    Panel2 = new BevelPanel(content);
    Panel2->setGeometry(8, 8, 281, 185);

    AppIcon = new QLabel(Panel2);
    AppIcon->setGeometry(12, 8, 32, 32);
    AppIcon->setPixmap(Pictures::programIcon());
    AppIcon->setToolTip(QStringLiteral("Click twice here!"));

    WebLabel = new ShadowLabel(QStringLiteral("VORKA.TQ.Analysis"), Panel2);
    QFont bold = boxFont;
    bold.setBold(true);
    WebLabel->setFont(bold);
    WebLabel->setGeometry(56, 10, 185, 15);
    WebLabel->setToolTip(QStringLiteral("Web Site"));

    Label3 = label(Panel2, QStringLiteral("Диагностика кратковременной\nобразной памяти\n(проект TQ Analysis)"),
                   QRect(69, 28, 0, 0), Qt::AlignHCenter);
    Label1 = label(Panel2, QStringLiteral(" Version 2.01"), QRect(13, 76, 0, 0));
    Label2 = label(Panel2, QStringLiteral("© 2026 проект TQ Analysis"), QRect(13, 95, 0, 0));

    auto *bevel = new QFrame(Panel2);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(5, 120, 271, 2);

    Label4 = label(Panel2, QStringLiteral("Contact points are: "), QRect(16, 128, 250, 13), Qt::AlignHCenter);
    Label5 = label(Panel2, QStringLiteral("WWW: сайта у проекта нет"), QRect(16, 147, 250, 13), Qt::AlignHCenter);
    Label6 = label(Panel2, QStringLiteral("E-Mail: адреса у проекта нет"), QRect(8, 164, 250, 13), Qt::AlignHCenter);
    Label6->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), content);
    OKButton->setGeometry(111, 196, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

void TAboutBox::showBox()
{
    // A box on the screen, in front or behind, is left as it is; a minimised one is not on
    // the screen and comes back.
    if (isVisible() && !isMinimized())
        return;
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // A Wayland client cannot restore a minimised window: shown anew, it comes back.
        if (parentWidget() != nullptr)
            hide();
    }
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    if (first && parentWidget() == nullptr) {
        // The window manager's frame is known only once the box is on the screen; until
        // then the main window's frame, drawn by the same window manager, stands in for it.
        const QMargins frame = m_form.windowHandle() != nullptr ? m_form.windowHandle()->frameMargins() : QMargins();
        m_firstPlace = centredPlace(size().grownBy(frame));
        move(m_firstPlace);
    }
    show();
    raise();
    activateWindow();
    if (first && parentWidget() == nullptr) {
        // Centre by the real frame once the window manager has put it on.
        QTimer::singleShot(0, this, [this] { centreByFrame(0); });
    }
}

QPoint TAboutBox::centredPlace(const QSize &frame) const
{
    const QRect screen = m_form.screen()->geometry();
    return centredOnScreen(screen.size(), frame) + screen.topLeft();
}

void TAboutBox::centreByFrame(int attempt)
{
    // A box the user has minimised meanwhile is left where it is: moved, it would come
    // back on the screen.
    if (!isVisible() || isMinimized())
        return;
    // The window manager adds its frame a moment after the box is mapped; once it has, the
    // box is centred by it, unless the user has moved it meanwhile. Without a window
    // manager there is no frame and the place given before showing is already right.
    if (windowHandle()->frameMargins().isNull()) {
        if (attempt < 40)
            QTimer::singleShot(25, this, [this, attempt] { centreByFrame(attempt + 1); });
        return;
    }
    const QPoint place = centredPlace(frameGeometry().size());
    if (frameGeometry().topLeft() == m_firstPlace && place != m_firstPlace)
        move(place);
}

void TAboutBox::OKButtonClick()
{
    hide();
    emit confirmed();
}

void TAboutBox::hideEvent(QHideEvent *event)
{
    // However the program closes the box (OK, its close button, Alt+F4), the keyboard goes
    // back to the main window; without a window manager nobody else would give it there.
    // A hide that the system reports is a minimise, after which the system gives the
    // keyboard elsewhere itself; and its report may come late, after the box has been brought
    // back and activated, when taking the keyboard away would leave it behind.
    const QWidget *active = QApplication::activeWindow();
    if (!event->spontaneous() && (active == this || active == nullptr) && m_form.isVisible() && !m_form.isMinimized())
        returnKeyboardTo(m_form);
    QDialog::hideEvent(event);
    // Under XWayland (an X server whose clients a Wayland compositor shows) weston leaves
    // an unmapped box's surface on the output, black, holding the keyboard: the box's window
    // goes with it and is made anew when the box is next shown.
    if (isXWayland())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible())
                destroy();
        });
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel: Escape does nothing here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
