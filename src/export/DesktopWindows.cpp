#include "Desktop.h"

#include <QGuiApplication>

// The desktop's device context can always be read (the offscreen platform has none).
bool screenCanBeRead() { return QGuiApplication::platformName() == u"windows"; }
