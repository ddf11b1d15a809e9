/*
 * Marks the captions of a menu level with access keys and makes those keys work when the active
 * layout types other letters. The captions are handled as plain text; the key presses go through
 * an event filter on the menu, which swaps a press that cannot be an access key for one that can.
 * Both halves rest on the same test of which characters may be keys.
 */
#include "AccessKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>

namespace {
bool canBeKey(QChar upper) { return (upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9'); }

// Passes a key that gives no access key on to the menu as the US layout's character of
// the same key.
class PhysicalAccessKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const QString text = key.text();
        if (text.size() != 1 || canBeKey(text[0].toUpper()) ||
            (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::NoModifier)
            return false;
        const QChar us = usCharacterOfKey(key);
        if (us.isNull())
            return false;
        const int qtKey = us.isDigit() ? Qt::Key_0 + (us.unicode() - u'0') : Qt::Key_A + (us.unicode() - u'A');
        QKeyEvent latin(QEvent::KeyPress, qtKey, key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                        key.nativeModifiers(), QString(us.toLower()), key.isAutoRepeat(), ushort(key.count()));
        // The new event passes through this filter too, but its text is now a character canBeKey
        // accepts, so it goes on to the menu instead of being translated again.
        QCoreApplication::sendEvent(watched, &latin);
        return true;
    }
};
} // namespace

// The menu is the filter's parent and deletes it.
void acceptAccessKeysByPhysicalKey(QMenu &menu) { menu.installEventFilter(new PhysicalAccessKeys(&menu)); }

QStringList withAccessKeys(const QStringList &captions)
{
    QSet<QChar> taken;
    QStringList result;
    for (const QString &caption : captions) {
        // "Data" then "Draw" give "&Data" and "D&raw", as D is already taken.
        qsizetype keyAt = -1;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar upper = caption[i].toUpper();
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
