#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPointer>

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

void decorateAsBox(QDialog &box)
{
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
        owner->activateWindow();
    return result;
}
