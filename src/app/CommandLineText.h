#pragma once

#include <QString>

// Shows a text of the command line's options where the platform's users read it: on the
// standard output (or, for an error, the standard error) where a program has them; in a
// message box on Windows, where a window program has no console. Needs no display on
// Linux; makes no window there.
void showCommandLineText(int argc, char *argv[], const QString &text, bool error);
