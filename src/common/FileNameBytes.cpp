/*
 * Decides whether a file name is UTF-8 and falls back to its Windows-1251 reading when it is not.
 * The other functions rest on that one test, so a name is shown and found again by the same rule.
 */
#include "FileNameBytes.h"

#include "Cp1251.h"

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length and the least code point that needs it.
        std::size_t length = 0;
        char32_t point = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, point = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // Compared as what remains, which cannot wrap because i is below the size; a sequence cut
        // off at the end is refused.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // E0 9F BF decodes to 0x7FF, below the least 0x800, and F4 90 80 80 to 0x110000; both pass
        // the byte checks above and fail only here.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string readableFileName(std::string_view name)
{
    return isValidUtf8(name) ? std::string(name) : cp1251ToUtf8(name);
}

std::string readablePath(std::string_view path)
{
    std::string readable;
    readable.reserve(path.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        // Each name is judged alone, so one path may mix both encodings. For the last name end is
        // npos, and substr cuts the oversized count to what is left.
        readable += readableFileName(path.substr(start, end - start));
        if (end == std::string_view::npos)
            return readable;
        readable += '/';
        start = end + 1;
    }
}

std::vector<std::string> entriesReadAs(const std::vector<std::string> &entries, std::string_view name)
{
    std::vector<std::string> found;
    for (const std::string &entry : entries) {
        if (entry == name || (!isValidUtf8(entry) && cp1251ToUtf8(entry) == name))
            found.push_back(entry);
    }
    return found;
}
