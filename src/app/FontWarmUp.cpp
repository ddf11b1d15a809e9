#include "FontWarmUp.h"

#ifdef TQ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontWarmUp::FontWarmUp()
{
#ifdef TQ_HAVE_FONTCONFIG
    // FcInit loads the configuration and the font cache once; the toolkit's own FcInit then
    // finds them loaded. It cannot fail in a way the toolkit would not meet all the same.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmUp::~FontWarmUp() { wait(); }

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
