#include "DenyWritersFile.h"

#include "FileNameBytes.h"
#include "ReplaceFile.h"
#include "UserError.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Whether a process of this user that /proc shows has the file open for writing. Only
// consulted where no lease can be had; other users' processes are not visible.
bool visibleWriter(const struct stat &file)
{
    DIR *processes = ::opendir("/proc");
    if (processes == nullptr)
        return false;
    bool found = false;
    while (const dirent *process = ::readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(::getpid()))
            continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR *open = ::opendir(fds.c_str());
        if (open == nullptr)
            continue;
        while (const dirent *fd = ::readdir(open)) {
            struct stat target = {};
            if (fd->d_name[0] == '.' || ::stat((fds + "/" + fd->d_name).c_str(), &target) != 0 ||
                target.st_dev != file.st_dev || target.st_ino != file.st_ino)
                continue;
            std::ifstream info("/proc/" + pid + "/fdinfo/" + fd->d_name);
            std::string key, flags;
            while (info >> key >> flags && key != "flags:") {
            }
            if (key == "flags:" && (std::strtoul(flags.c_str(), nullptr, 8) & O_ACCMODE) != O_RDONLY) {
                found = true;
                break;
            }
        }
        ::closedir(open);
        if (found)
            break;
    }
    ::closedir(processes);
    return found;
}

bool writeLocked(int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Keeps writers out for as long as the descriptor is open. True when nobody writes.
bool keepWritersOut(int fd, const struct stat &file)
{
    // A writer's open breaks the lease with a signal to this process; SIGURG, whose default
    // is to be ignored, instead of SIGIO, whose default would end the program. The writer
    // waits until the descriptor is closed, right after the reading.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        return true;
    if (errno == EAGAIN || errno == EBUSY)
        return false;
    return !writeLocked(fd) && !visibleWriter(file);
}

std::vector<std::string> folderEntries(const std::string &folder)
{
    std::vector<std::string> entries;
    DIR *listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return entries;
    while (const dirent *entry = ::readdir(listing))
        entries.emplace_back(entry->d_name);
    ::closedir(listing);
    return entries;
}

// The bytes of the file that a path from the windows stands for. The windows know a name that
// is not UTF-8 only by its readable form (FileNameBytes.h): each name along the path that is
// not plain ASCII is looked up in its folder, and a name that several entries there read as
// is refused, never guessed. A name found nowhere stays as it is, for the open to fail on.
std::string nameOnDisk(const std::string &path)
{
    std::string onDisk;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string name = path.substr(start, end - start);
        const bool ascii =
            std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            onDisk += name;
        } else {
            const std::vector<std::string> found = entriesReadAs(folderEntries(onDisk), name);
            if (found.size() > 1)
                throw UserError("Файл " + path + " не открыт: так называются несколько файлов этой папки, " +
                                "их имена записаны в разных кодировках. Переименуйте один из них");
            onDisk += found.empty() ? name : found.front();
        }
        if (end == path.size())
            break;
        onDisk += '/';
        start = end + 1;
    }
    return onDisk;
}

} // namespace

DenyWritersFile::DenyWritersFile(const std::filesystem::path &fileName)
    : m_cannotOpen("Cannot open file " + displayName(fileName))
{
    // The type is checked before opening, so that opening a pipe or a device never acts on
    // it, and checked again on the descriptor, so that what is read is what was checked.
    const std::string onDisk = nameOnDisk(fileName.native());
    struct stat named = {};
    if (::stat(onDisk.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        throw UserError(m_cannotOpen);
    const int fd = ::open(onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw UserError(m_cannotOpen);
    m_handle = fd;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino ||
        !S_ISREG(opened.st_mode) || !keepWritersOut(fd, opened)) {
        ::close(fd);
        throw UserError(m_cannotOpen);
    }
    m_size = static_cast<std::uint64_t>(opened.st_size);
}

DenyWritersFile::~DenyWritersFile() { ::close(static_cast<int>(m_handle)); }

std::size_t DenyWritersFile::read(char *data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(static_cast<int>(m_handle), data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw UserError(m_cannotOpen);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}
