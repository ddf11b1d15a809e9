#include "FileWriters.h"

#include <csignal>
#include <fcntl.h>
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

struct RepeatedWriter::State
{
    pid_t process = -1;
};

RepeatedWriter::RepeatedWriter(const std::string &fileName) : m_state(std::make_unique<State>())
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;)
            ::close(::open(fileName.c_str(), O_WRONLY));
    }
    m_state->process = child;
}

RepeatedWriter::~RepeatedWriter()
{
    if (m_state->process > 0)
        endProcess(m_state->process);
}

bool RepeatedWriter::running() const { return m_state->process > 0; }
