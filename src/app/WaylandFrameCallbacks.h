#pragma once

#include <chrono>
#include <cstddef>

// Qt 6.4's Wayland client destroys a window's frame callback (the compositor's "this frame
// is on the screen" notice) from two threads that do not take turns: the thread that
// receives frame notices destroys it when the frame is done, and the window destroys it when
// it hides. A window that hides in the moment its frame is done has the callback destroyed
// twice, and libwayland aborts the program ("wl_proxy_unref: Assertion `proxy->refcount > 0'
// failed"), taking the user's unsaved notes with it. Later Qt puts both under one lock.
//
// Until then the program takes the frame notice over: the notice thread only marks the
// callback done and tells the window, and the GUI thread destroys done callbacks when the
// window asks for its next frame, while the hiding window destroys only its current one.
// Every callback is destroyed once, on the GUI thread. This is done by giving the program its
// own definitions of the few libwayland and Qt symbols involved, which the dynamic linker
// prefers to the libraries' own; they pass everything else on unchanged. It is in effect
// only with a Qt 6.4 Wayland client (checked when Qt's Wayland client first calls libwayland) and not at all
// in a build against another Qt; there, and on X11 and Windows, nothing changes.
namespace WaylandFrameCallbacks {

// Whether the program handles frame notices itself in this process: a Qt 6.4 Wayland client
// is loaded and its window frame notice is the one described above.
bool inEffect();

// Frame callbacks done and not yet destroyed, kept until their windows' next frames:
// normally one per window that has drawn since it was last shown (more only for a window
// whose notices came after Qt had stopped waiting for them).
std::size_t heldCallbacks();

// Lets the notice thread wait this long before it handles each frame notice, as a busy
// machine makes it wait; for the tests that hide windows as their frames are done.
void delayFrameNoticesForTesting(std::chrono::microseconds delay);

} // namespace WaylandFrameCallbacks
