/*
 * Converts a pane's raw text to Windows-1251 bytes and saves them. The lost-character check starts
 * from the same line-break conversion as the saving, so both judge identical text.
 */
#include "AnalysisText.h"

#include "Cp1251.h"
#include "NativePath.h"
#include "ReplaceFile.h"

namespace {

// The text as the file holds it, before its encoding.
std::u16string fileText(const QString &rawText)
{
    std::u16string text;
    // The 64 spare units absorb one extra unit per line break; a text with more breaks merely
    // reallocates.
    text.reserve(static_cast<std::size_t>(rawText.size()) + 64);
    for (const QChar c : rawText) {
        const char16_t unit = c.unicode();
        if (unit == 0x2029 || unit == 0x2028 || unit == u'\n')
            text += u"\r\n";
        else
            text += unit;
    }
    return text;
}

} // namespace

std::string analysisFileBytes(const QString &rawText) { return utf16ToCp1251(fileText(rawText)); }

QStringList analysisLostCharacters(const QString &rawText, std::size_t limit)
{
    QStringList lost;
    for (const std::u16string &character : cp1251MissingCharacters(fileText(rawText), limit))
        lost << QString::fromStdU16String(character);
    return lost;
}

void writeAnalysisFile(const QString &fileName, const QString &rawText)
{
    replaceFile(nativePath(fileName), analysisFileBytes(rawText));
}
