/*
 * Turns an exception from a command into message text, and opens the box only after the catch
 * block has ended.
 */
#include "CommandHandler.h"

#include "UserError.h"

#include <new>

QString withFullStop(const QString &message)
{
    // "Done!" stays as it is, since "!" lies below ".".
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
        // Caught before its base std::exception, which would show the library's own text.
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &error) {
        message = QString::fromStdString(error.what());
    }
    showError(owner, withFullStop(message));
}
