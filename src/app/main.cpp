#include "About.h"
#include "CommandHandler.h"
#include "KLan.h"
#include "ProgramDataFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramTitle);

    TForm1 form(programDataFolder());
    TAboutBox aboutBox(form);
    form.setAboutBox(&aboutBox);
    form.showMaximized();
    return QApplication::exec();
}
