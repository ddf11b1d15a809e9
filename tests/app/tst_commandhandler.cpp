/*
 * Checks withFullStop() against a table of messages and expected results. One slot fills the rows
 * and the other runs once for each of them, so a new case needs only a new row.
 */
#include "CommandHandler.h"

#include <QtTest>

// The full stop that the error box adds to a message: plain text, no display. The box
// itself is tested in tst_shell, on a display.
class TestCommandHandler : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream write error"
                                << "Stream write error.";
        // The apostrophe opens this message but the letter at its end decides, so a full stop is
        // added.
        QTest::newRow("apostrophe below .") << "'x' is not a valid integer value"
                                            << "'x' is not a valid integer value.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("closing parenthesis") << "see (a)"
                                             << "see (a)";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("blank") << "a "
                               << "a ";
        QTest::newRow("apostrophe") << "'x'"
                                    << "'x'";
        // The slash is character 47, one above the full stop's 46, and gets a stop; the comma (44)
        // and the hyphen (45) do not.
        QTest::newRow("slash above .") << "a/"
                                       << "a/.";
        QTest::newRow("digit") << "file 7"
                               << "file 7.";
        QTest::newRow("Cyrillic") << "Нет данных для записи в формате GIF"
                                  << "Нет данных для записи в формате GIF.";
        // With no last character to judge by, the text must stay empty.
        QTest::newRow("empty") << ""
                               << "";
    }

    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(message), shown);
    }
};

// No application object is created, since the rule works on strings alone.
QTEST_APPLESS_MAIN(TestCommandHandler)
#include "tst_commandhandler.moc"
