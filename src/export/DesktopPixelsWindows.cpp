/*
 * Copies a desktop rectangle through a GDI bitmap into an image of the requested size. The
 * rectangle is moved from client to desktop coordinates and clipped to the virtual screen, and
 * only the clipped part is read. A null image means an empty request or a failed call; a rectangle
 * wholly off the desktop gives a black one.
 */
#include "DesktopPixels.h"

#include <QWindow>

#include <windows.h>

#include <cstring>

QImage desktopDevicePixels(const QWindow &window, const QRect &device)
{
    if (device.isEmpty())
        return QImage();
    // Where the window's client area starts on the desktop, to the device pixel.
    POINT origin = {0, 0};
    if (::ClientToScreen(reinterpret_cast<HWND>(window.winId()), &origin) == FALSE)
        return QImage();
    const QRect onDesktop = device.translated(origin.x, origin.y);
    // The virtual screen spans all monitors, so its left or top is negative when one lies left of
    // or above the primary.
    const QRect desktop(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    const QRect part = onDesktop.intersected(desktop);

    QImage copy(device.size(), QImage::Format_RGB32);
    copy.fill(Qt::black);
    if (part.isEmpty())
        return copy;
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return QImage();
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = part.width();
    info.bmiHeader.biHeight = -part.height(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memory != nullptr && bitmap != nullptr) {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        // CAPTUREBLT: layered windows of other programs over the rectangle are copied too.
        copied = ::BitBlt(memory, 0, 0, part.width(), part.height(), screen, part.x(), part.y(),
                          SRCCOPY | CAPTUREBLT) != FALSE;
        ::GdiFlush();
        if (copied) {
            // Offset of the clipped part inside the copy: a rectangle starting at x = -10 on a
            // desktop starting at 0 gives 10, leaving ten black columns.
            const QPoint at = part.topLeft() - onDesktop.topLeft();
            for (int y = 0; y < part.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(copy.scanLine(at.y() + y)) + at.x();
                // Rows of 32-bit pixels need no padding, so row y starts at y * width * 4.
                std::memcpy(row, static_cast<const char *>(bits) + static_cast<std::size_t>(y) * part.width() * 4,
                            static_cast<std::size_t>(part.width()) * 4);
                // GDI does not set the fourth byte, which Format_RGB32 requires to be 0xff.
                for (int x = 0; x < part.width(); ++x)
                    row[x] |= 0xff000000u;
            }
        }
        ::SelectObject(memory, previous);
    }
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (memory != nullptr)
        ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return copied ? copy : QImage();
}
