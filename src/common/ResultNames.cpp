#include "ResultNames.h"

#include <algorithm>

namespace {

// The length of the character that starts at `at`: a well-formed UTF-8 sequence, else 1.
std::size_t characterLength(const std::string &text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 1;
    if (length == 1 || at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

bool replaced(const std::string &character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F || character == "/" || character == "\\" || character == "\"" ||
               // Not in Windows names; replaced everywhere, so that a file saved on Linux keeps
               // its name when it is copied to the Windows PCs the test is given on.
               character == ":" || character == "*" || character == "?" || character == "<" || character == ">" ||
               character == "|";
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F;
}

} // namespace

std::string fileNameSafeCode(const std::string &subjectCode, std::size_t room)
{
    const std::size_t limit = room < FileNameLimit ? FileNameLimit - room : 0;
    std::string safe;
    for (std::size_t at = 0; at < subjectCode.size();) {
        const std::size_t length = characterLength(subjectCode, at);
        const std::string character = subjectCode.substr(at, length);
        const std::string kept = replaced(character) ? "_" : character;
        if (safe.size() + kept.size() > limit)
            break;
        safe += kept;
        at += length;
    }
    if (!safe.empty() && std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; }))
        std::fill(safe.begin(), safe.end(), '_');
    return safe;
}

std::string proposedResultName(const std::string &appDir, const std::string &subjectCode, const std::string &suffix)
{
    return appDir + "Results/" + fileNameSafeCode(subjectCode, suffix.size()) + suffix;
}
