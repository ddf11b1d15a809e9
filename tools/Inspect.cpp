// tqan-inspect [--separator C] FILE
//
// Reads a results file exactly as the Data command does and prints what it would show as
// one JSON object: the names, the 23 pane lines, the chart's title and foot and its four
// series. On failure it prints {"error": message} and exits with 1.

#include "NumberConversion.h"
#include "ResultsFile.h"
#include "UserError.h"

#include <QLocale>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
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
    return std::string(text, result.ptr);
}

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
               ", \"colour\": " + std::to_string(p.colour) + "}";
    };
    return "{\"subjectName\": " + jsonString(e.subjectName) + ", \"subjectCode\": " + jsonString(e.subjectCode) +
           ", \"pane\": " + jsonArray(e.pane, jsonString) + ", \"title\": " + jsonArray(e.title, jsonString) +
           ", \"foot\": [" + jsonString(e.foot) + "], \"series\": " +
           jsonArray(e.series, [&](const auto &s) { return jsonArray(s, point); }) + "}";
}

int usage()
{
    std::cerr << "usage: tqan-inspect [--separator C] FILE\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString symbol = QLocale::system().decimalPoint();
    char separator = decimalSeparatorFor(
        std::u16string_view(reinterpret_cast<const char16_t *>(symbol.utf16()), static_cast<std::size_t>(symbol.size())));
    const char *fileName = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--separator") == 0 && i + 1 < argc) {
            if (std::strlen(argv[i + 1]) != 1)
                return usage();
            separator = argv[++i][0];
        } else if (fileName == nullptr) {
            fileName = argv[i];
        } else {
            return usage();
        }
    }
    if (fileName == nullptr)
        return usage();

    try {
        LineBuffer lines;
        lines.load(readResultsFile(fileName));
        std::cout << examinationJson(readExamination(lines, separator)) << '\n';
        return 0;
    } catch (const UserError &error) {
        std::cout << "{\"error\": " << jsonString(error.what()) << "}\n";
        return 1;
    }
}
