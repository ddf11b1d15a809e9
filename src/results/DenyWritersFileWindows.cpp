#include "DenyWritersFile.h"

#include "ReplaceFile.h"
#include "UserError.h"
#include "WindowsPath.h"

#include <windows.h>

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

} // namespace

DenyWritersFile::DenyWritersFile(const std::filesystem::path &fileName)
    : m_cannotOpen("Cannot open file " + displayName(fileName))
{
    // Devices and pipes are refused by name, so that opening never acts on one (a pipe's
    // server would see a client come and go); the type is checked again on the handle.
    const std::wstring path = extendedPath(fileName);
    if (path.empty() || isDevicePath(path))
        throw UserError(m_cannotOpen);
    // Sharing for reading only: the open fails while another program holds the file for
    // writing, and while the handle is open no writer can open it.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw UserError(m_cannotOpen);
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !::GetFileSizeEx(file, &size) ||
        size.QuadPart < 0) {
        ::CloseHandle(file);
        throw UserError(m_cannotOpen);
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    m_size = static_cast<std::uint64_t>(size.QuadPart);
}

DenyWritersFile::~DenyWritersFile() { ::CloseHandle(handleOf(m_handle)); }

std::size_t DenyWritersFile::read(char *data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!::ReadFile(handleOf(m_handle), data + done, chunk, &got, nullptr))
            throw UserError(m_cannotOpen);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
