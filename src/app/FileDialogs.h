#pragma once

#include "FileFilter.h"

#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QFileSystemModel;
class QLineEdit;
class QMouseEvent;

// The program's file dialogs: Qt's own widgets (the same on every desktop), with the
// filter above, resizable. A save dialog asks before an existing file is replaced, itself,
// in plain text; a name too long for the file system is refused with a word rather than
// silently; closing the dialog from its name field never leaves the name completion's
// list behind on the screen; and a click beside that list does what it would do without it.
// It holds no folder open: the listing is read anew when the dialog shows, when it enters a
// folder, and while it is open whenever the folder's entries change; a folder that is gone
// gives way to the nearest one above it.
class FileDialog : public QFileDialog
{
public:
    FileDialog(QWidget *parent, AcceptMode mode, const QString &filter);

    // Whether a save dialog asks before an existing file is replaced (on at first).
    bool confirmsOverwrite() const { return m_confirmOverwrite; }
    void setConfirmOverwrite(bool confirm) { m_confirmOverwrite = confirm; }

    // The program's folder (with its trailing separator), whose Data and Results the side
    // bar offers; each run then lists the places users keep files (FileDialogPlaces.h).
    void setProgramFolder(const QString &appDir) { m_programFolder = appDir; }

    // The name field, into which the user types.
    QLineEdit *nameField() const;

    // Proposes a full file name. Where its folder exists the dialog shows that folder with
    // the name in the name field; where it does not, the name field holds the whole name,
    // which is then taken exactly as proposed (the list stays in the dialog's folder).
    void proposeFile(const QString &fileName);

    // Runs the dialog; the confirmed name, or an empty string when the user cancelled.
    QString run();

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void forwardMouseEvent(const QMouseEvent &event, QWidget &receiver);
    QFileSystemModel *fileModel() const;
    // Reads the folder shown anew: always, or only when its entries changed since last read.
    void relistFolder(bool always);
#ifndef Q_OS_WIN
    // Files whose names are not UTF-8 (ForeignNamesProxy.h): named in the name field when
    // chosen, opened by Enter and a double click.
    void listForeignNames();
    bool opensForeignName(QObject *watched, QEvent *event);
#endif

    bool m_confirmOverwrite = true;
    QString m_programFolder;
    // Where a press beside the name completion's list went, until its release follows.
    QPointer<QWidget> m_pressedBesideList;
    // While the dialog is open: looks whether the folder's entries changed.
    QTimer m_relist;
    // The folder last read and its entries then (names, sizes, times).
    QString m_listedFolder;
    QStringList m_listedEntries;
};
