#pragma once

// Files and folders for the tests that save: reading a file back, laying one down, and
// folders that refuse or run out of room.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <type_traits>

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#else
#include <sys/mount.h>
#include <unistd.h>
#endif

// A file's bytes; empty when it cannot be read.
inline QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A small tmpfs mounted on a folder for as long as the object lives, read-only or of a
// given size, so that a write runs out of room. Mounting needs root; ok() says whether it
// was done, and reason() why not.
class SmallFileSystem
{
public:
    static constexpr bool ReadOnly = true;

#ifdef _WIN32
    SmallFileSystem(const QString &, const char *, bool = false) {}
    bool ok() const { return false; }
    static bool possible() { return false; }
    static const char *reason() { return "Windows cannot mount a small file system here (tested on Linux)"; }
#else
    SmallFileSystem(const QString &path, const char *options, bool readOnly = false)
        : m_path(path.toLocal8Bit()), m_ok(::geteuid() == 0 && ::mount("tmpfs", m_path.constData(), "tmpfs",
                                                                       readOnly ? MS_RDONLY : 0, options) == 0)
    {
    }
    ~SmallFileSystem()
    {
        if (m_ok)
            ::umount(m_path.constData());
    }
    bool ok() const { return m_ok; }
    static bool possible() { return ::geteuid() == 0; }
    static const char *reason() { return "mounting a small file system needs root"; }

private:
    QByteArray m_path;
    bool m_ok;
#endif

public:
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
};

#ifdef _WIN32
// A folder whose files cannot be created: its access list denies the user adding files and
// folders to it, as Windows keeps users out of a folder not theirs. (Wine applies the list
// as the folder's Unix mode, which stops anyone but root.) ok() says whether a file in it
// is refused.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(QDir::toNativeSeparators(path).toStdWString()),
          m_ok(QDir().mkpath(path) && setAccess(Deny) && !canCreateIn(m_path))
    {
    }
    ~ReadOnlyFolder() { setAccess(Allow); }
    bool ok() const { return m_ok; }
    static bool possible() { return true; }
    static const char *reason() { return "a folder's access list does not keep this user out"; }

private:
    enum Access { Deny, Allow };

    // Replaces the folder's access list by one entry for the current user: everything, or
    // reading and listing only.
    bool setAccess(Access access)
    {
        EXPLICIT_ACCESSW entries[2] = {};
        wchar_t user[] = L"CURRENT_USER";
        for (EXPLICIT_ACCESSW &entry : entries) {
            entry.grfInheritance = NO_INHERITANCE;
            entry.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
            entry.Trustee.ptstrName = user;
        }
        entries[0].grfAccessMode = GRANT_ACCESS;
        entries[0].grfAccessPermissions = access == Allow ? GENERIC_ALL : GENERIC_READ | GENERIC_EXECUTE;
        entries[1].grfAccessMode = DENY_ACCESS;
        entries[1].grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD;
        PACL list = nullptr;
        if (::SetEntriesInAclW(access == Allow ? 1 : 2, entries, nullptr, &list) != ERROR_SUCCESS)
            return false;
        const DWORD result = ::SetNamedSecurityInfoW(m_path.data(), SE_FILE_OBJECT,
                                                     DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                     nullptr, nullptr, list, nullptr);
        ::LocalFree(list);
        return result == ERROR_SUCCESS;
    }

    static bool canCreateIn(const std::wstring &folder)
    {
        const std::wstring probe = folder + L"\\probe";
        const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        ::CloseHandle(file);
        ::DeleteFileW(probe.c_str());
        return true;
    }

    std::wstring m_path;
    bool m_ok;
};
#else
// A folder whose files cannot be created: mode 0555, or, for root (whom modes do not stop),
// a read-only tmpfs mounted on it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path), m_created(QDir().mkpath(path)), m_mount(path, "size=16k", SmallFileSystem::ReadOnly),
          m_ok(m_mount.ok() || (::geteuid() != 0 && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner)))
    {
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    bool ok() const { return m_created && m_ok; }
    static bool possible() { return true; }
    static const char *reason() { return "cannot make a read-only folder here"; }

private:
    QString m_path;
    bool m_created;
    SmallFileSystem m_mount;
    bool m_ok;
};
#endif

// For a test that needs such a folder: where one can be made and was not, the test fails;
// where none can be made, it says why and skips (the case is covered where one can).
#define REQUIRE_FOLDER(folder)                                                                                         \
    do {                                                                                                               \
        using Kind = std::decay_t<decltype(folder)>;                                                                   \
        if (!(folder).ok()) {                                                                                          \
            if (Kind::possible())                                                                                      \
                QFAIL("the folder could not be made, although it can be here");                                        \
            QSKIP(Kind::reason());                                                                                     \
        }                                                                                                              \
    } while (false)
