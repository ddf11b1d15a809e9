#include "CommandHandler.h"

#include "UserError.h"

#include <QMessageBox>

#include <new>

QString withFullStop(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void runCommand(QWidget *owner, const std::function<void()> &command)
{
    QString message;
    try {
        command();
        return;
    } catch (const UserError &error) {
        message = QString::fromStdString(error.what());
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        message = QString::fromStdString(error.what());
    }
    QMessageBox box(QMessageBox::Critical, ProgramTitle, withFullStop(message), QMessageBox::Ok, owner);
    box.exec();
}
