/*
 * Puts option texts into a message box and takes file names from the toolkit's decoded arguments
 * or a dropped URL.
 */
#include "CommandLineText.h"

#include "MessageBoxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

void showCommandLineText(int argc, char *argv[], const QString &text, bool error)
{
    // A widget needs an application object; this one ends with the function, so none may exist
    // yet.
    QApplication application(argc, argv);
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, ProgramTitle, text.trimmed(),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QStringList startArguments(int, char *[]) { return QApplication::arguments().mid(1); }

QString droppedFile(const QUrl &url)
{
    const QFileInfo file(url.toLocalFile());
    return url.isLocalFile() && file.isFile() ? file.absoluteFilePath() : QString();
}
