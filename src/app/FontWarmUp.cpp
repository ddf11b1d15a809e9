#include "FontWarmUp.h"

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
    m_thread = std::thread([spread, elsewhere] {
        if (spread)
            sched_setaffinity(0, sizeof elsewhere, &elsewhere);
        // FcInit loads the configuration and the font cache once; the toolkit's own FcInit
        // then finds them loaded. It cannot fail in a way the toolkit would not meet all the same.
        FcInit();
    });
#else
    m_thread = std::thread([] { FcInit(); });
#endif
#endif
}

FontWarmUp::~FontWarmUp() { wait(); }

void FontWarmUp::wait()
{
    if (!m_thread.joinable())
        return;
#ifdef __linux__
    // The main thread waits from here on: its processor is free for the reading again.
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) == 0)
        pthread_setaffinity_np(m_thread.native_handle(), sizeof all, &all);
#endif
    m_thread.join();
}
