#pragma once

#include <thread>

// Reads the font system's configuration on a thread of its own while the toolkit connects
// to the display and sets itself up: that reading is most of what the first text costs, and
// it needs neither the display nor the toolkit. The configuration read is the user's own, as
// the toolkit would read it. Where the toolkit does not use fontconfig, nothing is done.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Returns once the configuration is read. Call it before anything asks the toolkit for a
    // font: a second reading begun meanwhile would not wait for this one but repeat it.
    void wait();

private:
    std::thread m_thread;
};
