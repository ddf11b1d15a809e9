#pragma once

#include <QStringList>

// Access keys for the items of one menu level: each item, in order, takes the first
// character of its caption (a letter A to Z or a digit, compared in upper case) that no
// item before it has taken; an item with none left gets no key. Returns the captions with
// "&" before the chosen character (and any "&" of the caption itself doubled).
QStringList withAccessKeys(const QStringList &captions);

class QKeyEvent;
class QMenu;

// Access keys by the physical key as well as by the letter, whatever the keyboard layout:
// in `menu`, a key whose character is no access key (a letter of another layout, «с» with
// the Russian one active) stands for the letter or digit that key has on the US layout.
void acceptAccessKeysByPhysicalKey(QMenu &menu);

// The character a key has on the US layout (A to Z or 0 to 9; none for another key), from
// what the system says of the key itself, not of the layout: on Windows the virtual key of
// a letter or digit key is that character on every layout; on X11 and Wayland the key code
// is the XKB one, the kernel's code plus 8. One file per platform.
QChar usCharacterOfKey(const QKeyEvent &event);
