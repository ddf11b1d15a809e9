#pragma once

// What the desktop the program runs on allows, where Linux and Windows (and, on Linux, the
// window systems the toolkit can use) differ. One file per platform.

// Whether the screen's pixels can be read here: on Windows, and on an X server other than
// XWayland (told by its XWAYLAND extension or its outputs' names), where a copy comes back
// black since the screen belongs to the Wayland compositor. Never on Qt's Wayland
// platform or offscreen.
bool screenCanBeRead();
