#pragma once

// A drag source of the X server's drag-and-drop protocol (XDND), as a file manager is one:
// it offers data of one type to the window under a point of the screen, tells whether
// that window accepts it, and drops it there or leaves. It speaks to the X server over a
// connection of its own, on a thread of its own, so that the program under test (in the
// same process or another) answers it as it answers any other program.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>

#include <future>

struct XdndOutcome
{
    bool targetFound = false; // a window that takes drops lies under the point
    bool accepted = false;    // it accepted the offer (the drag's cursor says "copy")
    bool finished = false;    // after the drop, it said it had done with the data
    QByteArray trace;         // what went wrong, for the test's message
};

// A MIME type ("text/uri-list", "text/plain") and the data offered in it.
using XdndOffer = QList<QPair<QByteArray, QByteArray>>;

// Drags the offer (at most three types, as file managers offer a file: its URI and its path
// as text) to the global point `at` of the display in $DISPLAY and drops it there when the
// window accepts it. The caller's event loop must run until the result is ready.
std::future<XdndOutcome> xdndDrag(QPoint at, const XdndOffer &offer);
