#include "WindowsPath.h"

#include <windows.h>

std::wstring extendedPath(const std::filesystem::path &fileName)
{
    const std::wstring &name = fileName.native();
    if (name.empty() || name.find(L'\0') != std::wstring::npos)
        return std::wstring();
    // GetFullPathNameW resolves "." and "..", turns "/" into "\" and drops the trailing
    // blanks and dots that Windows never keeps in a name, all of which the prefix below
    // would otherwise pass through literally.
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return std::wstring();
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool isDevicePath(const std::wstring &path)
{
    if (path.starts_with(L"\\\\.\\"))
        return true;
    if (!path.starts_with(L"\\\\?\\"))
        return false;
    // Past the prefix a disk file begins with a drive ("C:\") or the UNC marker.
    const std::wstring rest = path.substr(4);
    const bool drive = rest.size() >= 3 && iswalpha(rest[0]) && rest[1] == L':' && rest[2] == L'\\';
    return !drive && !rest.starts_with(L"UNC\\");
}
