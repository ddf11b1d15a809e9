#pragma once

#include <QString>

#include <string>

// The analysis pane's text as the saved file holds it: Windows-1251, every line break as
// CR LF, nothing added or removed; a character the code page cannot hold becomes "?".
// `rawText` is the pane document's raw text, whose line breaks are paragraph (U+2029) or
// line (U+2028) separators or LF.
std::string analysisFileBytes(const QString &rawText);

// Writes the text to fileName, replacing it whole or not at all. Throws UserError "Cannot
// create file <name>" or "Stream write error".
void writeAnalysisFile(const QString &fileName, const QString &rawText);
