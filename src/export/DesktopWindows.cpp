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

bool isWaylandDesktop() { return false; }

bool pointerPositionIsKnown() { return windowsPlatform(); }
