#include "DesktopPixels.h"

// The X server copies relative to the window itself (CaptureScreenRect).
QImage desktopDevicePixels(const QWindow &, const QRect &) { return QImage(); }
