// The README's description of the answer row must give the columns the reader uses.

#include "AnswerColumns.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestAnswerColumns : public QObject
{
    Q_OBJECT

private slots:
    void readmeTableIsTheReadersTable()
    {
        QFile readme(QStringLiteral(TQ_SAMPLES_DIR "/../README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());

        // Rows "| first–last | `Name` | ..." and "| column | mark | ...".
        const QRegularExpression fieldRow(QStringLiteral("^\\| (\\d+)–(\\d+) \\| `(\\w+)` \\|"),
                                          QRegularExpression::MultilineOption);
        QStringList documented;
        for (auto match = fieldRow.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch row = match.next();
            documented << QStringLiteral("%1 %2-%3").arg(row.captured(3), row.captured(1), row.captured(2));
        }
        QStringList code;
        for (const AnswerField &field : AnswerColumns::Fields)
            code << QStringLiteral("%1 %2-%3")
                        .arg(QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size())))
                        .arg(field.firstColumn)
                        .arg(field.lastColumn);
        QCOMPARE(documented, code);

        const QRegularExpression markRow(QStringLiteral("^\\| (\\d+) \\| mark \\|"),
                                         QRegularExpression::MultilineOption);
        const QRegularExpressionMatch mark = markRow.match(text);
        QVERIFY(mark.hasMatch());
        QCOMPARE(mark.captured(1).toULongLong(), static_cast<qulonglong>(AnswerColumns::Mark));
    }

    // The fields follow each other without a gap or an overlap, and the mark column comes
    // after them (the columns between are not read).
    void fieldsAreContiguous()
    {
        std::size_t next = 1;
        for (const AnswerField &field : AnswerColumns::Fields) {
            QCOMPARE(field.firstColumn, next);
            QVERIFY(field.lastColumn >= field.firstColumn);
            next = field.lastColumn + 1;
        }
        QVERIFY(AnswerColumns::Mark > next);
    }
};

QTEST_APPLESS_MAIN(TestAnswerColumns)
#include "tst_answercolumns.moc"
