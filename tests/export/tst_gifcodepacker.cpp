#include "CodePacker.h"
#include "HexBytes.h"

#include <QtTest>

struct Put
{
    std::uint32_t code;
    int width;
};
Q_DECLARE_METATYPE(Put)

namespace {

Bytes pack(const std::vector<Put> &codes)
{
    Bytes out;
    CodePacker packer(out);
    for (const Put &put : codes)
        packer.put(put.code, put.width);
    packer.finish();
    return out;
}

} // namespace

class TestCodePacker : public QObject
{
    Q_OBJECT

private slots:
    void codesAcrossByteBoundaries_data()
    {
        QTest::addColumn<std::vector<Put>>("codes");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("nothing") << std::vector<Put>{} << "00";
        // 3 bits: one byte, its five high bits 0.
        QTest::newRow("three bits") << std::vector<Put>{{5, 3}} << "01 05 00";
        // Clear, 0 and End of Information of 9 bits each: Clear's high bit is bit 8 (byte 1),
        // End of Information's two set bits are bits 18 and 26 (bytes 2 and 3).
        QTest::newRow("one pixel") << std::vector<Put>{{256, 9}, {0, 9}, {257, 9}} << "04 00 01 04 04 00";
        // 0x1AB (9 bits) fills byte 0 and bit 0 of byte 1; 0x2CD (10) takes bits 1-7 of
        // byte 1 (0x4D << 1 | 1 = 9B) and bits 0-2 of byte 2; 0x7EF (11) the rest of byte 2
        // (0xF << 3 | 5 = 7D), byte 3 and bits 0-1 of byte 4; 0xFED (12) and 5 (3) follow.
        QTest::newRow("9, 10, 11, 12 and 3 bits")
            << std::vector<Put>{{0x1AB, 9}, {0x2CD, 10}, {0x7EF, 11}, {0xFED, 12}, {5, 3}} << "06 AB 9B 7D 7F FB 17 00";
    }

    void codesAcrossByteBoundaries()
    {
        QFETCH(std::vector<Put>, codes);
        QFETCH(QString, bytes);
        QCOMPARE(hex(pack(codes)), bytes);
    }

    void subBlocks_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("1") << 1;
        QTest::newRow("254") << 254;
        QTest::newRow("255: one full block, then the terminator only") << 255;
        QTest::newRow("256") << 256;
        QTest::newRow("510") << 510;
        QTest::newRow("4079") << 4079;
        QTest::newRow("4080") << 4080;
        QTest::newRow("4081") << 4081;
        QTest::newRow("10000") << 10000;
    }

    // Codes of 8 bits are whole bytes, so the blocks can be written down directly.
    void subBlocks()
    {
        QFETCH(int, bytes);
        std::vector<Put> codes;
        for (int i = 0; i < bytes; ++i)
            codes.push_back({static_cast<std::uint32_t>(i * 7 % 256), 8});
        Bytes expected;
        for (int at = 0; at < bytes; at += 255) {
            const int block = std::min(255, bytes - at);
            expected.push_back(static_cast<std::uint8_t>(block));
            for (int i = at; i < at + block; ++i)
                expected.push_back(static_cast<std::uint8_t>(i * 7 % 256));
        }
        expected.push_back(0);
        QCOMPARE(pack(codes), expected);
    }

    void batchOfOneWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("before"); // bits of a code put first, 0 for none
        // Counts around the groups of four, and one past the staged sub-blocks.
        for (const int width : {9, 12})
            for (const int count : {1, 3, 4, 7, 4000})
                for (const int before : {0, 3})
                    QTest::addRow("%d codes of %d bits after %d", count, width, before) << width << count << before;
    }

    // A batch packs as its codes put one by one would, whatever bits an earlier code left in
    // the last byte and however many codes are left over after the groups of four.
    void batchOfOneWidth()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, before);
        std::vector<std::uint16_t> codes;
        for (int i = 0; i < count; ++i)
            codes.push_back(
                static_cast<std::uint16_t>((static_cast<std::uint32_t>(i) * 2654435761u >> 7) & ((1u << width) - 1)));
        Bytes oneByOne, batch;
        {
            CodePacker packer(oneByOne);
            if (before > 0)
                packer.put(5, before);
            for (const std::uint16_t code : codes)
                packer.put(code, width);
            packer.finish();
        }
        {
            CodePacker packer(batch);
            if (before > 0)
                packer.put(5, before);
            packer.putAll(codes.data(), codes.size(), width);
            packer.finish();
        }
        QCOMPARE(batch, oneByOne);
    }

    void appendsAfterWhatIsThere()
    {
        Bytes out = {8};
        CodePacker packer(out);
        packer.put(0xFFF, 12);
        packer.finish();
        QCOMPARE(hex(out), QString("08 02 FF 0F 00"));
    }
};

QTEST_APPLESS_MAIN(TestCodePacker)
#include "tst_gifcodepacker.moc"
