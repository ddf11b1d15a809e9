#include "AnalysisText.h"

#include "Cp1251.h"
#include "UserError.h"

#include <QFileInfo>
#include <QSaveFile>

std::string analysisFileBytes(const QString &rawText)
{
    std::u16string text;
    text.reserve(static_cast<std::size_t>(rawText.size()) + 64);
    for (const QChar c : rawText) {
        const char16_t unit = c.unicode();
        if (unit == 0x2029 || unit == 0x2028 || unit == u'\n')
            text += u"\r\n";
        else
            text += unit;
    }
    return utf16ToCp1251(text);
}

void writeAnalysisFile(const QString &fileName, const QString &rawText)
{
    const std::string bytes = analysisFileBytes(rawText);
    const std::string name = fileName.toStdString();
    QSaveFile file(fileName);
    // Only a missing or writable file is replaced, as a plain create would.
    if (QFileInfo::exists(fileName) && !QFileInfo(fileName).isWritable())
        throw UserError(formatMessage("Cannot create file %s", name));
    if (!file.open(QIODevice::WriteOnly))
        throw UserError(formatMessage("Cannot create file %s", name));
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        throw UserError("Stream write error");
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            throw UserError("Stream write error");
        throw UserError(formatMessage("Cannot create file %s", name));
    }
}
