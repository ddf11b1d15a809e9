/*
 * Accepts a virtual key only when its code is an ASCII capital or digit.
 */
#include "AccessKeys.h"

#include <QKeyEvent>

QChar usCharacterOfKey(const QKeyEvent &event)
{
    const quint32 key = event.nativeVirtualKey();
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QChar(char16_t(key));
    return {};
}
