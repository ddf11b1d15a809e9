#pragma once

#include <thread>

// Connects the process to the desktop's session bus on a thread of its own while the main
// thread builds the window. The toolkit itself connects when the window is first shown (to ask
// whether assistive tools are listening) and then finds the connection made, or the attempt
// already over where there is no bus: where none runs, the bus library first tries to start
// one, which takes as long as a small program's start. Where the toolkit does not talk to a
// session bus, nothing is done.
class SessionBusWarmUp
{
public:
    // Make it once the application object exists; it waits for the thread when it goes, so
    // it must go before the application object.
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp &) = delete;
    SessionBusWarmUp &operator=(const SessionBusWarmUp &) = delete;

private:
    std::thread m_thread;
};
