/*
 * Opens data files through the program's own file dialog and checks what the text pane, the chart,
 * the subject fields and the Save command hold afterwards. Each test builds its own TestProgram,
 * and those that open a file confirm the About box first. The decimal separator is set before the
 * opening wherever the numbers in the file matter, and a message box is watched for from before
 * the opening that may raise it. Snapshot copies the visible state, so that a cancelled, failed or
 * repeated opening can be compared with what stood there before.
 */
#include "AppTestSupport.h"

#include "Cp1251.h"
#include "ScreenPixels.h"
#include "TChart.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString PointSample = "Petrova 1047 - 12 answers (decimal point).txt";
const QString CommaSample = "Petrova 1047 - 12 answers (decimal comma).txt";
const QString UnmarkedSample = "Kuznetsov 2213 - unmarked rows (decimal point).txt";

// Everything an Open may change, to compare before and after.
struct Snapshot
{
    QString pane;
    // One list of points for each series, in the order the chart's content gives them.
    std::vector<std::vector<ChartPoint>> series;
    std::vector<std::string> title;
    std::vector<std::string> foot;
    std::string subjectName;
    std::string subjectCode;
    bool workShown = false;
    bool saveEnabled = false;

    // Everything is copied by value, so the snapshot keeps the old state while the form goes on to
    // change. A member added to the struct must be filled here too, or it compares equal whatever
    // the form holds.
    explicit Snapshot(TForm1 &form)
        : pane(form.meAnalysis()->toPlainText()), title(form.Chart5sec->titleText()), foot(form.Chart5sec->footText()),
          subjectName(form.SubjectName), subjectCode(form.SubjectCode), workShown(form.paWork->isVisible()),
          saveEnabled(form.mmSave->isEnabled())
    {
        for (const TLineSeries *s : form.Chart5sec->content().series()) {
            std::vector<ChartPoint> points;
            for (int i = 0; i < s->count(); ++i)
                points.push_back(s->point(i));
            series.push_back(points);
        }
    }
    // Compares member by member, the points of the series included, so one differing point makes
    // two snapshots unequal.
    bool operator==(const Snapshot &) const = default;
};

} // namespace

