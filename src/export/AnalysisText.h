#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

// The analysis pane's text as the saved file holds it: Windows-1251, every line break as
// CR LF, nothing added or removed; a character the code page cannot hold becomes "?".
// `rawText` is the pane document's raw text, whose line breaks are paragraph (U+2029) or
// line (U+2028) separators or LF.
std::string analysisFileBytes(const QString &rawText);

// The characters of the text that the file cannot hold and would hold as "?", each once, in
// the order met, at most `limit` of them; empty when the text is saved as it stands.
QStringList analysisLostCharacters(const QString &rawText, std::size_t limit);

// Writes the text to fileName, replacing it whole or not at all. Throws UserError "Cannot
// create file <name>" or "Stream write error".
void writeAnalysisFile(const QString &fileName, const QString &rawText);
