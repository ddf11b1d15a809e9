#pragma once

// Files and folders for the tests that save: reading a file back, laying one down, and
// folders that refuse or run out of room.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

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
// was done.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString &path, const char *options, unsigned long flags = 0)
        : m_path(path.toLocal8Bit()),
          m_ok(::geteuid() == 0 && ::mount("tmpfs", m_path.constData(), "tmpfs", flags, options) == 0)
    {
    }
    ~SmallFileSystem()
    {
        if (m_ok)
            ::umount(m_path.constData());
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    bool m_ok;
};

// A folder whose files cannot be created: mode 0555, or, for root (whom modes do not stop),
// a read-only tmpfs mounted on it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path)
        : m_path(path), m_created(QDir().mkpath(path)), m_mount(path, "size=16k", MS_RDONLY),
          m_ok(m_mount.ok() || (::geteuid() != 0 && QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner)))
    {
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    bool ok() const { return m_created && m_ok; }

private:
    QString m_path;
    bool m_created;
    SmallFileSystem m_mount;
    bool m_ok;
};
