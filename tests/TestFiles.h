#pragma once

// Files and folders for the tests that save: reading a file back, laying one down, and
// folders that refuse or run out of room.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <type_traits>

#ifndef _WIN32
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

// A folder whose files cannot be created: mode 0555, or, for root (whom modes do not stop),
// a read-only tmpfs mounted on it. Windows keeps no folder from being written by an
// attribute, and Wine does not apply a folder's access rights.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path), m_created(QDir().mkpath(path)), m_mount(path, "size=16k", SmallFileSystem::ReadOnly),
#ifdef _WIN32
          m_ok(false)
#else
          m_ok(m_mount.ok() || (::geteuid() != 0 && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner)))
#endif
    {
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    bool ok() const { return m_created && m_ok; }
    static bool possible()
    {
#ifdef _WIN32
        return false;
#else
        return true;
#endif
    }
    static const char *reason()
    {
#ifdef _WIN32
        return "Windows and Wine cannot make a read-only folder here (tested on Linux)";
#else
        return "cannot make a read-only folder here";
#endif
    }

private:
    QString m_path;
    bool m_created;
    SmallFileSystem m_mount;
    bool m_ok;
};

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
