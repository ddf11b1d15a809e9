#include "FontWarmUp.h"
#include "KLan.h"
#include "MessageBoxes.h"
#include "ProgramDataFolder.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FontWarmUp fonts;
    QApplication application(argc, argv);
    prepareApplication(application);
    const FontWarmUp::Filling fontDatabase = fonts.fillToolkitDatabase();

    const DataFolder folder = programDataFolder();
    TForm1 form(folder.folder);
    form.showMaximized();
    // Where no window manager gives the new window the keyboard, it takes it itself.
    form.activateWindow();
    if (!folder.message.isEmpty())
        showWarning(&form, ProgramTitle, folder.message);
    return QApplication::exec();
}
