#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

// The program's message boxes and questions. Their texts quote file names and file
// contents, so they are always shown literally, never read as markup. When a box or dialog
// closes, the window that owns it has the keyboard again.

// The program's title: it names the program and captions the error message boxes.
inline const QString ProgramTitle = QStringLiteral("VORKA.TQan");

// An error box owned by `owner`: the error icon, the caption ProgramTitle, a single OK.
void showError(QWidget *owner, const QString &text);

// A warning box with a single OK.
void showWarning(QWidget *owner, const QString &caption, const QString &text);

// Whether an existing file may be replaced; No is the default answer. `fileName` is the
// name as shown (without its folder).
bool askReplace(QWidget *owner, const QString &caption, const QString &fileName);

// Whether a text may be written although the file cannot hold some of its characters,
// which it would hold as "?". `lost` names the first few of them. No is the default answer,
// and Escape gives it.
bool askWriteWithLoss(QWidget *owner, const QString &caption, const QStringList &lost);

// What to do with edits to the analysis that have not been saved, before they would be
// lost. Cancel is what Escape gives; Yes, save them first, is the default.
enum class UnsavedEditsAnswer { Save, Discard, Cancel };
UnsavedEditsAnswer askSaveEdits(QWidget *owner, const QString &caption);

// The frame every box of the program asks for: a title and a close button, no minimise, no
// maximise, at a fixed size, whatever the desktop; a window manager that draws those buttons
// whatever the flags ask (openbox) is told what it needs each time the box's window is made.
// Where the program draws its windows' frames (Wayland, whose toolkit frame would offer
// those buttons), the box draws its own title bar above its contents (its contentsRect());
// a box of fixed layout is then as much taller. Call it once the box has its design's size.
void decorateAsBox(QDialog &box);

// Runs a modal dialog to its end and hands the keyboard back to the window that owns it:
// some window managers leave the focus on the closed window. Returns the dialog's result.
int runModal(QDialog &dialog);
