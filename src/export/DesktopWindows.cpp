#include "Desktop.h"

#include <QGuiApplication>

namespace {
// The one place that asks the toolkit whether Windows shows the windows (the offscreen
// platform is the other choice).
bool windowsPlatform() { return QGuiApplication::platformName() == u"windows"; }
} // namespace

// The desktop's device context can always be read (the offscreen platform has none).
bool screenCanBeRead() { return windowsPlatform(); }

bool isX11Desktop() { return false; }

bool isXWayland() { return false; }

bool isWaylandDesktop() { return false; }

bool compositorPlacesWindows() { return false; }

bool windowManagerRuns() { return windowsPlatform(); }

bool pointerPositionIsKnown() { return windowsPlatform(); }

// Windows draws the buttons the toolkit's window flags ask for.
void offerOnlyCloseButton(QWindow &) {}

// The settings are in the registry, which no settings path can turn away: the file dialogs,
// which write theirs when they are destroyed, are kept to the end instead.
void keepNoSettings() {}

// Qt's file dialog writes its history and last folder among the user's settings when it
// is destroyed, and on Windows those are in the registry. The program keeps no state, so the
// dialogs are left undestroyed for the end of the process to take.
bool dialogsAreKeptToTheEnd() { return true; }
