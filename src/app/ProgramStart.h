#pragma once

class QApplication;

// What the program sets up before its first window, shared by start-up and the window
// tests:
// - the program's title;
// - the menu bar always in the window, never handed to a desktop's global menu;
// - the toolkit's style with its standard pictures read when first drawn (DeferredIconStyle);
// - the toolkit's own texts (file dialogs, buttons, questions) in Russian, where Qt's
//   translations are installed; without them the program starts all the same;
// - the design's fonts mapped to faces of the same metrics where the system lacks them;
// - no settings written: the toolkit's file dialog would keep its folders and layout in the
//   user's settings, and the program keeps no state;
// - the windows' places known where the window manager does not tell them (WindowPlaces).
void prepareApplication(QApplication &application);
