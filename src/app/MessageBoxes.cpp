#include "MessageBoxes.h"

#include "Desktop.h"
#include "KeyboardReturn.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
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

} // namespace

void decorateAsBox(QDialog &box)
{
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.installEventFilter(new CloseButtonOnly(&box));
    box.setSizeGripEnabled(false);
    // A message box lays itself out when shown and fixes its size then; a box of fixed
    // layout does so now.
    if (qobject_cast<QMessageBox *>(&box) == nullptr)
        box.setFixedSize(box.size());
}

int runModal(QDialog &dialog)
{
    const QPointer<QWidget> owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const int result = dialog.exec();
    if (owner && owner->isVisible())
        returnKeyboardTo(*owner);
    return result;
}
