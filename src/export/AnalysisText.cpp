/*
 * Converts the text to complete file bytes in memory, then has replaceFile put them on disk.
 */
#include "AnalysisText.h"

#include "Cp1251.h"
#include "NativePath.h"
#include "ReplaceFile.h"

std::string analysisFileBytes(const QString &rawText)
{
    std::u16string text;
    // Each line break grows by one unit, so 64 breaks fit without a reallocation.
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
    replaceFile(nativePath(fileName), analysisFileBytes(rawText));
}
