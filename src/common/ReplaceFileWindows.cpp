#include "ReplaceFile.h"

#include "UserError.h"
#include "WindowsPath.h"

#include <windows.h>

#include <random>

namespace {

class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_handle; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// The temporary's name in the target's folder, deleted again unless it took the target's
// place; its file is closed by then, since an open file cannot be deleted.
class TemporaryName
{
public:
    ~TemporaryName()
    {
        if (!m_path.empty())
            ::DeleteFileW(m_path.c_str());
    }
    TemporaryName() = default;
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    // Short, so that it fits every folder that can hold the target: "~tq" and 8 letters.
    static std::wstring candidate()
    {
        static std::mt19937_64 random{std::random_device{}()};
        static constexpr wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
        std::wstring name = L"~tq";
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (std::size(letters) - 1)];
        return name;
    }
    void take(std::wstring path) { m_path = std::move(path); }
    const std::wstring &path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    std::wstring m_path;
};

bool diskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

void writeAll(HANDLE file, std::string_view bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            throw UserError("Stream write error");
        data += written;
        left -= written;
    }
    if (!::FlushFileBuffers(file))
        throw UserError("Stream write error");
}

} // namespace

std::string displayName(const std::filesystem::path &fileName)
{
    // The name in the form Windows shows it: Qt's dialogs and QFileInfo give "/" as the
    // separator, the user reads "\\" everywhere else on the system. In UTF-8.
    const std::u8string name = std::filesystem::path(fileName).make_preferred().u8string();
    return std::string(reinterpret_cast<const char *>(name.data()), name.size());
}

void replaceFile(const std::filesystem::path &fileName, std::string_view bytes)
{
    const std::string cannotCreate = "Cannot create file " + displayName(fileName);
    const std::wstring target = extendedPath(fileName);
    const std::size_t slash = target.find_last_of(L'\\');
    if (target.empty() || isDevicePath(target) || slash == std::wstring::npos || slash + 1 == target.size())
        throw UserError(cannotCreate);
    const std::wstring folder = target.substr(0, slash + 1);

    // A folder of that name is never replaced, nor a file marked read-only: the user has
    // said it is not to be changed. A symbolic link is replaced by the file itself.
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    const bool exists = existing != INVALID_FILE_ATTRIBUTES;
    if (exists && (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        throw UserError(cannotCreate);
    const bool link = exists && (existing & FILE_ATTRIBUTE_REPARSE_POINT) != 0;

    TemporaryName temporary;
    {
        Handle file;
        for (int attempt = 0; file.get() == INVALID_HANDLE_VALUE; ++attempt) {
            std::wstring path = folder + TemporaryName::candidate();
            file.reset(
                ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (file.get() != INVALID_HANDLE_VALUE) {
                temporary.take(std::move(path));
                break;
            }
            const DWORD error = ::GetLastError();
            if (diskFull(error))
                throw UserError("Stream write error");
            if (error != ERROR_FILE_EXISTS || attempt == 100)
                throw UserError(cannotCreate);
        }
        writeAll(file.get(), bytes);
    }

    // The new file has the old one's attributes (hidden, system, archive, not indexed) from
    // the start, whichever way it takes the name: neither the rename nor Wine's ReplaceFileW
    // carries them over.
    constexpr DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (exists && !link && (existing & kept) != 0 && !::SetFileAttributesW(temporary.path().c_str(), existing & kept))
        throw UserError(cannotCreate);

    // ReplaceFileW gives the new file the old one's rights and creation time; where it
    // cannot (a new name, a link, a file system without the call) the rename replaces the
    // name alone. Either leaves the old content in place when it fails.
    // A target that another program holds open without letting it be deleted (an editor
    // showing it) cannot be replaced: that is found out before ReplaceFileW, which under Wine
    // leaves a file of its own in the folder when it fails on such a target.
    if (exists && !link) {
        Handle probe(::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (probe.get() == INVALID_HANDLE_VALUE)
            throw UserError(cannotCreate);
    }
    bool replaced = false;
    if (exists && !link)
        replaced =
            ::ReplaceFileW(target.c_str(), temporary.path().c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr) != 0;
    if (!replaced &&
        !::MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw UserError(cannotCreate);
    temporary.release();
}
