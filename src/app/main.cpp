#include "KLan.h"
#include "ProgramDataFolder.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    prepareApplication(application);

    TForm1 form(programDataFolder());
    form.showMaximized();
    // Where no window manager gives the new window the keyboard, it takes it itself.
    form.activateWindow();
    return QApplication::exec();
}
