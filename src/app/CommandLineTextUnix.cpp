#include "CommandLineText.h"

#include "FileNameBytes.h"

#include <cstdio>

void showCommandLineText(int, char *[], const QString &text, bool error)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::FILE *stream = error ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

QStringList startArguments(int argc, char *argv[])
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromStdString(readablePath(argv[i]));
    return words;
}
