/*
 * Sorts the program's arguments into files, an action and toolkit options, and answers the actions
 * that need no window. answerCommandLine parses the raw arguments and either returns an exit code,
 * after showing the help, version or error text, or returns nothing, which means the program is to
 * start. The toolkit's own options are recognised here only so that they are neither refused as
 * unknown nor have their values mistaken for files.
 */
#include "CommandLine.h"

#include "CommandLineText.h"

#include <QFileInfo>

#include <array>

namespace {

struct ToolkitOption
{
    const char *name;
    // The value is either attached with "=" or is the word that follows.
    bool takesValue;
};

// The options QApplication and its X11 and Windows platforms read and remove themselves.
constexpr std::array ToolkitOptions{
    ToolkitOption{"platform", true},        ToolkitOption{"platformpluginpath", true},
    ToolkitOption{"platformtheme", true},   ToolkitOption{"plugin", true},
    ToolkitOption{"qwindowgeometry", true}, ToolkitOption{"qwindowicon", true},
    ToolkitOption{"qwindowtitle", true},    ToolkitOption{"session", true},
    ToolkitOption{"display", true},         ToolkitOption{"geometry", true},
    ToolkitOption{"style", true},           ToolkitOption{"stylesheet", true},
    ToolkitOption{"reverse", false},        ToolkitOption{"widgetcount", false},
    ToolkitOption{"nograb", false},         ToolkitOption{"dograb", false},
    ToolkitOption{"sync", false},
};

// The toolkit's option a word names ("-style NAME", "-style=NAME" or "--style NAME"), if any.
const ToolkitOption *toolkitOption(const QString &word, bool &valueAttached)
{
    // "--style=fusion" loses its two dashes, sets valueAttached and is looked up as "style";
    // matching is exact and case-sensitive.
    QString name = word.mid(word.startsWith(QStringLiteral("--")) ? 2 : 1);
    valueAttached = name.contains(u'=');
    name = name.section(u'=', 0, 0);
    for (const ToolkitOption &option : ToolkitOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (word.isEmpty())
            continue;
        // A lone "-" counts as a file, and so does every non-empty word after "--", even one that
        // begins with a dash.
        if (optionsEnd || !word.startsWith(u'-') || word == u"-") {
            line.files << word;
            continue;
        }
        if (word == u"--") {
            optionsEnd = true;
        } else if (word == u"--help" || word == u"-h") {
            // The first of the two options asked for answers.
            if (line.action == Action::Start)
                line.action = Action::Help;
        } else if (word == u"--version") {
            if (line.action == Action::Start)
                line.action = Action::Version;
        } else {
            bool valueAttached = false;
            const ToolkitOption *option = toolkitOption(word, valueAttached);
            if (option == nullptr) {
                // An unknown option wins over a help or version request that came before it, and
                // parsing stops here.
                line.action = Action::Error;
                line.error = QStringLiteral("неизвестный параметр «%1»").arg(word);
                line.files.clear();
                return line;
            }
            // Steps over the separate value: in "-style fusion a.txt" only a.txt becomes a file.
            // If the option is the last word, the loop simply ends.
            if (option->takesValue && !valueAttached)
                ++i;
        }
    }
    // Files are kept only for a start, so a caller never sees them beside another action.
    if (line.action != Action::Start)
        line.files.clear();
    return line;
}

QString usageText(const QString &program)
{
    return QStringLiteral("Использование: %1 [ФАЙЛ]\n"
                          "VORKA.TQan — просмотр результатов теста кратковременной образной памяти.\n"
                          "\n"
                          "ФАЙЛ — файл результатов (*.txt, *.cry): программа показывает окно «О программе»,\n"
                          "а после его подтверждения открывает файл, как команда Data.\n"
                          "Если файлов несколько, открывается первый.\n"
                          "\n"
                          "  -h, --help     показать эту справку и выйти\n"
                          "      --version  показать версию и выйти\n")
        .arg(program);
}

// TQ_VERSION must be a string literal, since QStringLiteral builds its data at compile time.
QString versionText() { return QStringLiteral("VORKA.TQan %1\n").arg(QStringLiteral(TQ_VERSION)); }

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    // The options are ASCII words: the system's encoding of the file names does not matter
    // here. The names themselves are read later from the toolkit, which decodes them as the
    // platform gives them.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(words);
    // argc can be 0, and then argv[0] is no name to read.
    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("tqan");
    switch (line.action) {
    case CommandLine::Action::Start:
        return std::nullopt;
    case CommandLine::Action::Help:
        showCommandLineText(argc, argv, usageText(program), false);
        return 0;
    case CommandLine::Action::Version:
        showCommandLineText(argc, argv, versionText(), false);
        return 0;
    case CommandLine::Action::Error:
        // Both values go into one arg call, so a "%1" or "%2" typed by the user inside the error
        // text is not replaced in turn.
        showCommandLineText(argc, argv, QStringLiteral("%1: %2\nСправка: %1 --help\n").arg(program, line.error), true);
        return CommandLineUsageError;
    }
    return std::nullopt;
}
