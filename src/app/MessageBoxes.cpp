#include "MessageBoxes.h"

#include "Desktop.h"
#include "KeyboardReturn.h"

#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace {

int runBox(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    decorateAsBox(box);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return runModal(box);
}

} // namespace

void showError(QWidget *owner, const QString &text)
{
    runBox(owner, QMessageBox::Critical, ProgramTitle, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(QWidget *owner, const QString &caption, const QString &text)
{
    runBox(owner, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool askReplace(QWidget *owner, const QString &caption, const QString &fileName)
{
    const QString question = QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(fileName);
    // Any result but Yes counts as a refusal; Escape gives No, the only button with a rejecting
    // role.
    return runBox(owner, QMessageBox::Warning, caption, question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No) == QMessageBox::Yes;
}

namespace {

// A character as a question names it: itself between quotation marks, or, where it shows
// nothing (a control, a format character such as a zero-width space, a blank other than the
// space), its code.
QString namedCharacter(const QString &character)
{
    const char32_t code =
        character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : char32_t(character[0].unicode());
    const QChar::Category category = QChar::category(code);
    const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format ||
                           category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned ||
                           category == QChar::Separator_Space || category == QChar::Separator_Line ||
                           category == QChar::Separator_Paragraph;
    if (invisible)
        return QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("«%1»").arg(character);
}

} // namespace

bool askWriteWithLoss(QWidget *owner, const QString &caption, const QStringList &lost)
{
    QStringList named;
    for (const QString &character : lost)
        named << namedCharacter(character);
    const QString question = QStringLiteral("В тексте есть символы, которых нет в кодировке Windows-1251: %1.\n"
                                            "В файл они будут записаны как «?».\n\nЗаписать файл так?")
                                 .arg(named.join(QStringLiteral(", ")));
    return runBox(owner, QMessageBox::Warning, caption, question, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::No) == QMessageBox::Yes;
}

UnsavedEditsAnswer askSaveEdits(QWidget *owner, const QString &caption)
{
    const QString question = QStringLiteral("Анализ изменён и не сохранён.\nСохранить его?");
    switch (runBox(owner, QMessageBox::Warning, caption, question,
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return UnsavedEditsAnswer::Save;
    case QMessageBox::No:
        return UnsavedEditsAnswer::Discard;
    default:
        return UnsavedEditsAnswer::Cancel;
    }
}

namespace {

// Each time a box's window is made (the first showing, and again where it is made anew), the
// desktop learns that the box has only a close button, before the window is shown.
class CloseButtonOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WinIdChange) {
            const auto *box = static_cast<QWidget *>(watched);
            if (box->internalWinId() != 0 && box->windowHandle() != nullptr)
                offerOnlyCloseButton(*box->windowHandle());
        }
        return QObject::eventFilter(watched, event);
    }
};

// The box's own title bar, where the compositor leaves the frame to the program and the
// toolkit's own frame would offer minimise and maximise (Qt's Wayland decorations draw them
// whatever the window flags ask): the title, a close button, and a press that lets the user
// move the box as a frame's title bar does. It lies across the box's top, above the box's
// contents, which the box's top margin keeps clear for it.
class TitleBar : public QWidget
{
public:
    static constexpr int Height = 22;

    explicit TitleBar(QDialog &box) : QWidget(&box)
    {
        setObjectName(QStringLiteral("boxTitleBar"));
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setToolTip(QStringLiteral("Закрыть"));
        connect(close, &QToolButton::clicked, &box, &QWidget::close);
        m_close = close;
        setGeometry(0, 0, box.width(), Height);
        // Drawn as wide as the box and as its activation is: the box tells of both.
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(0, 0, static_cast<QWidget *>(watched)->width(), Height);
        else if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            update();
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *) override { m_close->setGeometry(width() - Height, 1, Height - 2, Height - 2); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        painter.fillRect(rect(), palette().color(active ? QPalette::Highlight : QPalette::Mid));
        painter.setPen(palette().color(active ? QPalette::HighlightedText : QPalette::Window));
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(rect().adjusted(Height, 0, -Height, 0), Qt::AlignCenter, window()->windowTitle());
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr)
            window()->windowHandle()->startSystemMove();
    }

private:
    QWidget *m_close = nullptr;
};

} // namespace

void decorateAsBox(QDialog &box)
{
    if (isWaylandDesktop()) {
        // No frame of the toolkit's (which drops this hint beside the hints of its buttons):
        // the box's own title bar instead, above its contents.
        box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        box.setContentsMargins(0, TitleBar::Height, 0, 0);
        new TitleBar(box);
    } else {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        box.installEventFilter(new CloseButtonOnly(&box));
    }
    box.setSizeGripEnabled(false);
    // A message box lays itself out when shown and fixes its size then; a box of fixed
    // layout does so now: its size is its client area's, below a title bar of its own.
    if (qobject_cast<QMessageBox *>(&box) == nullptr)
        box.setFixedSize(box.size().grownBy(box.contentsMargins()));
}

int runModal(QDialog &dialog)
{
    const QPointer<QWidget> owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const int result = dialog.exec();
    if (owner && owner->isVisible())
        returnKeyboardTo(*owner);
    return result;
}
