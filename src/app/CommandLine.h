#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line: `tqan [FILE]`, `tqan --help`, `tqan --version`. A file manager
// starts the program with the file the user double-clicked; the two options answer scripts
// and ssh sessions without a window. Reading the words is a pure rule, testable without a
// display.
struct CommandLine
{
    enum class Action { Start, Help, Version, Error };

    Action action = Action::Start;
    // The file names given, in order (Start only); the first is opened.
    QStringList files;
    // What is wrong (Error only), in Russian.
    QString error;

    // `arguments` without the program's own name. Options begin with "-"; "--" ends them, so
    // that a file whose name begins with "-" can be given. The toolkit's own options
    // (-platform NAME, -display NAME, -style NAME, -reverse, ...) are passed over with their
    // values: they are the toolkit's to read.
    static CommandLine parse(const QStringList &arguments);
};

// The texts the options print; `program` is the name the program was started by.
QString usageText(const QString &program);
QString versionText();

// Answers --help, --version and an unknown option before any window is made (no display is
// needed where the texts go to the standard streams): the exit status to end with, or none
// when the program is to start. On Windows, where a window program has no console, the text
// comes in a message box.
std::optional<int> answerCommandLine(int argc, char *argv[]);

// Exit statuses of the options.
constexpr int CommandLineUsageError = 2;
