#include "CommandLine.h"
#include "CommandLineText.h"
#include "KLan.h"
#include "MessageBoxes.h"
#include "ProgramDataFolder.h"
#include "ProgramStart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerCommandLine(argc, argv))
        return *status;
    QApplication application(argc, argv);
    prepareApplication(application);

    const DataFolder folder = programDataFolder();
    TForm1 form(folder.folder);
    form.showMaximized();
    // Where no window manager gives the new window the keyboard, it takes it itself.
    form.activateWindow();
    if (!folder.message.isEmpty())
        showWarning(&form, ProgramTitle, folder.message);
    // The toolkit has taken its own options out of argc and argv.
    form.openAtStart(CommandLine::parse(startArguments(argc, argv)).files);
    return QApplication::exec();
}
