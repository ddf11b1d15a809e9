#include "ResultNames.h"

#include <algorithm>
#include <cstring>

std::string fileNameSafeCode(const std::string &subjectCode)
{
    std::string safe = subjectCode;
    for (char &c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        // Windows names cannot hold : * ? " < > |; they are replaced everywhere, so that a
        // file saved on Linux keeps its name when it is copied to a Windows PC.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F || std::strchr(":*?\"<>|", c) != nullptr)
            c = '_';
    }
    if (!safe.empty() && std::all_of(safe.begin(), safe.end(), [](char c) { return c == '.'; }))
        std::fill(safe.begin(), safe.end(), '_');
    return safe;
}

std::string proposedResultName(const std::string &appDir, const std::string &subjectCode, const std::string &suffix)
{
    return appDir + "Results/" + fileNameSafeCode(subjectCode) + suffix;
}
