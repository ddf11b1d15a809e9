#include "AccessKeys.h"

#include <QKeyEvent>

QChar usCharacterOfKey(const QKeyEvent &event)
{
    // The rows of the main block, as the kernel numbers them (its codes 2 to 11, 16 to 25,
    // 30 to 38, 44 to 50).
    static const struct
    {
        quint32 first;
        const char *characters;
    } rows[] = {{2 + 8, "1234567890"}, {16 + 8, "QWERTYUIOP"}, {30 + 8, "ASDFGHJKL"}, {44 + 8, "ZXCVBNM"}};
    const quint32 code = event.nativeScanCode();
    for (const auto &row : rows) {
        const quint32 count = quint32(qstrlen(row.characters));
        if (code >= row.first && code < row.first + count)
            return QChar(row.characters[code - row.first]);
    }
    return {};
}
