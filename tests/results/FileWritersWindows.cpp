#include "FileWriters.h"

#include <QString>

#include <windows.h>

#include <atomic>
#include <thread>

// Share modes hold for every handle, whichever program has it: a handle that the test opens
// for writing keeps out a reader that denies writers just as another program's would.
namespace {

HANDLE openForWriting(const std::string &fileName)
{
    return ::CreateFileW(QString::fromStdString(fileName).toStdWString().c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

struct HeldWriter::State
{
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// setUp is for another process, which a handle of this one needs not.
HeldWriter::HeldWriter(const std::string &fileName, bool (*setUp)()) : m_state(std::make_unique<State>())
{
    if (setUp == nullptr || setUp())
        m_state->handle = openForWriting(fileName);
}

HeldWriter::~HeldWriter()
{
    if (m_state->handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_state->handle);
}

bool HeldWriter::holding() const { return m_state->handle != INVALID_HANDLE_VALUE; }

struct RepeatedWriter::State
{
    std::atomic<bool> done = false;
    std::thread writer;
};

RepeatedWriter::RepeatedWriter(const std::string &fileName) : m_state(std::make_unique<State>())
{
    m_state->writer = std::thread([state = m_state.get(), fileName] {
        while (!state->done) {
            if (const HANDLE handle = openForWriting(fileName); handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
        }
    });
}

RepeatedWriter::~RepeatedWriter()
{
    m_state->done = true;
    m_state->writer.join();
}

bool RepeatedWriter::running() const { return m_state->writer.joinable(); }
