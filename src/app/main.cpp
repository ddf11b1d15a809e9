#include "CommandLine.h"
#include "KLan.h"
#include "ProgramDataFolder.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    QApplication application(argc, argv);
    prepareApplication(application);

    TForm1 form(programDataFolder());
    form.showMaximized();
    // Where no window manager gives the new window the keyboard, it takes it itself.
    form.activateWindow();
    // The toolkit has taken its own options out and decoded the names as the platform gives
    // them (UTF-16 on Windows).
    form.openAtStart(CommandLine::parse(QApplication::arguments().mid(1)).files);
    return QApplication::exec();
}
