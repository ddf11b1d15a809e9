#include "WaylandFrameCallbacks.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dlfcn.h>

// Only Qt 6.4's Wayland client has the race; a build against any other Qt defines nothing.
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#define TQ_TAKE_FRAME_NOTICES 1
#else
#define TQ_TAKE_FRAME_NOTICES 0
#endif

#if TQ_TAKE_FRAME_NOTICES

// libwayland's objects are opaque here: the program needs none of their insides, and the
// build needs no Wayland headers.
struct wl_proxy;
struct wl_callback;

// libwayland's wl_callback_listener. Declared outside an anonymous namespace, so that the
// listener below can be exported.
struct FrameListener
{
    void (*done)(void *window, wl_callback *callback, std::uint32_t time);
};

namespace {

void frameDone(void *window, wl_callback *callback, std::uint32_t time);

constexpr const char *waylandClientLibrary = "libwayland-client.so.0";
constexpr const char *qtWaylandClientLibrary = "libQt6WaylandClient.so.6";
// QtWaylandClient::QWaylandWindow::callbackListener and QWaylandWindow::handleFrameCallback().
constexpr const char *qtFrameListenerSymbol = "_ZN15QtWaylandClient14QWaylandWindow16callbackListenerE";
constexpr const char *qtHandleFrameCallbackSymbol = "_ZN15QtWaylandClient14QWaylandWindow19handleFrameCallbackEv";

} // namespace

// The listener Qt's windows give their frame callbacks. Qt's library reaches it through its
// symbol table, so this definition, exported by the program, is the one its windows use.
extern __attribute__((visibility("default")))
const FrameListener programFrameListener __asm__("_ZN15QtWaylandClient14QWaylandWindow16callbackListenerE");
__attribute__((used)) const FrameListener programFrameListener = {frameDone};

