#include "AppTestSupport.h"

#include "ScreenCapture.h"
#include "TChart.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QScreen>


namespace {

const QString Sample = "Petrova 1047 - 12 answers (decimal point).txt";

std::unique_ptr<TestProgram> programWithSample(bool withResults = true)
{
    auto program = std::make_unique<TestProgram>(withResults);
    program->show();
    program->confirmAbout();
    program->form->setDecimalSeparator('.');
    openThroughDialog(*program, program->dataFile(Sample));
    if (!program->form->paWork->isVisible())
        qWarning("the sample did not open");
    return program;
}

// What the save dialog showed when it opened.
struct SeenDialog
{
    QString title;
    QString folder;
    QString name;
};

// Chooses a Save item; in its dialog, types `name` (or cancels when it is empty).
std::shared_ptr<SeenDialog> save(QAction *item, const QString &name)
{
    auto seen = std::make_shared<SeenDialog>();
    whenModal<QFileDialog>([seen, name](QFileDialog *dialog) {
        seen->title = dialog->windowTitle();
        seen->folder = dialog->directory().absolutePath();
        seen->name = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        if (name.isEmpty())
            dialog->reject();
        else
            typeIntoFileDialog(dialog, name);
    });
    item->trigger();
    return seen;
}

// The pane's 23 lines as the sample file holds them, each ending in CR LF.
QByteArray expectedAnalysis()
{
    const QList<QByteArray> lines = contents(TQ_SAMPLES_DIR "/" + Sample).split('\n');
    const auto line = [&](int i) { return lines.value(i).chopped(lines.value(i).endsWith('\r') ? 1 : 0); };
    QList<QByteArray> pane = {line(0), "", line(1), ""};
    for (int i = 3; i <= 7; ++i)
        pane << line(i);
    pane << "";
    for (int i = 10; i <= 22; ++i)
        pane << line(i);
    return pane.join("\r\n") + "\r\n";
}

// Types text as keys that carry it, as a keyboard with any layout delivers it.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

std::vector<std::uint8_t> bytesOf(const QByteArray &data) { return {data.begin(), data.end()}; }

} // namespace

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void analysisAsItStands()
    {
        auto program = programWithSample();
        auto seen = save(program->form->mmSaveAnalysis, program->resultsFolder() + "/1047 TQ.txt");
        QTRY_VERIFY(!seen->title.isEmpty());
        QCOMPARE(seen->title, QString("Запись результатов анализа в txt.файл"));
        QCOMPARE(seen->name, QString("1047 TQ.txt"));
        QCOMPARE(seen->folder, QDir(program->resultsFolder()).absolutePath());
        QCOMPARE(contents(program->resultsFolder() + "/1047 TQ.txt"), expectedAnalysis());
    }

    void analysisWithEdits()
    {
        auto program = programWithSample();
        QPlainTextEdit *pane = program->form->meAnalysis;
        pane->setFocus();
        QTextCursor cursor = pane->textCursor();
        cursor.movePosition(QTextCursor::End);
        pane->setTextCursor(cursor);
        typeText(pane, "Вывод: норма");
        QTest::keyClick(pane, Qt::Key_Return);
        typeText(pane, "ok é");
        const QString name = program->resultsFolder() + "/edited.txt";
        save(program->form->mmSaveAnalysis, name);
        QCOMPARE(contents(name), expectedAnalysis() + QByteArray("\xc2\xfb\xe2\xee\xe4: \xed\xee\xf0\xec\xe0\r\nok ?"));

        // The final break deleted, and saved over the old file after the dialog's question.
        pane->setPlainText("one\ntwo");
        auto asked = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveAnalysis, name);
        QVERIFY(asked->seen);
        QCOMPARE(contents(name), QByteArray("one\r\ntwo"));

        // An emptied pane gives an empty file.
        pane->clear();
        catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveAnalysis, name);
        QCOMPARE(contents(name), QByteArray());
    }

    void cancelWritesNothing()
    {
        auto program = programWithSample();
        save(program->form->mmSaveAnalysis, QString());
        save(program->form->mmSaveChart5sec, QString());
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files), QStringList());
        // The dialog keeps what the chart command set.
        QCOMPARE(program->form->SaveDialog->windowTitle(), QString("Запись времени ответов в gif-файл"));
        QCOMPARE(program->form->SaveDialog->directory().absolutePath(), QDir(program->resultsFolder()).absolutePath());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void chartIsTheScreenAsAGif()
    {
        auto program = programWithSample();
        TChart *chart = program->form->Chart5sec;
        QTRY_VERIFY(chart->PlotRect().width() > 0);
        auto seen = save(program->form->mmSaveChart5sec, program->resultsFolder() + "/1047 TQ.gif");
        QTRY_VERIFY(!seen->title.isEmpty());
        QCOMPARE(seen->title, QString("Запись времени ответов в gif-файл"));
        QCOMPARE(seen->name, QString("1047 TQ.gif"));
        QCOMPARE(seen->folder, QDir(program->resultsFolder()).absolutePath());

        const DecodedGif gif = decodeWithGiflib(bytesOf(contents(program->resultsFolder() + "/1047 TQ.gif")));
        QVERIFY(gif.ok);
        QCOMPARE(gif.width, 1023);
        QCOMPARE(gif.height, 369);
        // What the screen shows in the chart's area, reduced as the writer reduces it.
        RgbPicture screen;
        QVERIFY(CaptureScreenRect(QRect(chart->mapToGlobal(QPoint(0, 0)), chart->size()), screen));
        const IndexedPicture reduced = ReduceColors(screen);
        QCOMPARE(gif.indexes, reduced.indexes);
        QVERIFY(std::equal(reduced.palette.begin(), reduced.palette.end(), gif.palette.begin()));
        // And the screen showed the chart.
        QCOMPARE(rgbPictureFromImage(chart->picture()).pixels, screen.pixels);
    }

    void gifNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "x" << "x.gif";
        QTest::newRow(".gif") << "x.gif" << "x.gif";
        QTest::newRow(".txt") << "x.txt" << "x.txt.gif";
        QTest::newRow(".GIF") << "x.GIF" << "x.GIF.gif";
    }

    void gifNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        auto program = programWithSample();
        save(program->form->mmSaveChart5sec, program->resultsFolder() + "/" + typed);
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files), QStringList{written});
        QVERIFY(decodeWithGiflib(bytesOf(contents(program->resultsFolder() + "/" + written))).ok);
    }

    void appendedNameAsksBeforeReplacing()
    {
        auto program = programWithSample();
        const QString existing = program->resultsFolder() + "/x.gif";
        writeFile(existing, "old picture");
        auto asked = catchMessageBox(QMessageBox::No);
        save(program->form->mmSaveChart5sec, program->resultsFolder() + "/x");
        QVERIFY(asked->seen);
        QVERIFY(asked->text.contains("x.gif"));
        QCOMPARE(contents(existing), QByteArray("old picture"));

        asked = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveChart5sec, program->resultsFolder() + "/x");
        QVERIFY(asked->seen);
        QVERIFY(decodeWithGiflib(bytesOf(contents(existing))).ok);
    }

    void missingResultsFolder()
    {
        auto program = programWithSample(false);
        const QString text = program->folder->path() + "/Results/1047 TQ.txt";
        auto error = catchMessageBox();
        save(program->form->mmSaveAnalysis, text);
        QTRY_VERIFY(error->seen);
        QCOMPARE(error->text, "Cannot create file " + text + ".");

        const QString picture = program->folder->path() + "/Results/1047 TQ.gif";
        error = catchMessageBox();
        save(program->form->mmSaveChart5sec, picture);
        QTRY_VERIFY(error->seen);
        QCOMPARE(error->text, "Cannot create file " + picture + ".");
        QVERIFY(!QDir(program->folder->path() + "/Results").exists());
    }

    void readOnlyResultsFolder()
    {
        auto program = programWithSample();
        ReadOnlyFolder folder(program->resultsFolder());
        if (!folder.ok())
            QSKIP(ReadOnlyFolder::reason());
        for (const QString &name : {QString("/1047 TQ.txt"), QString("/1047 TQ.gif")}) {
            auto error = catchMessageBox();
            save(name.endsWith("txt") ? program->form->mmSaveAnalysis : program->form->mmSaveChart5sec,
                 program->resultsFolder() + name);
            QTRY_VERIFY(error->seen);
            QCOMPARE(error->text, "Cannot create file " + program->resultsFolder() + name + ".");
            QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void failingWriteLeavesThePreviousFile()
    {
        auto program = programWithSample();
        // Room for the two previous files and nothing more.
        SmallFileSystem folder(program->resultsFolder(), "size=8k");
        if (!folder.ok())
            QSKIP(SmallFileSystem::reason());
        const QString text = program->resultsFolder() + "/a.txt";
        const QString picture = program->resultsFolder() + "/a.gif";
        writeFile(text, "previous text");
        writeFile(picture, "previous picture");
        program->form->meAnalysis->setPlainText(QString(20000, 'x'));

        for (const QString &name : {text, picture}) {
            // The dialog's overwrite question, answered Yes; then the failure.
            auto failure = std::make_shared<SeenMessage>();
            whenModal<QMessageBox>([failure](QMessageBox *question) {
                question->button(QMessageBox::Yes)->click();
                whenModal<QMessageBox>([failure](QMessageBox *box) {
                    failure->text = box->text();
                    failure->seen = true;
                    box->button(QMessageBox::Ok)->click();
                });
            });
            save(name == text ? program->form->mmSaveAnalysis : program->form->mmSaveChart5sec, name);
            QTRY_VERIFY(failure->seen);
            QCOMPARE(failure->text, QString("Stream write error."));
        }
        QCOMPARE(contents(text), QByteArray("previous text"));
        QCOMPARE(contents(picture), QByteArray("previous picture"));
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.gif", "a.txt"}));
    }
};

QTEST_MAIN(TestSave)
#include "tst_save.moc"
