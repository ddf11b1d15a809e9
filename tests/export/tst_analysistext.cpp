/*
 * Checks how an analysis text becomes a file: the bytes it turns into, the name proposed for it,
 * and what is on disk after a write succeeds or fails. The first two are table tests, where a
 * _data slot fills the rows that the slot of the same name fetches by column name. The file tests
 * save through one helper and compare its message, and each works in its own temporary folder, so
 * their order does not matter.
 */
#include "AnalysisText.h"
#include "ErrorMessage.h"
#include "ResultNames.h"
#include "TestFiles.h"
#include "UserError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the message of the error that the write raised; the tests take an empty string as success.
QString saveError(const QString &fileName, const QString &text)
{
    return errorMessage([&] { writeAnalysisFile(fileName, text); });
}

} // namespace

class TestAnalysisText : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("every break as CR LF") << QString("a\u2029b\u2029") << QByteArray("a\r\nb\r\n");
        QTest::newRow("no final break") << QString("a\u2029b") << QByteArray("a\r\nb");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("line separator and LF too") << QString("a\u2028b\nc") << QByteArray("a\r\nb\r\nc");
        // The bytes are Windows-1251, where № is B9. The literal is split because a hex escape
        // takes in all hex digits after it, and the 1 would join B9.
        QTest::newRow("Cyrillic") << QString("Ответ №1")
                                  << QByteArray("\xce\xf2\xe2\xe5\xf2 \xb9"
                                                "1");
        QTest::newRow("no-break space kept") << QString("a\u00a0b")
                                             << QByteArray("a\xa0"
                                                           "b");
        // € has a place in the code page, 88. é becomes one question mark and the emoji two, one
        // for each half of its UTF-16 pair.
        QTest::newRow("outside the code page") << QString("x€é😀") << QByteArray("x\x88???");
        QTest::newRow("tab") << QString("\t1") << QByteArray("\t1");
    }

    void bytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(QByteArray::fromStdString(analysisFileBytes(text)), bytes);
    }

    void safeCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("digits") << "17"
                                << "/p/Results/17 TQ.txt";
        QTest::newRow("empty") << ""
                               << "/p/Results/ TQ.txt";
        QTest::newRow("letters, blanks, Cyrillic") << "Иванов 12 b"
                                                   << "/p/Results/Иванов 12 b TQ.txt";
        QTest::newRow("dots inside") << "1.2"
                                     << "/p/Results/1.2 TQ.txt";
        QTest::newRow("slashes") << "../../etc/x"
                                 << "/p/Results/.._.._etc_x TQ.txt";
        QTest::newRow("backslash") << "a\\b"
                                   << "/p/Results/a_b TQ.txt";
        QTest::newRow("control characters") << "a\tb\x01"
                                            << "/p/Results/a_b_ TQ.txt";
        // Here each dot is replaced, while the dots in 1.2 and ../../etc/x stay.
        QTest::newRow("only dots") << ".."
                                   << "/p/Results/__ TQ.txt";
        QTest::newRow("not in Windows names") << "a:b*c?d\"e<f>g|h"
                                              << "/p/Results/a_b_c_d_e_f_g_h TQ.txt";
        QTest::newRow("quotation marks") << "a\"b\"c"
                                         << "/p/Results/a_b_c TQ.txt";
        // The two C1 controls are added as QChar, since such lone bytes in the literal would not
        // be valid UTF-8.
        QTest::newRow("DEL and C1 controls") << QString("a\x7f"
                                                        "b") +
                                                    QChar(0x98) + QChar(0x85)
                                             << "/p/Results/a_b__ TQ.txt";
        QTest::newRow("no-break space and Cyrillic kept") << QString("Ё\u00a0") << QString("/p/Results/Ё\u00a0 TQ.txt");
        // 248 bytes and the 7 of the ending make 255, the usual Linux limit for one file name.
        QTest::newRow("248 bytes fit") << QString(248, 'x') << "/p/Results/" + QString(248, 'x') + " TQ.txt";
        QTest::newRow("249 bytes cut") << QString(249, 'x') << "/p/Results/" + QString(248, 'x') + " TQ.txt";
        // Two-byte characters: 124 of them fill 248 bytes; half of one is never kept.
        QTest::newRow("long Cyrillic cut whole")
            << QString(130, QChar(u'ж')) << "/p/Results/" + QString(124, QChar(u'ж')) + " TQ.txt";
        // The a leaves 247 bytes: 123 letters fill 246, and the last byte stays unused.
        QTest::newRow("odd room cut whole")
            << "a" + QString(130, QChar(u'ж')) << "/p/Results/a" + QString(123, QChar(u'ж')) + " TQ.txt";
    }

    void safeCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(proposedResultName("/p/", code.toStdString(), " TQ.txt")), name);
    }

    void writesAndReplaces()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("17 TQ.txt");
        QCOMPARE(saveError(name, "one\u2029two\u2029"), QString());
        QCOMPARE(contents(name), QByteArray("one\r\ntwo\r\n"));
        // The second text is shorter, so any remainder of the first would show.
        QCOMPARE(saveError(name, "x"), QString());
        QCOMPARE(contents(name), QByteArray("x"));
        QCOMPARE(saveError(name, ""), QString());
        QCOMPARE(QFileInfo(name).size(), 0);
        // A single entry also shows that no temporary file was left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"17 TQ.txt"});
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("Results/17 TQ.txt");
        QCOMPARE(saveError(name, "x"), "Cannot create file " + QDir::toNativeSeparators(name));
        // The failed write must not create the folder either.
        QVERIFY(!QDir(dir.filePath("Results")).exists());
    }

    void fullDiskKeepsThePreviousFile()
    {
        QTemporaryDir dir;
        // Declared after dir, so it is destroyed before QTemporaryDir removes the folder.
        SmallFileSystem disk(dir.path(), "size=16k");
        REQUIRE_FOLDER(disk);
        const QString name = dir.filePath("17 TQ.txt");
        QCOMPARE(saveError(name, "previous"), QString());
        // 100000 characters of one byte each cannot fit into 16 KB, so this write has to fail
        // after the file name was already in use.
        QCOMPARE(saveError(name, QString(100000, 'x')), QString("Stream write error"));
        QCOMPARE(contents(name), QByteArray("previous"));
        // Hidden files are listed too, so a leftover whose name starts with a dot would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"17 TQ.txt"});
    }
};

QTEST_APPLESS_MAIN(TestAnalysisText)
#include "tst_analysistext.moc"
