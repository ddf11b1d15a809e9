// Any subject code, as the Windows-1251 bytes of a results file and as raw bytes: the
// proposed names stay one name in the Results folder, end in their suffix, fit a 255-byte
// name, hold nothing the dialog or a file system gives a meaning, and keep an ordinary code
// unchanged; the code page conversion comes back byte for byte.

#include "Cp1251.h"
#include "ResultNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool forbidden(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("/\\\":*?<>|").find(static_cast<char>(byte)) != std::string_view::npos;
}

// The UTF-8 text (well formed, from the code page) as UTF-16 units.
std::u16string utf16(const std::string &utf8)
{
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += static_cast<char16_t>(c);
        i += length;
    }
    return out;
}

void checkName(const std::string &code, const std::string &suffix)
{
    const std::string name = proposedResultName("/p/", code, suffix);
    const std::string folder = "/p/Results/";
    check(name.compare(0, folder.size(), folder) == 0);
    const std::string leaf = name.substr(folder.size());
    check(leaf.size() <= FileNameLimit);
    check(leaf.size() >= suffix.size() && leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) == 0);
    const std::string safe = leaf.substr(0, leaf.size() - suffix.size());
    check(safe.size() <= code.size());
    for (std::size_t i = 0; i < safe.size(); ++i) {
        const auto byte = static_cast<unsigned char>(safe[i]);
        check(!forbidden(byte));
        // No C1 control (C2 80 to C2 9F).
        const auto next = i + 1 < safe.size() ? static_cast<unsigned char>(safe[i + 1]) : 0;
        check(!(byte == 0xC2 && next >= 0x80 && next <= 0x9F));
    }
    // Nothing but dots would name the folder itself or its parent with the suffix gone.
    check(safe.empty() || safe.find_first_not_of('.') != std::string::npos);
    // An ordinary code that fits is kept as it is.
    bool ordinary = code.size() + suffix.size() <= FileNameLimit && code.find_first_not_of('.') != std::string::npos;
    for (std::size_t i = 0; ordinary && i < code.size(); ++i) {
        const auto byte = static_cast<unsigned char>(code[i]);
        ordinary = byte >= 0x20 && byte < 0x7F && !forbidden(byte);
    }
    if (ordinary)
        check(safe == code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    if (bytes.find('\0') != std::string::npos)
        return 0; // the line rules end the text at a NUL: a code never holds one
    const std::string code = cp1251ToUtf8(bytes);
    check(utf16ToCp1251(utf16(code)) == bytes);
    for (const std::string &subjectCode : {code, bytes}) {
        checkName(subjectCode, " TQ.txt");
        checkName(subjectCode, " TQ.gif");
    }
    return 0;
}
