#include "KeyboardReturn.h"

#include <QWidget>

// Windows gives the keyboard to the window that is activated, at once.
void returnKeyboardTo(QWidget &window) { window.activateWindow(); }
