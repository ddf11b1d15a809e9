/*
 * Copies screen pixels, finds a window's client origin and makes a window topmost through plain
 * Win32 calls. The functions share no state, and ofScreen gives back its GDI objects before it
 * returns. A failed read yields a null image, a failed origin lookup the point (0, 0).
 */
#include "ScreenPixels.h"

#include <windows.h>

#include <cstring>

namespace ScreenPixels {

QImage ofScreen(const QRect &rectangle)
{
    if (rectangle.isEmpty())
        return QImage();
    // The whole screen's device context, read by GDI itself into a bitmap of this test's own,
    // 32 bits a pixel, top row first.
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return QImage();
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rectangle.width();
    // A negative height stores the top row first, so row y starts at byte y * width * 4: with
    // width 10, row 2 starts at 80.
    info.bmiHeader.biHeight = -rectangle.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    QImage image;
    if (memory != nullptr && bitmap != nullptr) {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        // GDI may batch drawing, so the flush has to come before the bitmap's memory is read
        // directly.
        if (::BitBlt(memory, 0, 0, rectangle.width(), rectangle.height(), screen, rectangle.x(), rectangle.y(),
                     SRCCOPY) != FALSE) {
            ::GdiFlush();
            image = QImage(rectangle.size(), QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
                std::memcpy(row, static_cast<const char *>(bits) + static_cast<std::size_t>(y) * image.width() * 4,
                            static_cast<std::size_t>(image.width()) * 4);
                // BI_RGB leaves the fourth byte unused, while Format_RGB32 expects 0xff there.
                for (int x = 0; x < image.width(); ++x)
                    row[x] |= 0xff000000u;
            }
        }
        ::SelectObject(memory, previous);
    }
    // Deselected above first, as GDI does not delete a bitmap still selected into a context.
    if (bitmap != nullptr)
        ::DeleteObject(bitmap);
    if (memory != nullptr)
        ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return image;
}

QPoint windowOrigin(WId window)
{
    POINT origin = {0, 0};
    if (::ClientToScreen(reinterpret_cast<HWND>(window), &origin) == FALSE)
        return {};
    return QPoint(origin.x, origin.y);
}

void keepAbove(WId window)
{
    ::SetWindowPos(reinterpret_cast<HWND>(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace ScreenPixels
