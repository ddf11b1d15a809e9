#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TQ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef TQ_HAVE_FONTCONFIG
    auto work = [this] {
        // FcInit loads the configuration and the font cache once; the toolkit's own FcInit
        // then finds them loaded. It cannot fail in a way the toolkit would not meet all the same.
        FcInit();
        std::unique_lock lock(m_mutex);
        m_configurationRead = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_applicationReady || m_stop; });
        if (m_stop)
            return;
        lock.unlock();
        // Any question to the font database fills it, under the database's own lock.
        QFontDatabase::families();
    };
#ifdef __linux__
    // The scheduler often starts the new thread on the processor of the thread that made it,
    // where the two then take turns instead of running side by side. While the main thread sets
    // up the toolkit, the reading keeps to the other processors, where there are any.
    cpu_set_t elsewhere;
    const int here = sched_getcpu();
    const bool spread =
        here >= 0 && sched_getaffinity(0, sizeof elsewhere, &elsewhere) == 0 && CPU_COUNT(&elsewhere) > 1;
    if (spread)
        CPU_CLR(here, &elsewhere);
    m_thread = std::thread([work, spread, elsewhere] {
        if (spread)
            sched_setaffinity(0, sizeof elsewhere, &elsewhere);
        work();
    });
#else
    m_thread = std::thread(work);
#endif
#endif
}

FontWarmUp::~FontWarmUp() { finish(); }

FontWarmUp::Filling FontWarmUp::fillToolkitDatabase()
{
    if (m_thread.joinable()) {
#ifdef __linux__
        // The main thread may wait from here on: its processor is free for the thread again.
        cpu_set_t all;
        if (sched_getaffinity(0, sizeof all, &all) == 0)
            pthread_setaffinity_np(m_thread.native_handle(), sizeof all, &all);
#endif
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_configurationRead; });
        m_applicationReady = true;
        m_changed.notify_all();
    }
    return Filling(*this);
}

void FontWarmUp::finish()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}
