// tqan-inspect [--separator C] FILE
//
// Reads a results file exactly as the Data command does and prints what it would show as
// one JSON object: the names, the 23 pane lines, the chart's title and foot and its four
// series. On failure it prints {"error": message} and exits with 1.

#include "CommandLine.h"
#include "NumberConversion.h"
#include "ReadResultsFile.h"
#include "ResultsFile.h"
#include "UserError.h"

#include <QLocale>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8Length(std::string_view text)
{
    // The text must not be empty, since the first byte is read at once. The cast keeps bytes from
    // 0x80 up from turning negative where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out: they could only spell ASCII characters in two bytes, which UTF-8
    // forbids.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a smaller second byte would be an overlong form, and after 0xED a larger one
        // would give a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: the lower bound after 0xF0 bars overlong forms, the upper one
        // after 0xF4 bars values past U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size is tested first so that a sequence cut off at the end is not read past. 0xC3 before
    // a full stop fails here, as 0x2E is below 0x80.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// A JSON string; bytes that are not UTF-8 (a file name can hold any) become U+FFFD.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const std::size_t length = utf8Length(text.substr(i));
            if (length == 0) {
                // Only one byte is given up and the next is tried as a new start. So 0xE2 0x82
                // before a quote gives two replacements, and the quote is still escaped.
                out += "\\ufffd";
                continue;
            }
            out += text.substr(i, length);
            // One less than the length, because the loop adds the last step.
            i += length - 1;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The shortest text that reads back to the same double.
std::string jsonNumber(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no closing NUL, so the end comes from result.ptr.
    return std::string(text, result.ptr);
}

// write must return finished JSON for one item, which lets calls nest as for the series. An empty
// range gives [].
template <typename Range, typename Write> std::string jsonArray(const Range &items, Write write)
{
    std::string out = "[";
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            out += ", ";
        first = false;
        out += write(item);
    }
    return out + "]";
}

std::string examinationJson(const Examination &e)
{
    const auto point = [](const ChartPoint &p) {
        return "{\"x\": " + jsonNumber(p.x) + ", \"y\": " + jsonNumber(p.y) + ", \"label\": " + jsonString(p.label) +
               ", \"color\": " + std::to_string(p.color) + "}";
    };
    return "{\"subjectName\": " + jsonString(e.subjectName) + ", \"subjectCode\": " + jsonString(e.subjectCode) +
           ", \"pane\": " + jsonArray(e.pane, [](const std::string &line) { return jsonString(line); }) +
           ", \"title\": " + jsonArray(e.title, [](const std::string &line) { return jsonString(line); }) +
           ", \"foot\": [" + jsonString(e.foot) +
           "], \"series\": " + jsonArray(e.series, [&](const auto &s) { return jsonArray(s, point); }) + "}";
}

int usage()
{
    std::cerr << "usage: tqan-inspect [--separator C] FILE\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Kept in a variable because the view passed on the next line points into it. The result is
    // the default that --separator overrides.
    const QString symbol = QLocale::system().decimalPoint();
    char separator = decimalSeparatorFor(std::u16string_view(reinterpret_cast<const char16_t *>(symbol.utf16()),
                                                             static_cast<std::size_t>(symbol.size())));
    const std::vector<std::filesystem::path> arguments = commandLineArguments(argc, argv);
    std::optional<std::filesystem::path> fileName;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (utf8(arguments[i]) == "--separator") {
            // The end is tested before the next argument is read. The size counts UTF-8 bytes, so
            // a separator outside ASCII is refused.
            if (i + 1 == arguments.size() || utf8(arguments[i + 1]).size() != 1)
                return usage();
            // The step of i skips the value, which would otherwise be taken for the file name. If
            // the option is repeated, the last one counts.
            separator = utf8(arguments[++i])[0];
        } else if (!fileName) {
            fileName = arguments[i];
        } else {
            return usage();
        }
    }
    if (!fileName)
        return usage();

    try {
        LineBuffer lines;
        lines.load(readResultsFile(*fileName));
        // The whole object is built before anything is printed, so a failure never leaves half of
        // one ahead of the error object.
        std::cout << examinationJson(readExamination(lines, separator)) << '\n';
        return 0;
    } catch (const UserError &error) {
        std::cout << "{\"error\": " << jsonString(error.what()) << "}\n";
        return 1;
    }
}
