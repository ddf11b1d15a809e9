#include "SessionBusWarmUp.h"

#ifdef TQ_HAVE_DBUS
#include <QDBusConnection>
#endif

SessionBusWarmUp::SessionBusWarmUp()
{
#ifdef TQ_HAVE_DBUS
    // The toolkit keeps the process's one session-bus connection, failed or not, and hands it
    // to whoever asks next.
    m_thread = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}
