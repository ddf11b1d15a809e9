#pragma once

// What the desktop the program runs on allows, where Linux and Windows (and, on Linux, the
// window systems the toolkit can use) differ. One file per platform.

class QWindow;

// Whether the screen's pixels can be read here: on Windows, and on an X server other than
// XWayland (told by its XWAYLAND extension or its outputs' names), where a copy comes back
// black since the screen belongs to the Wayland compositor. Never on Qt's Wayland
// platform or offscreen.
bool screenCanBeRead();

// Whether the program's windows are X11 windows (the toolkit's xcb platform), on an X
// server of their own or on XWayland.
bool isX11Desktop();

// Whether the program's windows are X11 windows on XWayland, the X server of a Wayland
// compositor (its screen cannot be read), where the compositor keeps some of what an X
// window manager would tell X clients to itself.
bool isXWayland();

// Whether the program's windows are a Wayland compositor's through the toolkit's Wayland
// platform (XWayland's X11 windows are not): the compositor places every window itself.
bool isWaylandDesktop();

// Whether a Wayland compositor places the program's windows where it chooses: on the
// toolkit's Wayland platform, and under XWayland, whose X window manager (weston's) ignores
// moves of a shown window and reports a frame other than the one it draws where the window
// asked to be.
bool compositorPlacesWindows();

// Whether something places and sizes the program's windows, maximising them among the rest:
// Windows itself, a Wayland compositor, and on X11 a window manager, which every X server
// tells by the root window's structure requests going to it. Asked of the window system,
// not read from a window: a busy window manager may have framed no window yet.
bool windowManagerRuns();

// Whether the window system tells where the pointer is outside its events, in coordinates
// the program's windows can map exactly: X11 and Windows do; Wayland and the offscreen
// platform do not, nor XWayland, whose compositor may move a window without telling it.
bool pointerPositionIsKnown();

// Asks the window manager to give `box`, a top-level window of fixed size whose window the
// window system has just made (not shown yet), no minimise and no maximise button: only a
// close button, as the toolkit's window flags already ask everywhere. Where a window manager
// draws those buttons whatever the flags and hints ask, the box is described to it as it
// needs. Call it each time the window is made.
void offerOnlyCloseButton(QWindow &box);

// Turns away the settings the toolkit would write for the program, which keeps no state
// (the file dialogs' history and last folder among them), where a settings path can do so.
// Call once, after the application is made.
void keepNoSettings();

// Whether the file dialogs are left undestroyed for the end of the process to take, where
// destroying one would write the user's settings all the same.
bool dialogsAreKeptToTheEnd();
