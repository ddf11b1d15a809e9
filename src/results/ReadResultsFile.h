#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The most text a results file may hold: a results file is a few dozen short lines.
inline constexpr std::size_t MemoCapacity = 4 * 1024 * 1024;

// The text of a results file, read at once while other writers are kept out: its bytes up
// to the first NUL, where the text ends; what follows a NUL is not read. Throws UserError
// "Cannot open file <name>" (not there, not a regular file, no access, or open for writing
// elsewhere) or "Text exceeds memo capacity" (more than MemoCapacity bytes before any NUL).
std::string readResultsFile(const std::filesystem::path &fileName);
