#pragma once

#include <QSize>

class QMainWindow;

// The main window's fixed border: in the restored state the client area keeps the design's
// size below the menu bar, and a maximised window fills the screen even where no window
// manager runs. The window owns it and tells it of its resizes and state changes.
class FixedFrame
{
public:
    // clientSize: the design's client area, in logical pixels.
    FixedFrame(QMainWindow &window, QSize clientSize);

    // The window's size in the restored state: the design's client area below the menu bar.
    QSize restoredSize() const;
    // After every resize of the window.
    void keepRestoredSize();
    // After every change of the window's state (maximised, minimised, restored).
    void windowStateChanged();

private:
    void fillScreenWithoutWindowManager();

    QMainWindow &m_window;
    QSize m_clientSize;
};
