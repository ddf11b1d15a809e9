#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// Shows a text of the command line's options where the platform's users read it: on the
// standard output (or, for an error, the standard error) where a program has them; in a
// message box on Windows, where a window program has no console. Needs no display on
// Linux; makes no window there.
void showCommandLineText(int argc, char *argv[], const QString &text, bool error);

// The words after the program's name, once the toolkit has taken its own options out of
// `argc` and `argv`: on Windows as the toolkit decoded them (the system gives UTF-16); on
// Linux from the bytes, each file name along a path read as the program shows names
// (FileNameBytes.h), so that a name that is not UTF-8 still names its file.
QStringList startArguments(int argc, char *argv[]);

// The file a dropped URL names, as a full path in the form startArguments gives; empty when
// the URL names no local regular file. On Linux the URL holds the name's bytes, which the
// toolkit would read as UTF-8 only.
QString droppedFile(const QUrl &url);
