#include "FileWriters.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void endProcess(pid_t process)
{
    ::kill(process, SIGKILL);
    ::waitpid(process, nullptr, 0);
}

} // namespace

struct HeldWriter::State
{
    pid_t process = -1;
};

// The writer is a process that holds the file open until it is ended; it is running with
// the file open when the constructor returns.
HeldWriter::HeldWriter(const std::string &fileName, bool (*setUp)()) : m_state(std::make_unique<State>())
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = (setUp == nullptr || setUp()) ? ::open(fileName.c_str(), O_WRONLY) : -1;
        const char state = fd >= 0 ? 'y' : 'n';
        if (::write(ready[1], &state, 1) != 1 || fd < 0)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    const bool open = ::read(ready[0], &state, 1) == 1 && state == 'y';
    ::close(ready[0]);
    if (open)
        m_state->process = child;
    else if (child > 0)
        endProcess(child);
}

HeldWriter::~HeldWriter()
{
    if (m_state->process > 0)
        endProcess(m_state->process);
}

bool HeldWriter::holding() const { return m_state->process > 0; }

// The counts both processes see, in memory they share.
struct RepeatedWriterCounts
{
    std::atomic<unsigned> attempts = 0;
    std::atomic<unsigned> held = 0;
};

struct RepeatedWriter::State
{
    pid_t process = -1;
    RepeatedWriterCounts *counts = nullptr;
};

RepeatedWriter::RepeatedWriter(const std::string &fileName) : m_state(std::make_unique<State>())
{
    void *shared =
        ::mmap(nullptr, sizeof(RepeatedWriterCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return;
    RepeatedWriterCounts *counts = m_state->counts = new (shared) RepeatedWriterCounts;
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (bool hold = true;; hold = !hold) {
            const int fd = ::open(fileName.c_str(), O_WRONLY);
            if (fd >= 0 && hold) {
                // An attempt that ends after the next one has ended began after this open.
                const unsigned before = counts->attempts;
                while (counts->attempts < before + 2)
                    ::sched_yield();
                ++counts->held;
            }
            ::close(fd);
        }
    }
    m_state->process = child;
}

RepeatedWriter::~RepeatedWriter()
{
    if (m_state->process > 0)
        endProcess(m_state->process);
    if (m_state->counts != nullptr)
        ::munmap(m_state->counts, sizeof(RepeatedWriterCounts));
}

bool RepeatedWriter::running() const { return m_state->process > 0; }

void RepeatedWriter::attemptEnded() { ++m_state->counts->attempts; }

unsigned RepeatedWriter::heldThroughAnAttempt() const { return m_state->counts->held; }
