#pragma once

#include <QString>

// The folder that holds the program's Data and Results folders, with its trailing
// separator.
//
// A program with a Data folder beside it (the portable zip, the build tree) keeps its own
// folder, programFolder, and nothing is touched. An installed program has none there: it
// uses userFolder, the user's own data folder, and lays it out when it has no Data yet (the
// first start): an empty Results and a Data folder holding copies of the files in
// samplesFolder. Data appears whole or not at all; a folder that cannot be laid out (no
// room, no rights) is left as it was and still returned, so that the dialogs start where
// they can. Every folder given ends with its separator.
QString programDataFolder(const QString &programFolder, const QString &userFolder, const QString &samplesFolder);

// The same for the running program: its own folder, the user's application data folder
// (~/.local/share/VORKA.TQan/ on Linux, %APPDATA%\VORKA.TQan\ on Windows; the application
// name must be set before) and the samples that the installation put beside the program's
// shared data.
QString programDataFolder();
