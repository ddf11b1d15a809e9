#pragma once

#include "MessageBoxes.h"

#include <QString>

#include <functional>

class QWidget;

// The message as the error box shows it: a full stop is added when the message is not
// empty and its last character's code lies above that of ".".
QString withFullStop(const QString &message);

// The top-level handler: runs one command to its end and shows any failure that leaves it
// in a message box owned by `owner` (critical icon, a single OK, the text shown literally).
// No exception goes on into the event loop; the program then waits for the next command.
void runCommand(QWidget *owner, const std::function<void()> &command);
