/*
 * Feeds lists of menu captions to withAccessKeys and compares the whole returned list with the
 * expected one, row by row. Order matters in the rows, as an earlier caption claims its key before
 * a later one.
 */
#include "AccessKeys.h"

#include <QtTest>

// The rule that gives a menu level's captions their access keys: plain text, no display.
class TestAccessKeys : public QObject
{
    Q_OBJECT

private slots:
    void accessKeyRule_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first letters") << QStringList{"Data", "Save"} << QStringList{"&Data", "&Save"};
        QTest::newRow("taken letter moves on")
            << QStringList{"Save", "Send", "Sort"} << QStringList{"&Save", "S&end", "S&ort"};
        QTest::newRow("case does not matter") << QStringList{"open", "Other"} << QStringList{"&open", "O&ther"};
        // "1st" takes the 1, so "1x" moves on to its x.
        QTest::newRow("digits count") << QStringList{"1st", "2nd", "1x"} << QStringList{"&1st", "&2nd", "1&x"};
        QTest::newRow("punctuation skipped") << QStringList{"...Go", "-Gx"} << QStringList{"...&Go", "-G&x"};
        QTest::newRow("Cyrillic is no key") << QStringList{"Данные Z"} << QStringList{"Данные &Z"};
        // The first two captions use up a and b, so the last comes back unmarked.
        QTest::newRow("nothing left") << QStringList{"ab", "ba", "a"} << QStringList{"&ab", "&ba", "a"};
        // A literal ampersand is doubled, as a single one marks the key.
        QTest::newRow("ampersand doubled") << QStringList{"A&B"} << QStringList{"&A&&B"};
    }

    void accessKeyRule()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        QCOMPARE(withAccessKeys(captions), expected);
    }
};

QTEST_APPLESS_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
