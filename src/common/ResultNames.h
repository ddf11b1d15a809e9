#pragma once

#include <cstddef>
#include <string>

// The longest file name, in bytes, that the file systems of the program's users take.
inline constexpr std::size_t FileNameLimit = 255;

// The subject code as part of a file name that stays directly in the Results folder and
// that the file dialog takes as one name. An ordinary code (digits, letters, blanks,
// Cyrillic) stays as it is. Path separators, the quotation mark (the dialog reads a name in
// quotation marks as a list), the other characters that Windows names may not hold
// (: * ? < > |) and control characters (C0, DEL and C1) become "_", and so
// does a code of dots only. A code too long to leave room for `room` more bytes in one name
// is cut at a character boundary. UTF-8 in and out; a byte that is not UTF-8 counts as a
// character of its own.
std::string fileNameSafeCode(const std::string &subjectCode, std::size_t room = 0);

// The proposed name of a saved file: appDir (with its trailing separator) + "Results/" +
// the code + suffix (" TQ.txt" or " TQ.gif"), the name no longer than FileNameLimit.
std::string proposedResultName(const std::string &appDir, const std::string &subjectCode, const std::string &suffix);
