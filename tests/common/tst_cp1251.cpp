#include "Cp1251.h"

#include <QtTest>

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void everyByteComesBack()
    {
        std::string all;
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        const QString text = QString::fromStdString(cp1251ToUtf8(all));
        // One UTF-16 unit for each byte from 1 to 255; a byte that was dropped or expanded would
        // show here.
        QCOMPARE(text.size(), 255);
        QCOMPARE(utf16ToCp1251(text.toStdU16String()), all);
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("A") << 0x41 << 0x41;
        QTest::newRow("А (Cyrillic)") << 0xC0 << 0x0410;
        QTest::newRow("я") << 0xFF << 0x044F;
        QTest::newRow("Ё") << 0xA8 << 0x0401;
        QTest::newRow("ё") << 0xB8 << 0x0451;
        QTest::newRow("№") << 0xB9 << 0x2116;
        QTest::newRow("em dash") << 0x97 << 0x2014;
        QTest::newRow("euro") << 0x88 << 0x20AC;
        QTest::newRow("no-break space") << 0xA0 << 0x00A0;
        // The byte without a character keeps its own number as the code point; turning it into "?"
        // would break the round trip above.
        QTest::newRow("unassigned 0x98") << 0x98 << 0x0098;
    }

    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        const std::string one(1, static_cast<char>(byte));
        const QString text = QString::fromStdString(cp1251ToUtf8(one));
        QCOMPARE(text.size(), 1);
        QCOMPARE(int(text[0].unicode()), unicode);
        QCOMPARE(utf16ToCp1251(text.toStdU16String()), one);
    }

    void unmappableBecomesQuestionMark()
    {
        // é is not in the code page; an emoji is two UTF-16 units, each one "?".
        QCOMPARE(utf16ToCp1251(u"aé\U0001F600b"), std::string("a???b"));
    }

    // What the program names before it writes a text that would lose characters: each
    // character once, in the order met, an emoji as one, and nothing for a text that the
    // code page holds whole.
    void missingCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("Cyrillic and the code page's symbols")
            << QString("Петрова Ёлка № 5 — 10 € «ок» …\r\n") << 5 << QStringList();
        QTest::newRow("Kazakh name") << QString("Әлия Қасымова, Әсем") << 5 << QStringList{"Ә", "Қ"};
        QTest::newRow("Latin accents") << QString("Renée Müller") << 5 << QStringList{"é", "ü"};
        QTest::newRow("emoji as one character")
            << QString("a\U0001F600b\U0001F600") << 5 << QStringList{QString("\U0001F600")};
        QTest::newRow("lone surrogate half")
            << QString(QChar(0xD83D)) + "x" << 5 << QStringList{QString(QChar(0xD83D))};
        QTest::newRow("zero-width space") << QString("ab\u200Bc") << 5 << QStringList{QString(QChar(0x200B))};
        QTest::newRow("first few only") << QString("≤≥×÷≠∞") << 3 << QStringList{"≤", "≥", "×"};
    }

    void missingCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QStringList, missing);
        QStringList found;
        for (const std::u16string &character :
             cp1251MissingCharacters(text.toStdU16String(), static_cast<std::size_t>(limit)))
            found << QString::fromStdU16String(character);
        QCOMPARE(found, missing);
        // A text named whole encodes without a "?" that it did not hold.
        if (missing.isEmpty())
            QVERIFY(!QByteArray::fromStdString(utf16ToCp1251(text.toStdU16String())).contains('?'));
    }
};

QTEST_APPLESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