namespace {

enum class Decision { Undecided, PassOn, TakeOver };

// What the hooks share. The libraries' own functions are looked up in the libraries
// themselves, which are loaded by the time anything calls a hook.
struct Hooks
{
    std::mutex lock;
    std::atomic<Decision> decision{Decision::Undecided};
    void (*destroy)(wl_proxy *) = nullptr;
    int (*addListener)(wl_proxy *, void (**)(void), void *) = nullptr;
    const FrameListener *qtListener = nullptr;
    void (*handleFrameCallback)(void *window) = nullptr;
    // Under `lock`: the frame callbacks made and not destroyed, and for each window those of
    // them whose frames are done.
    std::unordered_set<wl_proxy *> alive;
    std::unordered_map<void *, std::vector<wl_proxy *>> done;
    std::atomic<std::int64_t> delayMicroseconds{0};
};

Hooks &hooks()
{
    // Never destroyed: the notice thread may still call in while static objects go away.
    static Hooks &shared = *new Hooks;
    return shared;
}

void *loadedLibrary(const char *name) { return dlopen(name, RTLD_LAZY | RTLD_NOLOAD); }

// Finds libwayland's functions once, and decides, once Qt's Wayland client is loaded,
// whether to take its frame notices over. Until that library is loaded, whoever else uses
// libwayland in the process is passed on unchanged.
Hooks &resolved()
{
    Hooks &h = hooks();
    if (h.decision.load(std::memory_order_acquire) != Decision::Undecided)
        return h;
    std::lock_guard guard(h.lock);
    if (h.decision.load(std::memory_order_relaxed) != Decision::Undecided)
        return h;
    if (!h.destroy) {
        void *wayland = loadedLibrary(waylandClientLibrary);
        if (!wayland)
            qFatal("libwayland-client is called but not loaded");
        h.destroy = reinterpret_cast<void (*)(wl_proxy *)>(dlsym(wayland, "wl_proxy_destroy"));
        h.addListener =
            reinterpret_cast<int (*)(wl_proxy *, void (**)(void), void *)>(dlsym(wayland, "wl_proxy_add_listener"));
        if (!h.destroy || !h.addListener)
            qFatal("libwayland-client lacks wl_proxy_destroy or wl_proxy_add_listener");
    }
    void *qt = loadedLibrary(qtWaylandClientLibrary);
    if (!qt)
        return h;
    // Looked up in Qt's library, the names give its own definitions, not the program's.
    h.qtListener = static_cast<const FrameListener *>(dlsym(qt, qtFrameListenerSymbol));
    h.handleFrameCallback = reinterpret_cast<void (*)(void *)>(dlsym(qt, qtHandleFrameCallbackSymbol));
    const bool qt64 = std::strncmp(qVersion(), "6.4.", 4) == 0;
    const bool takeOver = qt64 && h.qtListener && h.handleFrameCallback;
    h.decision.store(takeOver ? Decision::TakeOver : Decision::PassOn, std::memory_order_release);
    return h;
}

bool takingOver(const Hooks &h) { return h.decision.load(std::memory_order_acquire) == Decision::TakeOver; }

// On the notice thread: the frame is on the screen. The callback stays undestroyed, held for
// its window, unless the window has already destroyed it on hiding; then the notice is old news.
void frameDone(void *window, wl_callback *callback, std::uint32_t time)
{
    Hooks &h = resolved();
    if (const auto delay = h.delayMicroseconds.load(std::memory_order_relaxed); delay > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    if (!takingOver(h)) {
        if (h.qtListener)
            h.qtListener->done(window, callback, time);
        return;
    }
    auto *proxy = reinterpret_cast<wl_proxy *>(callback);
    {
        std::lock_guard guard(h.lock);
        if (!h.alive.contains(proxy))
            return;
        h.done[window].push_back(proxy);
    }
    h.handleFrameCallback(window);
}

} // namespace

// libwayland's wl_proxy_add_listener, as Qt's library calls it: a window's new frame callback
// gets the program's listener. The window has asked for its next frame, so its done callbacks
// are no longer its own and are destroyed here, on the GUI thread.
extern "C" __attribute__((visibility("default"))) int wl_proxy_add_listener(wl_proxy *proxy,
                                                                            void (**implementation)(void), void *data)
{
    Hooks &h = resolved();
    const auto *listener = reinterpret_cast<const FrameListener *>(implementation);
    if (takingOver(h) && listener == &programFrameListener) {
        std::vector<wl_proxy *> finished;
        {
            std::lock_guard guard(h.lock);
            h.alive.insert(proxy);
            if (const auto held = h.done.find(data); held != h.done.end()) {
                finished = std::move(held->second);
                h.done.erase(held);
            }
            for (wl_proxy *callback : finished)
                h.alive.erase(callback);
        }
        for (wl_proxy *callback : finished)
            h.destroy(callback);
    }
    return h.addListener(proxy, implementation, data);
}

// libwayland's wl_proxy_destroy: a frame callback destroyed by its hiding window is no
// longer held for it.
extern "C" __attribute__((visibility("default"))) void wl_proxy_destroy(wl_proxy *proxy)
{
    Hooks &h = resolved();
    if (takingOver(h)) {
        std::lock_guard guard(h.lock);
        if (h.alive.erase(proxy) != 0) {
            for (auto held = h.done.begin(); held != h.done.end(); ++held) {
                if (const auto at = std::find(held->second.begin(), held->second.end(), proxy);
                    at != held->second.end()) {
                    held->second.erase(at);
                    if (held->second.empty())
                        h.done.erase(held);
                    break;
                }
            }
        }
    }
    h.destroy(proxy);
}

namespace WaylandFrameCallbacks {

bool inEffect() { return takingOver(hooks()); }

std::size_t heldCallbacks()
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    std::size_t count = 0;
    for (const auto &held : h.done)
        count += held.second.size();
    return count;
}

void delayFrameNoticesForTesting(std::chrono::microseconds delay)
{
    hooks().delayMicroseconds.store(delay.count(), std::memory_order_relaxed);
}

} // namespace WaylandFrameCallbacks

#else

namespace WaylandFrameCallbacks {

bool inEffect() { return false; }

std::size_t heldCallbacks() { return 0; }

void delayFrameNoticesForTesting(std::chrono::microseconds) {}

} // namespace WaylandFrameCallbacks

#endif
