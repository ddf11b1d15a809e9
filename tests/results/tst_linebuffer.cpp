/*
 * Checks how LineBuffer cuts a text into lines: CR, LF and CR LF each end a line, a NUL ends the
 * whole text, and at most 23 lines of at most 4096 characters are kept. Each test loads a fresh
 * buffer and reads it back through count() and line().
 */
#include "LineBuffer.h"

#include <QtTest>

using Lines = QList<QByteArray>;

class TestLineBuffer : public QObject
{
    Q_OBJECT

private slots:
    void splitting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("empty") << QByteArray() << Lines{};
        QTest::newRow("one line, no end") << QByteArray("a") << Lines{"a"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << Lines{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << Lines{"a", "b"};
        // Only CR followed by LF is one end. In the opposite order each character ends a line,
        // which leaves an empty line between them.
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << Lines{"a", "", "b"};
        QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << Lines{"", "", "x"};
        QTest::newRow("end after last adds nothing") << QByteArray("a\r\n") << Lines{"a"};
        QTest::newRow("two ends after last") << QByteArray("a\r\n\r\n") << Lines{"a", ""};
        // The length is given because a QByteArray made from a plain literal would stop at the
        // NUL. The b before the NUL still counts as a line.
        QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << Lines{"a", "b"};
        QTest::newRow("NUL first") << QByteArray("\0a", 2) << Lines{};
        QTest::newRow("tabs and high bytes kept") << QByteArray("\t\x98\xff") << Lines{"\t\x98\xff"};
        Lines first23;
        for (int i = 1; i <= 23; ++i)
            first23 << QByteArray::number(i);
        QTest::newRow("lines after the 23rd not kept") << (first23.join('\n') + "\n24\n25") << first23;
        QTest::newRow("4 MiB of line feeds") << QByteArray(4 << 20, '\n') << Lines(23, QByteArray());
    }

    void splitting()
    {
        QFETCH(QByteArray, text);
        QFETCH(Lines, lines);
        LineBuffer buffer;
        buffer.load(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        QCOMPARE(buffer.count(), static_cast<std::size_t>(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(QByteArray(buffer.line(static_cast<std::size_t>(i)).data(),
                                static_cast<qsizetype>(buffer.line(static_cast<std::size_t>(i)).size())),
                     lines[i]);
        // Asking for a line past the last one gives an empty view, not an error, so callers need
        // no range check.
        QVERIFY(buffer.line(static_cast<std::size_t>(lines.size())).empty());
        QVERIFY(buffer.line(1000).empty());
    }

    void longLineKeepsItsFirst4096Characters()
    {
        const std::string text = std::string(5000, 'x') + "\r\nnext";
        LineBuffer buffer;
        buffer.load(text);
        QCOMPARE(buffer.line(0).size(), std::size_t{4096});
        QCOMPARE(std::string(buffer.line(1)), std::string("next"));
    }

    void loadingReplacesEverything()
    {
        LineBuffer buffer;
        buffer.load("a\nb\nc");
        // The second text is shorter, so a line left from the first would show up at index 1.
        buffer.load("z");
        QCOMPARE(buffer.count(), std::size_t{1});
        QVERIFY(buffer.line(1).empty());
    }
};

QTEST_APPLESS_MAIN(TestLineBuffer)
#include "tst_linebuffer.moc"
