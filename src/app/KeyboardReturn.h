#pragma once

class QWidget;

// Gives the keyboard back to `window`, a top-level window of the program, when one of its
// dialogs or boxes has closed: the window is activated, and where the desktop leaves the
// keyboard with the closed window for a while it is held for `window` meanwhile, so that no
// key pressed just then is lost. One file per platform.
//
// Weston with XWayland keeps its seat's keyboard with a closed X window's surface until
// XWayland lets that surface go, a second later, and puts the X focus back on the closed
// window whenever a client moves it: the keys of that second reach no window. There the
// program holds the keyboard (an X keyboard grab, which that window manager leaves alone)
// for `window` until the window manager has given it the focus, another window has taken
// it, or at most a few seconds; the toolkit's pop-up menus take the grab over while they
// are open and hand it back.
void returnKeyboardTo(QWidget &window);
