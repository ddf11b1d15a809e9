#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// A regular disk file open for reading while other programs may read it but not write it:
// opening fails while another program has it open for writing, and while it is open here
// no writer gets in. Closed when the object goes.
//
// On Windows the share mode does it: the file is opened sharing reading only, and a writer
// that comes meanwhile is refused. On Linux, where files have no share modes, a read lease
// keeps writers out (a writer waits until the file is closed); a file whose lease cannot
// be had (one of another user, on a file system without leases) is refused when a visible
// process of this user holds it for writing or a write lock is set on it. A writer of
// another user that holds such a file without a lock cannot be seen from here.
class DenyWritersFile
{
public:
    // Throws UserError "Cannot open file <name>": not there, not a regular file (folders,
    // pipes, devices), no access, or open for writing elsewhere. On Linux a name along the
    // path may be the readable form of a name that is not UTF-8 (FileNameBytes.h); one that
    // several files of its folder read as is refused with a message that says so.
    explicit DenyWritersFile(const std::filesystem::path &fileName);
    ~DenyWritersFile();
    DenyWritersFile(const DenyWritersFile &) = delete;
    DenyWritersFile &operator=(const DenyWritersFile &) = delete;

    // The size in bytes when it was opened.
    std::uint64_t size() const { return m_size; }

    // Reads up to `size` bytes from the current place into `data`; fewer only at the end.
    // Throws UserError "Cannot open file <name>" when the reading fails.
    std::size_t read(char *data, std::size_t size);

private:
    std::intptr_t m_handle = -1;
    std::uint64_t m_size = 0;
    std::string m_cannotOpen;
};
