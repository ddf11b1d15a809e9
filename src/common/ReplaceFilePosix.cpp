#include "ReplaceFile.h"

#include "UserError.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A name in the target's folder that is removed again unless it was renamed away.
class HiddenName
{
public:
    explicit HiddenName(int folder) : m_folder(folder) {}
    ~HiddenName()
    {
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    HiddenName(const HiddenName &) = delete;
    HiddenName &operator=(const HiddenName &) = delete;

    // Short, so that it fits every folder that can hold the target: a dot and 10 letters.
    static std::string candidate()
    {
        static std::mt19937_64 random{std::random_device{}()};
        static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = ".tq";
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        return name;
    }
    void take(std::string name) { m_name = std::move(name); }
    const std::string &name() const { return m_name; }
    void release() { m_name.clear(); }

private:
    int m_folder;
    std::string m_name;
};

enum class Outcome { Done, NoAnonymousFiles };

struct Target
{
    int folder;
    std::string leaf;
    bool exists;
    bool regular;
    mode_t mode;
    std::string cannotCreate;
};

[[noreturn]] void fail(const Target &target, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        throw UserError("Stream write error");
    throw UserError(target.cannotCreate);
}

void writeAll(int fd, std::string_view bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw UserError("Stream write error");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        throw UserError("Stream write error");
}

// Gives the complete anonymous file `fd` a name in the folder: `leaf` itself when that is
// free, else a hidden name. False when the system cannot name such a file at all.
bool linkAnonymous(int fd, int folder, const std::string &leaf)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, leaf.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // No /proc: the direct form, which needs privileges.
    return ::linkat(fd, "", folder, leaf.c_str(), AT_EMPTY_PATH) == 0;
}

Outcome replace(const Target &target, std::string_view bytes, bool anonymous)
{
    Descriptor file;
    HiddenName hidden(target.folder);
    if (anonymous) {
        file.reset(::openat(target.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
                return Outcome::NoAnonymousFiles;
            fail(target, errno);
        }
    } else {
        for (int attempt = 0; file.get() < 0; ++attempt) {
            std::string name = HiddenName::candidate();
            file.reset(::openat(target.folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file.get() >= 0)
                hidden.take(std::move(name));
            else if (errno != EEXIST || attempt == 100)
                fail(target, errno);
        }
    }
    if (target.regular)
        ::fchmod(file.get(), target.mode);
    writeAll(file.get(), bytes);

    if (anonymous) {
        // Where the name is free the complete file takes it at once; a file of that name
        // is replaced by a rename from a hidden name.
        if (!target.exists && linkAnonymous(file.get(), target.folder, target.leaf))
            return Outcome::Done;
        for (int attempt = 0; hidden.name().empty(); ++attempt) {
            std::string name = HiddenName::candidate();
            if (linkAnonymous(file.get(), target.folder, name))
                hidden.take(std::move(name));
            else if (errno == ENOENT || errno == EPERM)
                return Outcome::NoAnonymousFiles;
            else if (errno != EEXIST || attempt == 100)
                fail(target, errno);
        }
    }
    if (::renameat(target.folder, hidden.name().c_str(), target.folder, target.leaf.c_str()) != 0)
        fail(target, errno);
    hidden.release();
    return Outcome::Done;
}

} // namespace

std::string displayName(const std::filesystem::path &fileName) { return fileName.string(); }

void replaceFile(const std::filesystem::path &fileName, std::string_view bytes)
{
    Target target{-1, fileName.filename().string(), false, false, 0, "Cannot create file " + displayName(fileName)};
    std::filesystem::path folderName = fileName.parent_path();
    if (folderName.empty())
        folderName = ".";
    if (target.leaf.empty() || target.leaf == "." || target.leaf == "..")
        throw UserError(target.cannotCreate);
    Descriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        throw UserError(target.cannotCreate);
    target.folder = folder.get();

    struct stat existing = {};
    target.exists = ::fstatat(target.folder, target.leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (target.exists) {
        if (S_ISDIR(existing.st_mode))
            throw UserError(target.cannotCreate);
        target.regular = S_ISREG(existing.st_mode);
        // A file that may not be written is not replaced behind the user's back.
        if (target.regular && ::faccessat(target.folder, target.leaf.c_str(), W_OK, 0) != 0)
            throw UserError(target.cannotCreate);
        target.mode = existing.st_mode & 07777;
    }

    if (replace(target, bytes, true) == Outcome::NoAnonymousFiles)
        replace(target, bytes, false);
    // The rename is durable once the folder is on the disk; the file is in place already.
    ::fsync(target.folder);
}
