// Files dragged from a file manager onto the main window, through the desktop's
// drag-and-drop protocol (the X server's, or the Wayland compositor's): one results file
// opens as Data opens it once the About box has been confirmed, onto the chart or the
// analysis pane alike; anything else is refused, and nothing changes.

#include "AppTestSupport.h"
#include "DragSource.h"

#include "TChart.h"

#include <QPlainTextEdit>
#include <QUrl>

namespace {

const QString PointSample = "Petrova 1047 - 12 answers (decimal point).txt";
const QString UnmarkedSample = "Kuznetsov 2213 - unmarked rows (decimal point).txt";

QByteArray uriList(const QStringList &files)
{
    QByteArray list;
    for (const QString &file : files)
        list += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
    return list;
}

} // namespace

class TestDrop : public QObject
{
    Q_OBJECT

private slots:
    void drop_data()
    {
        QTest::addColumn<bool>("confirmed"); // the About box confirmed, and a first file open
        QTest::addColumn<bool>("onPane");    // dropped onto the analysis pane, else onto the chart
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QStringList>("files"); // below the test's Data folder; or the text
        QTest::addColumn<bool>("accepted");
        QTest::newRow("before About") << false << false << QByteArray("text/uri-list") << QStringList{PointSample}
                                      << false;
        QTest::newRow("one file onto the chart")
            << true << false << QByteArray("text/uri-list") << QStringList{PointSample} << true;
        QTest::newRow("one file onto the pane")
            << true << true << QByteArray("text/uri-list") << QStringList{PointSample} << true;
        QTest::newRow("a folder") << true << false << QByteArray("text/uri-list") << QStringList{"."} << false;
        QTest::newRow("a folder onto the pane")
            << true << true << QByteArray("text/uri-list") << QStringList{"."} << false;
        QTest::newRow("two files") << true << false << QByteArray("text/uri-list")
                                   << QStringList{PointSample, UnmarkedSample} << false;
        QTest::newRow("a missing file") << true << false << QByteArray("text/uri-list") << QStringList{"missing.txt"}
                                        << false;
        QTest::newRow("text onto the pane")
            << true << true << QByteArray("text/plain") << QStringList{"typed over"} << false;
    }

    void drop()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, onPane);
        QFETCH(QByteArray, type);
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        TestProgram program;
        program.form->setDecimalSeparator('.');
        program.show();
        TForm1 &form = *program.form;
        if (confirmed) {
            program.confirmAbout();
            form.openResultsFile(program.dataFile(UnmarkedSample));
            QTRY_VERIFY(form.paWork->isVisible());
        }
        const QString paneBefore = form.meAnalysis()->toPlainText();
        const std::string codeBefore = form.SubjectCode;

        QWidget *onto = onPane ? static_cast<QWidget *>(form.meAnalysis()->viewport())
                               : (confirmed ? static_cast<QWidget *>(form.Chart5sec) : form.centralWidget());
        const QPoint at = onto->mapToGlobal(onto->rect().center());
        XdndOffer offer;
        if (type == "text/uri-list") {
            // As file managers offer files: their URIs, and their paths as text.
            QStringList paths;
            for (const QString &file : files)
                paths << program.dataFile(file);
            offer = {{type, uriList(paths)}, {"text/plain", paths.join('\n').toUtf8()}};
        } else {
            offer = {{type, files.join(' ').toUtf8()}};
        }
        const XdndOutcome outcome = dragFromAnotherProgram(at, offer);
        QVERIFY2(outcome.targetFound, outcome.trace.constData());
        QCOMPARE(outcome.accepted, accepted);
        if (accepted) {
            QVERIFY2(outcome.finished, outcome.trace.constData());
            QTRY_COMPARE(form.SubjectCode, std::string("1047"));
            const QStringList pane = form.meAnalysis()->toPlainText().split('\n');
            QCOMPARE(pane.size(), 24);
            QCOMPARE(pane[2], QString("Петрова Анна Сергеевна"));
            QVERIFY(!form.meAnalysis()->toPlainText().contains(program.folder->path()));
            QCOMPARE(form.Chart5sec->content().Series5sec.count(), 12);
            QTRY_VERIFY(hasKeyboard(form));
        } else {
            QTest::qWait(300);
            QCOMPARE(form.meAnalysis()->toPlainText(), paneBefore);
            QCOMPARE(form.SubjectCode, codeBefore);
            QCOMPARE(form.paWork->isVisible(), confirmed);
            QCOMPARE(form.mmOpen->isEnabled(), confirmed);
        }
    }
};

QTEST_MAIN(TestDrop)
#include "tst_drop.moc"
