/*
 * Checks how file names kept as raw bytes are told apart as UTF-8 or Windows-1251, turned into
 * readable text, and found again in a folder from that text. Each data table feeds the test of the
 * same name. Names stay in QByteArray until a test hands them over as std::string, so bytes that
 * are not UTF-8 arrive unaltered. The validity rule carries the other two tests: a valid UTF-8
 * name is kept as it is, and one that is not is expected to be read as Windows-1251.
 */
#include "Cp1251.h"
#include "FileNameBytes.h"

#include <QByteArrayView>
#include <QtTest>

namespace {

// «Иванов.txt» as Windows-1251 bytes, as an archive made on Windows holds it.
const std::string IvanovCp1251 = "\xC8\xE2\xE0\xED\xEE\xE2.txt";
// Rows that expect valid UTF-8 need the compiler to store this literal as UTF-8.
const std::string IvanovUtf8 = "Иванов.txt";

// The explicit length keeps a zero byte from ending the copy, and nothing is decoded on the way.
QByteArray bytes(const std::string &text) { return QByteArray(text.data(), qsizetype(text.size())); }

} // namespace

class TestFileNameBytes : public QObject
{
    Q_OBJECT

private slots:
    // The toolkit lists a name exactly when it is UTF-8 by its own check: a name judged
    // otherwise here would be listed twice or not at all.
    void validityAgreesWithTheToolkit_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII") << QByteArray("results 01.txt") << true;
        QTest::newRow("Cyrillic UTF-8") << bytes(IvanovUtf8) << true;
        QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x98\x80.txt") << true;
        QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
        QTest::newRow("Windows-1251 bytes") << bytes(IvanovCp1251) << false;
        QTest::newRow("cut sequence") << QByteArray("\xD0") << false;
        // C0 AF would decode to 0x2F, the slash, which fits in one byte; UTF-8 allows only the
        // shortest form.
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
        // ED A0 80 would decode to U+D800, half of a surrogate pair and no character by itself.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        // One step past the row that is the last valid code point: this would be U+110000.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    }

    void validityAgreesWithTheToolkit()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, valid);
        QCOMPARE(QByteArrayView(name).isValidUtf8(), valid);
        QCOMPARE(isValidUtf8(name.toStdString()), valid);
    }

    void readableNames_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("readable");
        QTest::newRow("UTF-8 stays") << bytes("/home/u/" + IvanovUtf8) << QString("/home/u/Иванов.txt");
        QTest::newRow("Windows-1251 read as it") << bytes("/home/u/" + IvanovCp1251) << QString("/home/u/Иванов.txt");
        // Judged as a whole, this path is not UTF-8, and its second name would come out garbled.
        QTest::newRow("each name on its own")
            << bytes("\xC4\xE0\xED\xED\xFB\xE5/" + IvanovUtf8) << QString("Данные/Иванов.txt");
        // D0 98 alone is UTF-8 for И, but C8 lacks its continuation byte, so all three bytes are
        // read as Windows-1251 and give three characters.
        QTest::newRow("a whole name in one code page")
            << QByteArray("\xD0\x98\xC8") << QString::fromStdString(cp1251ToUtf8("\xD0\x98\xC8"));
        QTest::newRow("separators kept") << QByteArray("//a/") << QString("//a/");
    }

    void readableNames()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, readable);
        QCOMPARE(QString::fromStdString(readablePath(path.toStdString())), readable);
    }

    // Which entries of a folder a readable name stands for.
    void entriesReadAsAName_data()
    {
        QTest::addColumn<QByteArrayList>("entries");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArrayList>("found");
        const QByteArray utf8 = bytes(IvanovUtf8), cp1251 = bytes(IvanovCp1251);
        QTest::newRow("UTF-8 name") << QByteArrayList{"a.txt", utf8} << QString("Иванов.txt") << QByteArrayList{utf8};
        QTest::newRow("Windows-1251 name")
            << QByteArrayList{"a.txt", cp1251} << QString("Иванов.txt") << QByteArrayList{cp1251};
        QTest::newRow("two names read alike")
            << QByteArrayList{utf8, "a.txt", cp1251} << QString("Иванов.txt") << QByteArrayList{utf8, cp1251};
        // A UTF-8 name is never read as Windows-1251: its mojibake does not stand for it.
        QTest::newRow("UTF-8 not read as Windows-1251")
            << QByteArrayList{utf8} << QString::fromStdString(cp1251ToUtf8(IvanovUtf8)) << QByteArrayList{};
        // The entry reads as a name with a capital И, so the small one must not match.
        QTest::newRow("case counts") << QByteArrayList{cp1251} << QString("иванов.txt") << QByteArrayList{};
        QTest::newRow("none") << QByteArrayList{"a.txt"} << QString("Иванов.txt") << QByteArrayList{};
    }

    void entriesReadAsAName()
    {
        QFETCH(QByteArrayList, entries);
        QFETCH(QString, name);
        QFETCH(QByteArrayList, found);
        std::vector<std::string> names;
        for (const QByteArray &entry : entries)
            names.push_back(entry.toStdString());
        QByteArrayList got;
        for (const std::string &entry : entriesReadAs(names, name.toStdString()))
            got << bytes(entry);
        // Comparing whole lists also fixes the order: matches come in the order of the entries.
        QCOMPARE(got, found);
    }
};

QTEST_APPLESS_MAIN(TestFileNameBytes)
#include "tst_filenamebytes.moc"
