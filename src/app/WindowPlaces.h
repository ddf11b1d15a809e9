#pragma once

// Keeps the toolkit's idea of where the program's windows are on the screen true where the
// window manager moves a window's frame without telling the window, as the X11 rules ask
// it to (a synthetic ConfigureNotify). The toolkit places the program's pop-ups (menus, the
// name completion's list) and finds the window under a click by that idea: taken from a
// stale place, a list opens far from its field and a click beside an open list reaches no
// window. One file per platform; call once, after the application is made.
//
// Weston's X window manager (XWayland) moves the frames it places that way. There the
// program watches its windows' frames and tells each window its place on the screen
// whenever its frame moves; elsewhere nothing is done.
void followWindowPlaces();
