/*
 * Each caption is scanned twice: once to claim a free key, once to copy it with the ampersands
 * added.
 */
#include "AccessKeys.h"

#include <QSet>

namespace {
bool canBeKey(QChar upper) { return (upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9'); }
} // namespace

QStringList withAccessKeys(const QStringList &captions)
{
    QSet<QChar> taken;
    QStringList result;
    for (const QString &caption : captions) {
        // Stays -1 when no character is free, an index the copying loop never meets.
        qsizetype keyAt = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar upper = caption[i].toUpper();
            // After "File" takes F, "Filter" passes over it and becomes "F&ilter".
            if (canBeKey(upper) && !taken.contains(upper)) {
                taken.insert(upper);
                keyAt = i;
                break;
            }
        }
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (i == keyAt)
                text += u'&';
            text += caption[i];
            if (caption[i] == u'&')
                text += u'&';
        }
        result << text;
    }
    return result;
}
