#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Readies the fonts on a thread of its own while the main thread starts the toolkit and
// builds the window: first fontconfig's configuration (most of what the first text costs,
// needing neither the display nor the toolkit), then, once the application object exists,
// the toolkit's font database. What is read is the user's own configuration, as the toolkit
// would read it. Where the toolkit does not use fontconfig, nothing is done.
class FontWarmUp
{
public:
    // While it lives, the thread may fill the toolkit's font database; it waits for the
    // thread when it goes, so it must go before the application object.
    class Filling
    {
    public:
        explicit Filling(FontWarmUp &warmUp) : m_warmUp(warmUp) {}
        ~Filling() { m_warmUp.finish(); }
        Filling(const Filling &) = delete;
        Filling &operator=(const Filling &) = delete;

    private:
        FontWarmUp &m_warmUp;
    };

    // Starts reading the configuration; call it first thing, before the application object.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Call once the application object exists and before anything asks for a font: returns
    // once the configuration is read (a second reading begun meanwhile would not wait for this
    // one but repeat it), and lets the thread go on to the toolkit's font database, which
    // serialises its users itself.
    [[nodiscard]] Filling fillToolkitDatabase();

private:
    void finish();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_configurationRead = false;
    bool m_applicationReady = false;
    bool m_stop = false;
};