class TestDataCommand : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so an override cursor left behind by one is noticed
    // at the start of the next.
    void init() { QVERIFY(QGuiApplication::overrideCursor() == nullptr); }

    void dialogIsPreparedAndCancelChangesNothing()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        // The copy has the contents of a good sample, so only its extension can keep it out of the
        // dialog's list.
        QFile::copy(TQ_SAMPLES_DIR "/" + PointSample, program.dataFile("notes.doc"));
        const Snapshot before(*program.form);

        // The callback only collects values and the checks come after it. A failed QVERIFY returns
        // from the function it stands in, here the lambda, which would skip reject() and leave the
        // dialog open.
        QString title, folder, typed;
        QStringList listed;
        chooseData(program, [&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            typed = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
            QTest::qWait(300); // let the folder be listed
            auto *view = dialog->findChild<QAbstractItemView *>("listView");
            // The model is a tree of folders, so rows are counted and read below the view's root
            // index, which is the folder on show.
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                listed << view->model()->index(row, 0, root).data().toString();
            dialog->reject();
        });
        QCOMPARE(title, QString("Данные по методике \"Образная память\""));
        QCOMPARE(folder, QDir(program.folder->path() + "/Data").absolutePath());
        QVERIFY(typed.isEmpty());
        QVERIFY2(listed.contains(PointSample), qPrintable(listed.join(", ")));
        QVERIFY(listed.contains("Sokolov 3090 - negative lower band (decimal point).cry"));
        QVERIFY(!listed.contains("notes.doc"));

        QVERIFY(Snapshot(*program.form) == before);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void goodFileFillsPaneAndChart()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        // The sample is written with decimal points; with a comma set here its numbers would be
        // refused, as the reverse case in badFileShowsItsMessageAndChangesNothing shows.
        program.form->setDecimalSeparator('.');
        openThroughDialog(program, program.dataFile(PointSample));
        TForm1 &form = *program.form;

        QTRY_VERIFY(form.paWork->isVisible());
        // The name was typed and the dialog closed with Enter: nothing of it stays on the
        // screen, the name completion's list included, and the keyboard is back.
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        // Any top-level widget except the main form must be hidden by now, which covers a dialog
        // or a list that outlived the opening.
        for (const QWidget *window : QApplication::topLevelWidgets())
            QVERIFY2(window == &form || !window->isVisible(), qPrintable(window->metaObject()->className()));
        QTRY_VERIFY(hasKeyboard(form));
        QVERIFY(form.mmSave->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(form.SubjectCode, std::string("1047"));
        QCOMPARE(QString::fromStdString(form.SubjectName), QString("Петрова Анна Сергеевна"));

        const QStringList pane = form.meAnalysis()->toPlainText().split('\n');
        QCOMPARE(pane.size(), 24); // 23 lines, each ending in a line break
        QVERIFY(pane[0].startsWith("Методика \"Кратковременная образная память\""));
        QCOMPARE(pane[2], QString("Петрова Анна Сергеевна"));
        QCOMPARE(pane[8], QString("Серия A: 12 предъявлений, экспозиция 5 с"));
        QVERIFY(pane[10].startsWith("N выбора"));
        QVERIFY(pane[22].startsWith("      12      3.068"));
        QVERIFY(pane[23].isEmpty());

        const TChart &chart = *form.Chart5sec;
        for (const TLineSeries *s : chart.content().series())
            QCOMPARE(s->count(), 12);
        // Points count from 0, so index 11 is the twelfth answer, the same 3.068 that the pane
        // shows at the start of its last row.
        QCOMPARE(chart.content().Series5sec.yValue(11), 3.068);
        QCOMPARE(QString::fromStdString(chart.content().Series5sec.label(0)),
                 QString("N выбора 1, N панели 1, N рисунка 17, Ключ 3, Ответ 3"));
        QCOMPARE(chart.content().Series5secAv.yValue(0), 2.674);
        QCOMPARE(chart.titleText().size(), std::size_t{2});
        QVERIFY(QString::fromStdString(chart.titleText()[0])
                    .endsWith(". Обследование 14.03.2026, испытуемая Петрова А. С."));
        QCOMPARE(chart.footText(), std::vector<std::string>{form.SubjectName});
        QCOMPARE(form.lineBuffer->count(), LineBuffer::MaxLineCount); // the sample has 25 lines

        // The same file again gives the same result.
        const Snapshot once(form);
        // A second opening must replace the points and lines, not add to them: appended series
        // would hold 24 points instead of 12 and differ from the snapshot.
        openThroughDialog(program, program.dataFile(PointSample));
        QVERIFY(Snapshot(form) == once);
    }

    // A typed name leaves the name completion's list open, under the field; one click on
    // «Открыть» beside it opens the file, as it would with the list closed.
    void oneClickOnOpenBesideTheNameList()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        // A check that fails inside the callback ends only the callback. This flag, set once the
        // list is seen open, lets the test itself fail if that point was not reached.
        bool listWasOpen = false;
        chooseData(program, [&](QFileDialog *dialog) {
            // A dialog the click did not close, or a check failed, would otherwise hold the test.
            QTimer::singleShot(60000, dialog, [dialog] {
                // The dialog is the timer's context object, so the timer is dropped if the dialog
                // is destroyed within the minute.
                if (dialog->isVisible())
                    dialog->reject();
            });
            typeFileName(dialog, PointSample);
            QTRY_VERIFY(dialog->findChild<QLineEdit *>("fileNameEdit")->completer()->popup()->isVisible());
            listWasOpen = true;
            // The list lies where the toolkit takes the dialog to be, which is where the
            // system shows it, also where the window manager moves it without a word.
            const qreal scale = dialog->devicePixelRatioF();
            // mapToGlobal() gives device-independent coordinates and the system's window origin is
            // compared in physical pixels, hence the factor. At a ratio of 1.5, a dialog at (100,
            // 40) must be found at (150, 60).
            QTRY_COMPARE((QPointF(dialog->mapToGlobal(QPoint(0, 0))) * scale).toPoint(),
                         ScreenPixels::windowOrigin(dialog->winId()));
            QPushButton *open = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Open);
            // The click goes through the system's input because the open list has to take part in
            // it. QTest::mouseClick would hand the event to the button directly, whatever lies
            // open beside it.
            SystemInput::moveTo(open->mapToGlobal(open->rect().center()));
            SystemInput::click();
        });
        QTRY_VERIFY(listWasOpen);
        QTRY_VERIFY(program.form->paWork->isVisible());
        QCOMPARE(program.form->SubjectCode, std::string("1047"));
        QTRY_VERIFY(hasKeyboard(*program.form));
    }

    void separatorOfTheRegionalSettings()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator(',');
        openThroughDialog(program, program.dataFile(CommaSample));
        // Index 2 is the third answer; its fraction survives only if the comma was read as the
        // decimal separator.
        QCOMPARE(program.form->Chart5sec->content().Series5sec.yValue(2), 3.402);
    }

    void badFileShowsItsMessageAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The sample with commas is opened while the point is set. The text quoted is the mean,
        // the value that goodFileFillsPaneAndChart reads as 2.674 from the twin file.
        QTest::newRow("wrong separator") << CommaSample << "'2,674' is not a valid floating point value.";
        // %1 stands for the program's folder, which is known only once the test has built its
        // program.
        QTest::newRow("typed name of a missing file") << "missing.txt"
                                                      << "Cannot open file %1/Data/missing.txt.";
    }

    void badFileShowsItsMessageAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        // A good file comes first so that the failed opening has something to spoil; the count of
        // nine points confirms that the snapshot is not of an empty chart.
        openThroughDialog(program, program.dataFile(UnmarkedSample));
        const Snapshot first(*program.form);
        QCOMPARE(first.series[0].size(), std::size_t{9});

        auto seen = catchMessageBox();
        openThroughDialog(program, program.dataFile(name));
        QTRY_VERIFY(seen->seen);
        // The separators are converted in the whole message, so the expected path matches on
        // Windows as well; the other row contains no slash and is unaffected.
        QCOMPARE(seen->text, QDir::toNativeSeparators(QString(message).replace("%1", program.folder->path())));
        QCOMPARE(seen->caption, QString("VORKA.TQan"));
        QVERIFY(Snapshot(*program.form) == first);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void failedFirstOpenShowsOnlyTheMessage()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        QFile bad(program.dataFile("bad.txt"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The file ends after its third line. The mean is expected on the ninth, as the text built
        // in hostileTextIsShownLiterally shows, so it reads as empty and the message quotes ''.
        bad.write("h\r\nname\r\ncode\r\n");
        bad.close();
        auto seen = catchMessageBox();
        openThroughDialog(program, program.dataFile("bad.txt"));
        QTRY_VERIFY(seen->seen);
        QCOMPARE(seen->text, QString("'' is not a valid floating point value."));
        QVERIFY(!program.form->paWork->isVisible());
        QVERIFY(!program.form->mmSave->isEnabled());
        // The file does have a third line, "code", so this shows that nothing read before the
        // failure reaches the form.
        QVERIFY(program.form->SubjectCode.empty());
    }

    // Results files with hostile text: markup and control bytes are text like any other,
    // shown literally, and a huge line is cut where the line rule cuts it.
    void hostileTextIsShownLiterally_data()
    {
        QTest::addColumn<QByteArray>("meanLine");
        QTest::addColumn<QByteArray>("nameLine");
        // An empty message marks a row whose file must open without a message box.
        QTest::addColumn<QString>("message");
        QTest::newRow("markup in a number") << QByteArray("<img src=\"/nonexistent\">") << QByteArray("name")
                                            << "'<img src=\"/nonexistent\">' is not a valid floating point value.";
        QTest::newRow("rich text heading in a number") << QByteArray("<h1>2.5</h1>") << QByteArray("name")
                                                       << "'<h1>2.5</h1>' is not a valid floating point value.";
        QTest::newRow("control bytes in the name")
            << QByteArray("2.5") << QByteArray("a\x01\x1b[31m\x7f\x98<b>b</b>") << QString();
        QTest::newRow("a name of 100000 characters") << QByteArray("2.5") << QByteArray(100000, 'n') << QString();
    }

    void hostileTextIsShownLiterally()
    {
        QFETCH(QByteArray, meanLine);
        QFETCH(QByteArray, nameLine);
        QFETCH(QString, message);
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        const QByteArray text = "heading\r\n" + nameLine + "\r\ncode\r\ni4\r\ni5\r\ni6\r\ni7\r\ni8\r\n" + meanLine +
                                "\r\n0.5\r\ntable\r\n" + QByteArray(54, ' ') + "*\r\n";
        QFile file(program.dataFile("hostile.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
        file.close();

        // Watched for in the rows that must succeed too, where the check is that no box came up.
        auto seen = catchMessageBox();
        openThroughDialog(program, program.dataFile("hostile.txt"));
        if (message.isEmpty()) {
            QTRY_VERIFY(program.form->paWork->isVisible());
            QVERIFY(!seen->seen);
            // Takes the third line of the pane, where the subject's name stands.
            const QString shown = program.form->meAnalysis()->toPlainText().section('\n', 2, 2);
            // A line is kept up to 4096 bytes, so the name of 100000 characters is cut to that and
            // the shorter ones stay whole. The bytes are then converted from code page 1251, as
            // the pane shows Unicode text.
            const QByteArray expected = nameLine.left(4096);
            QCOMPARE(shown, QString::fromStdString(
                                cp1251ToUtf8(std::string_view(expected.constData(), std::size_t(expected.size())))));
            QCOMPARE(program.form->Chart5sec->footText(), std::vector<std::string>{program.form->SubjectName});
        } else {
            QTRY_VERIFY(seen->seen);
            // With plain text format the box cannot interpret the tags in the message, so the user
            // sees them as written.
            QCOMPARE(seen->format, Qt::PlainText);
            QCOMPARE(seen->text, message);
            QVERIFY(!program.form->paWork->isVisible());
        }
        // The program goes on: Data can be chosen again.
        QTRY_VERIFY(program.form->isActiveWindow());
        // An enabled command and an active window show that neither outcome leaves the form
        // blocked.
        QVERIFY(program.form->mmOpen->isEnabled());
    }

    void paneFontAndWrapping()
    {
        TestProgram program;
        QPlainTextEdit *pane = program.form->meAnalysis();
        // The design's Courier New, or its metric twin named directly where the system lacks it.
        const QString face = QFontDatabase::families().contains("Courier New") ? "Courier New" : "Liberation Mono";
        QCOMPARE(pane->font().family(), face);
        QCOMPARE(pane->font().pixelSize(), 16);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The user may type in the pane, so its text is not bound to stay as the file gave it.
        QVERIFY(!pane->isReadOnly());
    }
};

QTEST_MAIN(TestDataCommand)
#include "tst_datacommand.moc"
