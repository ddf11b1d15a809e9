#pragma once

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// (after windows.h, which it needs)
#include <shellapi.h>
#endif

// The program's arguments after its own name, each able to name any file. On Windows they
// are taken from the wide command line, since argv holds them in the ANSI code page, which
// cannot spell every name; elsewhere argv's bytes are the names.
inline std::vector<std::filesystem::path> commandLineArguments([[maybe_unused]] int argc, [[maybe_unused]] char *argv[])
{
    std::vector<std::filesystem::path> arguments;
#ifdef _WIN32
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            arguments.emplace_back(wide[i]);
        ::LocalFree(wide);
    }
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
#endif
    return arguments;
}

// An argument as UTF-8 text, for options and messages.
inline std::string utf8(const std::filesystem::path &argument)
{
    const std::u8string text = argument.u8string();
    return std::string(reinterpret_cast<const char *>(text.data()), text.size());
}
