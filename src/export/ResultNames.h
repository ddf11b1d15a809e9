#pragma once

#include <string>

// The subject code as part of a file name that stays directly in the Results folder: path
// separators, control characters and the characters that Windows names may not hold
// (: * ? " < > |) become "_", and so does a code of dots only; any other
// code (digits, letters, blanks, Cyrillic) is kept as it is. UTF-8 in and out.
std::string fileNameSafeCode(const std::string &subjectCode);

// The proposed name of a saved file: appDir (with its trailing separator) + "Results/" +
// the code + suffix (" TQ.txt" or " TQ.gif").
std::string proposedResultName(const std::string &appDir, const std::string &subjectCode, const std::string &suffix);
