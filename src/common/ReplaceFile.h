#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes `bytes` as the whole content of fileName, replacing any file of that name, so that
// the name holds either the old content or the complete new one, whatever fails and
// whenever the program is stopped:
//
// - the bytes go into a temporary file in the target's folder that has no name until it is
//   complete where the file system allows it (else a short hidden name, removed on every
//   failure path), so any legal target name works and nothing collides with it;
// - the data are written whole, checked and synced to the disk before the temporary takes
//   the target's name in one rename, and the folder is synced after it;
// - a symbolic link at the target is replaced by the file, never written through;
// - an existing file keeps its permission bits.
//
// Throws UserError "Cannot create file <name>" when the file cannot be made (missing
// folder, no access, a read-only existing file, a folder of that name) and "Stream write
// error" when writing fails part way (a full disk); in both cases the target is as it was.
void replaceFile(const std::filesystem::path &fileName, std::string_view bytes);

// A path as the user reads it in a message: UTF-8, with the platform's separators.
std::string displayName(const std::filesystem::path &fileName);
