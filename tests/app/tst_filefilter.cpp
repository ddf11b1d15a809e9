/*
 * Parses the open and save dialogs' filter texts and checks which bare file names each one
 * matches, one table row per name.
 */
#include "FileFilter.h"

#include <QtTest>

// Which names the file dialogs' filters list: plain text, no display.
class TestFileFilter : public QObject
{
    Q_OBJECT

private slots:
    void fileFilters_data()
    {
        // The column names and types must match the QFETCH lines below; a mismatch shows only at
        // run time.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("txt") << OpenFilter << "a.txt" << true;
        QTest::newRow("TXT") << OpenFilter << "A.TXT" << true;
        QTest::newRow("cry") << OpenFilter << "b.cry" << true;
        QTest::newRow("CRY without a dot") << OpenFilter << "resultsCRY" << true;
        QTest::newRow("mixed case") << OpenFilter << "b.CrY" << true;
        QTest::newRow("other") << OpenFilter << "notes.doc" << false;
        // The ending decides: "a.txt.bak" contains ".txt" but does not end with it.
        QTest::newRow("txt inside") << OpenFilter << "a.txt.bak" << false;
        QTest::newRow("save txt") << SaveFilter << "17 TQ.txt" << true;
        QTest::newRow("save gif") << SaveFilter << "17 TQ.gif" << true;
        QTest::newRow("save GIF no dot") << SaveFilter << "chartGIF" << true;
        // The open filter lists "b.cry", the save filter no .cry name.
        QTest::newRow("save cry") << SaveFilter << "a.cry" << false;
    }

    void fileFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QCOMPARE(FileFilter::parse(filter).matches(name), listed);
    }
};

// Creates no application object, so the filter code must work without one.
QTEST_APPLESS_MAIN(TestFileFilter)
#include "tst_filefilter.moc"
