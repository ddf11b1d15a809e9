#include "CommandLineText.h"

#include "FileNameBytes.h"

#include <QUrl>

#include <cstdio>
#include <filesystem>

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

QString droppedFile(const QUrl &url)
{
    // A file of another host is none of this machine's, whatever its path.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost"))
        return QString();
    // Bytes that are not UTF-8 stay percent-encoded in the URL's encoded form.
    const std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    std::error_code error;
    if (!std::filesystem::path(path).is_absolute() || !std::filesystem::is_regular_file(path, error))
        return QString();
    return QString::fromStdString(readablePath(path));
}
