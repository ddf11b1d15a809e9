/*
 * Checks the conversion of text fields to integers and decimals, the messages for bad fields, the
 * band calculation and the choice of decimal separator. Tables of inputs go through parseInteger
 * and parseDecimal, which report failure in their result, while toInteger and toDecimal are
 * checked through the message of the error they raise. The tables fix the odd corners of the
 * accepted syntax, so a change to the parser that looks harmless may well fail a row here.
 */
#include "ErrorMessage.h"
#include "NumberConversion.h"
#include "UserError.h"

#include <QtTest>

#include <bit>
#include <cfloat>

namespace {
std::string text(const QByteArray &bytes)
{
    // The length is passed on, so the field arrives with the exact bytes of the row.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
// Bit patterns are compared because QCOMPARE on doubles allows a small difference, and == takes
// 0.0 and -0.0 as equal. The row "minus separator" needs that distinction.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
} // namespace

class TestNumberConversion : public QObject
{
    Q_OBJECT

private slots:
    void integers_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("right-aligned") << QByteArray("       7") << true << 7;
        QTest::newRow("plus and leading zero") << QByteArray("     +07") << true << 7;
        QTest::newRow("leading zeros") << QByteArray("00000012") << true << 12;
        QTest::newRow("negative") << QByteArray("     -42") << true << -42;
        QTest::newRow("minus zero") << QByteArray("-0") << true << 0;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
        // 2147483648 does not fit an int, so the literal is made a long long and converted after
        // the minus is applied.
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483648LL);
        QTest::newRow("largest with zeros") << QByteArray("0000000002147483647") << true << 2147483647;
        QTest::newRow("hex $1F") << QByteArray("     $1F") << true << 31;
        QTest::newRow("hex x1f") << QByteArray("x1f") << true << 31;
        QTest::newRow("hex X1F") << QByteArray("X1F") << true << 31;
        QTest::newRow("hex 0x7FFFFFFF") << QByteArray("0x7FFFFFFF") << true << 2147483647;
        QTest::newRow("hex 0X80000000") << QByteArray("0X80000000") << true << int(-2147483648LL);
        // Hex digits give the 32 bits of the int directly, so values from $80000000 up are
        // negative. The limit is eight digits after leading zeros.
        QTest::newRow("hex $FFFFFFFF") << QByteArray("$FFFFFFFF") << true << -1;
        QTest::newRow("hex zeros do not count") << QByteArray("$0000FFFFFFFF") << true << -1;
        // In the rows marked false the value is only a placeholder; integers() does not compare
        // it.
        QTest::newRow("one above largest") << QByteArray("2147483648") << false << 0;
        QTest::newRow("one below smallest") << QByteArray("-2147483649") << false << 0;
        QTest::newRow("huge") << QByteArray("99999999999999999999") << false << 0;
        QTest::newRow("nine hex digits") << QByteArray("$100000000") << false << 0;
        // Blanks are allowed before an integer but not after it, unlike decimals, which take them
        // on both sides.
        QTest::newRow("trailing blank") << QByteArray("      7 ") << false << 0;
        QTest::newRow("blanks only") << QByteArray("        ") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("tab is no blank") << QByteArray("\t7") << false << 0;
        QTest::newRow("sign only") << QByteArray("   +") << false << 0;
        QTest::newRow("sign before hex") << QByteArray("-$1") << false << 0;
        QTest::newRow("sign before 0x") << QByteArray("+0x1") << false << 0;
        QTest::newRow("prefix only $") << QByteArray("$") << false << 0;
        QTest::newRow("prefix only 0x") << QByteArray("0x") << false << 0;
        QTest::newRow("not a hex digit") << QByteArray("$1G") << false << 0;
        QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
        QTest::newRow("blank inside") << QByteArray("1 2") << false << 0;
    }

    void integers()
    {
        QFETCH(QByteArray, field);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto result = parseInteger(text(field));
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, value);
    }

    void decimals_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<char>("separator");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("value");
        // The status travels as an int, a type that QtTest can store and print without further
        // declarations.
        const int ok = int(NumberStatus::Valid), bad = int(NumberStatus::Invalid), over = int(NumberStatus::Overflow);
        QTest::newRow("point") << QByteArray("2.5") << '.' << ok << 2.5;
        QTest::newRow("comma") << QByteArray("0,85") << ',' << ok << 0.85;
        QTest::newRow("point where comma") << QByteArray("0.85") << ',' << bad << 0.0;
        QTest::newRow("comma where point") << QByteArray("0,85") << '.' << bad << 0.0;
        QTest::newRow("blanks both sides") << QByteArray("  1,5      ") << ',' << ok << 1.5;
        QTest::newRow("whole") << QByteArray("3") << '.' << ok << 3.0;
        QTest::newRow("negative") << QByteArray("-1.25") << '.' << ok << -1.25;
        QTest::newRow("plus") << QByteArray("+1.25") << '.' << ok << 1.25;
        // A separator with no digits at all counts as zero, although a lone sign or an empty field
        // is invalid.
        QTest::newRow("lone separator") << QByteArray(",") << ',' << ok << 0.0;
        QTest::newRow("digits before only") << QByteArray("5,") << ',' << ok << 5.0;
        QTest::newRow("digits after only") << QByteArray(",5") << ',' << ok << 0.5;
        QTest::newRow("minus separator") << QByteArray("-,") << ',' << ok << -0.0;
        QTest::newRow("exponent") << QByteArray("1.5e2") << '.' << ok << 150.0;
        QTest::newRow("exponent E minus") << QByteArray("25E-1") << '.' << ok << 2.5;
        // An exponent letter, with or without a sign, may lack its digits and then changes
        // nothing: "1e" is 1.
        QTest::newRow("bare exponent letter") << QByteArray("1e") << '.' << ok << 1.0;
        QTest::newRow("exponent sign no digits") << QByteArray("1e+") << '.' << ok << 1.0;
        QTest::newRow("comma, E minus, no digits") << QByteArray("2,5E-") << ',' << ok << 2.5;
        QTest::newRow("bare letter then blanks") << QByteArray("7e  ") << '.' << ok << 7.0;
        QTest::newRow("many leading zeros") << QByteArray("0000000000000000000001.5") << '.' << ok << 1.5;
        QTest::newRow("largest double") << QByteArray("1.7976931348623157e308") << '.' << ok << DBL_MAX;
        // The border lies halfway between the largest double and the next step, at about
        // 1.79769313486231581e308: ...158 is below it and rounds down, ...159 is above it and
        // overflows.
        QTest::newRow("rounds down to largest") << QByteArray("1.7976931348623158e308") << '.' << ok << DBL_MAX;
        QTest::newRow("rounds up past largest") << QByteArray("1.7976931348623159e308") << '.' << over << 0.0;
        QTest::newRow("1e500") << QByteArray("1e500") << '.' << over << 0.0;
        QTest::newRow("1e0500") << QByteArray("1e0500") << '.' << over << 0.0;
        QTest::newRow("-1e400") << QByteArray("-1e400") << '.' << over << 0.0;
        QTest::newRow("400 digits") << QByteArray("1" + QByteArray(400, '0')) << '.' << over << 0.0;
        // Too large has two outcomes. A number beyond double but within the 80-bit extended range,
        // up to about 1.1897e4932, is an overflow; a still larger one is invalid.
        QTest::newRow("extended maximum") << QByteArray("1.18973149535723176e4932") << '.' << over << 0.0;
        QTest::newRow("beyond extended") << QByteArray("1.19e4932") << '.' << bad << 0.0;
        QTest::newRow("1e4999") << QByteArray("1e4999") << '.' << bad << 0.0;
        QTest::newRow("1e5000") << QByteArray("1e5000") << '.' << bad << 0.0;
        // An exponent of 5000 is refused even when the digits are zero, while 0e4999 in the next
        // row is a valid zero.
        QTest::newRow("0e5000") << QByteArray("0e5000") << '.' << bad << 0.0;
        QTest::newRow("0e4999") << QByteArray("0e4999") << '.' << ok << 0.0;
        // Too small is not an error: the value becomes zero, or a subnormal if one is near enough.
        QTest::newRow("underflow to zero") << QByteArray("1e-400") << '.' << ok << 0.0;
        QTest::newRow("smallest subnormal")
            << QByteArray("4.9406564584124654e-324") << '.' << ok << std::numeric_limits<double>::denorm_min();
        QTest::newRow("correct rounding") << QByteArray("0.1") << '.' << ok << 0.1;
        QTest::newRow("empty") << QByteArray("") << '.' << bad << 0.0;
        QTest::newRow("blanks") << QByteArray("   ") << '.' << bad << 0.0;
        QTest::newRow("sign only") << QByteArray("-") << '.' << bad << 0.0;
        QTest::newRow("exponent only") << QByteArray("e5") << '.' << bad << 0.0;
        QTest::newRow("blank inside") << QByteArray("1 .5") << '.' << bad << 0.0;
        QTest::newRow("two separators") << QByteArray("1..5") << '.' << bad << 0.0;
        QTest::newRow("trailing letter") << QByteArray("1.5x") << '.' << bad << 0.0;
        QTest::newRow("tab") << QByteArray("\t1.5") << '.' << bad << 0.0;
        QTest::newRow("trailing tab") << QByteArray("1.5\t") << '.' << bad << 0.0;
        QTest::newRow("hex") << QByteArray("0x10") << '.' << bad << 0.0;
        QTest::newRow("inf") << QByteArray("inf") << '.' << bad << 0.0;
        QTest::newRow("nan") << QByteArray("nan") << '.' << bad << 0.0;
        QTest::newRow("grouping") << QByteArray("1 000") << '.' << bad << 0.0;
        QTest::newRow("4100 blanks before") << QByteArray(4100, ' ') + "1" << '.' << ok << 1.0;
    }

    void decimals()
    {
        QFETCH(QByteArray, number);
        QFETCH(char, separator);
        QFETCH(int, status);
        QFETCH(double, value);
        const DecimalValue result = parseDecimal(text(number), separator);
        QCOMPARE(int(result.status), status);
        // The value counts only for a valid status; the 0.0 in the other rows is a placeholder.
        if (result.status == NumberStatus::Valid)
            QCOMPARE(bits(result.value), bits(value));
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("message");
        // Blanks around the number are fine by themselves, but the message quotes the field
        // untrimmed, so the user sees it as it stands in the input.
        QTest::newRow("invalid, text kept whole")
            << QByteArray(" 1,5 ") << QString("' 1,5 ' is not a valid floating point value");
        QTest::newRow("empty") << QByteArray("") << QString("'' is not a valid floating point value");
        // The three bytes are Windows-1251 text, which the message must show as readable Cyrillic.
        QTest::newRow("Cyrillic text") << QByteArray("\xed\xe5\xf2")
                                       << QString("'нет' is not a valid floating point value");
        QTest::newRow("overflow") << QByteArray("2e308") << QString("Floating point overflow");
    }

    void messages()
    {
        QFETCH(QByteArray, number);
        QFETCH(QString, message);
        QCOMPARE(errorMessage([&] { toDecimal(text(number), '.'); }), message);
    }

    void integerMessageNamesTheWholeField()
    {
        QCOMPARE(errorMessage([] { toInteger("      7 "); }), QString("'      7 ' is not a valid integer value"));
    }

    void bandValues()
    {
        // The result is the first value plus or minus twice the second: 2 + 2 × 0.5 = 3, and 2 − 2
        // × 0.5 = 1.
        QCOMPARE(bandValue(2.0, 0.5, +1), 3.0);
        QCOMPARE(bandValue(2.0, 0.5, -1), 1.0);
        // A negative second argument is taken as it is: 1 + 2 × (−1) = −1.
        QCOMPARE(bandValue(1.0, -1.0, +1), -1.0);
        // Wider than a double inside: 2 × sd alone would overflow, the sum does not.
        QCOMPARE(bandValue(-1e308, 1e308, +1), 1e308);
        // The sum of 3e308 lies beyond the largest double, about 1.8e308, so an error must be
        // raised instead of returning infinity.
        QVERIFY_THROWS_EXCEPTION(UserError, bandValue(1e308, 1e308, +1));
        QVERIFY_THROWS_EXCEPTION(UserError, bandValue(-1e308, 1e308, -1));
    }

    void separatorFromLocaleSymbol()
    {
        QCOMPARE(decimalSeparatorFor(u","), ',');
        QCOMPARE(decimalSeparatorFor(u"."), '.');
        QCOMPARE(decimalSeparatorFor(u"٫"), '.'); // not in the code page
        // The separator is a single character, so a longer or empty symbol falls back to the
        // point.
        QCOMPARE(decimalSeparatorFor(u".."), '.');
        QCOMPARE(decimalSeparatorFor(u""), '.');
    }
};

QTEST_APPLESS_MAIN(TestNumberConversion)
#include "tst_numberconversion.moc"
