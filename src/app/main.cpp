#include "FontWarmUp.h"
#include "KLan.h"
#include "ProgramDataFolder.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FontWarmUp fonts;
    QApplication application(argc, argv);
    prepareApplication(application);
    const FontWarmUp::Filling fontDatabase = fonts.fillToolkitDatabase();

    TForm1 form(programDataFolder());
    form.showMaximized();
    // Where no window manager gives the new window the keyboard, it takes it itself.
    form.activateWindow();
    return QApplication::exec();
}
