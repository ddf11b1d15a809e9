#pragma once

#include <QString>

// The folder that holds the program's Data and Results folders, and what the user must be
// told about it.
struct DataFolder
{
    // With its trailing separator.
    QString folder;
    // In Russian, for a message box: what could not be laid out or repaired, and what was
    // moved aside to make room; empty when there is nothing to say.
    QString message;
};

// Where the program's files go.
//
// A program with a Data folder beside it (the portable zip, the build tree) keeps its own
// folder, programFolder, and nothing is touched, as long as its Results folder takes files
// or is missing (a save then says so). Where that Results folder is there but takes no
// files (a program unpacked where the user may not write), and where there is no Data
// beside the program (an installed program, or one copied alone), the user's own folder
// userFolder serves, and is made whole at every start: the folder itself, a Data folder
// with copies of the samples (those of the program's own Data, else those in
// samplesFolder), and an empty Results. A Data or Results that is a file is moved aside
// under a free name, and a Data left half-copied by a start cut short is removed. Data
// appears whole or not at all. What cannot be made is said in the message, and the folder
// is still returned, so that the dialogs start where they can. Every folder given ends
// with its separator.
DataFolder programDataFolder(const QString &programFolder, const QString &userFolder, const QString &samplesFolder);

// The user's own folder: VORKA.TQan in the user's Documents folder (its localised name
// included), where file managers and mail programs show it; with its trailing separator.
QString userDataFolder();

// The same for the running program: its own folder, the user's folder, and the samples
// that the installation put beside the program's shared data.
DataFolder programDataFolder();
