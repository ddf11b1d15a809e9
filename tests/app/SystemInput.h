#pragma once

// Keys and the pointer through the system's own input path, as a user's keyboard and mouse
// deliver them: on X11 through the X server (xdotool), where the window manager sees them
// first; on Windows through SendInput, into the same queue as the hardware's, except the
// keys under Wine, whose keyboard is the X server's: they go through X as on Linux. The
// window with the keyboard gets them. In a Wayland session nested in an X server (weston's X
// backend, scripts/with-desktop.sh --weston) they go through that outer X server into the
// compositor's window, as a seat's keyboard and pointer, whether the program is a Wayland
// client or one of XWayland's. The calling thread's event loop runs while they are sent, and
// each function fails the running test when the system refuses the input.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <qwindowdefs.h>

#include <optional>

namespace SystemInput {

// Keys by their X names, pressed one after another, `delayMs` apart: "alt+space", "F10",
// "Return", "ctrl+a", "BackSpace", a letter or digit.
void key(const QStringList &keys, int delayMs = 30);
void key(const QString &keys);

// Text typed character by character, whatever the keyboard layout.
void type(const QString &text);

enum class Button { Left, Middle, Right };

// The pointer to a point of the screen, in the windows' global coordinates; returns once
// the system has it there.
void moveTo(QPoint global);
void click(Button button = Button::Left);
// A button held down (press) and let go (release), for a drag between moves.
void press(Button button = Button::Left);
void release(Button button = Button::Left);
// The wheel turned towards the user by `notches` steps.
void wheelDown(int notches);

// The window that has the keyboard now, as the system has it (0 when none). A window can
// lag behind Qt's taking it as active while a window manager still moves the focus.
WId focusedWindow();
// Whether `window`, a top-level window, or one inside it, has the keyboard.
bool hasKeyboard(WId window);

// Whether a window manager runs (one always does on Windows and on Wayland, the compositor).
bool windowManagerRuns();

// Whether the system shows `window`, a top-level window, minimised: on X11 the window
// manager has put it in the iconic state (WM_STATE), on Windows it is iconic. Empty where
// the system does not tell: on X11 without a window manager (nobody minimises there), to a
// Wayland client, and in weston's session, whose X window manager minimises no window.
std::optional<bool> shownMinimised(WId window);

// A window the system shows, of whichever program.
struct ShownWindow
{
    WId id = 0;
    QString title;
    QString type; // on X11 its _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_POPUP_MENU"), if it has one
};
// The windows shown now (mapped on X11, visible on Windows) that have a title or a type,
// top-level and inside frames: what a user would see.
QList<ShownWindow> shownWindows();
// The title of `window`, empty when it has none.
QString windowTitle(WId window);

// What the screen shows in `global`, a rectangle in the windows' global coordinates, as
// the user sees it: read from the display (on Wayland from the compositor's output, where a
// client cannot read the screen itself).
QImage screenPixels(const QRect &global);

} // namespace SystemInput
