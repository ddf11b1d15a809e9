#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's title: it names the program and captions the error message boxes.
inline const QString ProgramTitle = QStringLiteral("VORKA.TQan");

// The message as the error box shows it: a full stop is added when the message is not
// empty and its last character's code lies above that of ".".
QString withFullStop(const QString &message);

// The top-level handler: runs one command to its end and shows any failure that leaves it
// in a message box owned by `owner` (critical icon, a single OK). No exception goes on into
// the event loop; the program then waits for the next command.
void runCommand(QWidget *owner, const std::function<void()> &command);
