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
    std::atomic<unsigned> attempts = 0;
    std::atomic<unsigned> held = 0;
    std::thread writer;
};

RepeatedWriter::RepeatedWriter(const std::string &fileName) : m_state(std::make_unique<State>())
{
    m_state->writer = std::thread([state = m_state.get(), fileName] {
        for (bool hold = true; !state->done; hold = !hold) {
            const HANDLE handle = openForWriting(fileName);
            if (handle == INVALID_HANDLE_VALUE)
                continue;
            if (hold) {
                // An attempt that ends after the next one has ended began after this open.
                const unsigned before = state->attempts;
                while (state->attempts < before + 2 && !state->done)
                    std::this_thread::yield();
                ++state->held;
            }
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

void RepeatedWriter::attemptEnded() { ++m_state->attempts; }

unsigned RepeatedWriter::heldThroughAnAttempt() const { return m_state->held; }
