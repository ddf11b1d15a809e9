#pragma once

// A drag from another program, as a file manager's reaches the program: on an X server
// (XWayland's too) through the X server's drag-and-drop protocol (XdndSource.h); on Qt's
// Wayland platform, which that protocol never reaches, through the compositor
// (wl_data_device), from a drag that a button held on another client's window has started.
// There the test starts that program (wayland_drag_source) on the same compositor, presses
// the button on its window, moves the pointer onto the point and lets go there, all through
// the system's input.

#include "XdndSource.h"

#include <QColor>
#include <QPoint>
#include <QSize>

// The drag source's window: filled with a colour the program under test never draws, so that
// it can be found on the compositor's output.
inline const QColor DragSourceColour{0xff, 0x00, 0xff};
inline constexpr QSize DragSourceSize{96, 72};

// Drags the offer to the global point `at` of one of this program's windows and drops it
// there (XDND: when the window accepts it), with this thread's event loop running until the
// drag has ended.
XdndOutcome dragFromAnotherProgram(QPoint at, const XdndOffer &offer);

// On Qt's Wayland platform: drags the offer from the drag source's window to the global point `at` of one of this
// program's windows and lets go there: the window under the point takes the drop or refuses
// it. `targetFound` says whether the drag entered a window of this program, `accepted` and
// `finished` whether the drop was taken. The event loop runs meanwhile. The source's window
// takes the keyboard when it comes, as a new window does there, and ends with the drag; the
// compositor then gives the keyboard to the window in front (a Wayland client cannot take it
// itself, where the compositor offers no activation).
XdndOutcome waylandDrag(QPoint at, const XdndOffer &offer);
