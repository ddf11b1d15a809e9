#include "AppTestSupport.h"

#include "AnalysisText.h"
#include "ChartCapture.h"
#include "ScreenCapture.h"
#include "TChart.h"
#include "TestFiles.h"
#include "export/GifTestSupport.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

// What the save dialog showed when it opened.
struct SeenDialog
{
    QString title;
    QString folder;
    QString name;
};

// Typed for the name that the dialog proposes: it is taken as it stands.
const QString ProposedName = QStringLiteral("<proposed>");

// Chooses a Save item; in its dialog, types `name` (or cancels when it is empty).
std::shared_ptr<SeenDialog> save(QAction *item, const QString &name)
{
    auto seen = std::make_shared<SeenDialog>();
    whenModal<QFileDialog>([seen, name](QFileDialog *dialog) {
        seen->title = dialog->windowTitle();
        seen->folder = dialog->directory().absolutePath();
        seen->name = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        if (name.isEmpty())
            SystemInput::key("Escape");
        else if (name == ProposedName)
            SystemInput::key("Return");
        else
            typeIntoFileDialog(dialog, name);
    });
    item->trigger();
    return seen;
}

// The pane's 23 lines as the sample file holds them, each ending in CR LF.
QByteArray expectedAnalysis()
{
    const QList<QByteArray> lines = contents(TQ_SAMPLES_DIR "/" + FullSample).split('\n');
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

// The chart as it draws itself, in device pixels: what a saved picture must show where
// nothing of another program covers it (tst_chartcapture holds the screen to it).
RgbPicture drawnChart(TChart *chart) { return rgbPictureFromImage(chart->picture()); }

// Whether a saved GIF holds exactly that picture.
void compareWithChart(const QString &fileName, TChart *chart)
{
    const DecodedGif gif = decodeWithGiflib(bytesOf(contents(fileName)));
    QVERIFY(gif.ok);
    const RgbPicture drawn = drawnChart(chart);
    QCOMPARE(gif.width, drawn.width);
    QCOMPARE(gif.height, drawn.height);
    const IndexedPicture reduced = ReduceColors(drawn);
    QVERIFY(std::equal(reduced.palette.begin(), reduced.palette.end(), gif.palette.begin()));
    QVERIFY2(gif.indexes == reduced.indexes, "the saved picture is not the chart as it draws itself");
}

// A folder of the given size on a tmpfs, with a previous file in it and every other byte
// taken: any further write runs out of room.
struct FullDisk
{
    FullDisk(const QString &folder, const QString &previous) : mount(folder, "size=64k,nr_inodes=64")
    {
        if (!mount.ok())
            return;
        writeFile(previous, "previous content");
        QFile filler(folder + "/filler");
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        ok = QFileInfo(filler).size() > 0;
    }
    SmallFileSystem mount;
    bool ok = false;
};

} // namespace

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void analysisAsItStands()
    {
        auto program = programWithSample();
        QVERIFY(program);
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
        QVERIFY(program);
        QPlainTextEdit *pane = program->form->meAnalysis();
        pane->setFocus();
        QTextCursor cursor = pane->textCursor();
        cursor.movePosition(QTextCursor::End);
        pane->setTextCursor(cursor);
        typeText(pane, "Вывод: норма");
        QTest::keyClick(pane, Qt::Key_Return);
        typeText(pane, "ok é");
        const QString name = program->resultsFolder() + "/edited.txt";
        // «é» is not in the code page: written as «?» once the user has said so.
        auto lossy = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveAnalysis, name);
        QVERIFY(lossy->seen);
        QCOMPARE(contents(name), expectedAnalysis() + QByteArray("\xc2\xfb\xe2\xee\xe4: \xed\xee\xf0\xec\xe0\r\nok ?"));

        // The final break deleted, and saved over the old file after the dialog's question.
        pane->setPlainText("one\ntwo");
        auto asked = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveAnalysis, name);
        QVERIFY(asked->seen);
        QCOMPARE(contents(name), QByteArray("one\r\ntwo"));

        // An emptied pane gives an empty file.
        pane->clear();
        auto replaced = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveAnalysis, name);
        QVERIFY(replaced->seen);
        QCOMPARE(contents(name), QByteArray());
    }

    // Save › Analysis by keys, as a user goes: once the dialog has closed the keyboard is
    // back in the main window, where Alt+S, C opens the chart's save without a click.
    void keysReachTheWindowAfterSavingTheAnalysis()
    {
        auto program = programWithSample();
        QVERIFY(program);
        QTRY_VERIFY(hasKeyboard(*program->form));
        auto answered = std::make_shared<bool>(false);
        whenModal<QFileDialog>([answered](QFileDialog *) {
            *answered = true;
            SystemInput::key("Return");
        });
        SystemInput::key({"alt+s", "a"});
        QTRY_VERIFY(*answered);
        QTRY_VERIFY(QFileInfo(program->resultsFolder() + "/1047 TQ.txt").size() > 0);
        QTRY_VERIFY(hasKeyboard(*program->form));
        auto title = std::make_shared<QString>();
        whenModal<QFileDialog>([title](QFileDialog *dialog) {
            *title = dialog->windowTitle();
            dialog->reject();
        });
        SystemInput::key({"alt+s", "c"});
        QTRY_COMPARE(*title, QString("Запись времени ответов в gif-файл"));
    }

    void cancelWritesNothing()
    {
        auto program = programWithSample();
        QVERIFY(program);
        save(program->form->mmSaveAnalysis, QString());
        save(program->form->mmSaveChart5sec, QString());
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files), QStringList());
        // The dialog keeps what the chart command set.
        QCOMPARE(program->form->SaveDialog().windowTitle(), QString("Запись времени ответов в gif-файл"));
        QCOMPARE(program->form->SaveDialog().directory().absolutePath(), QDir(program->resultsFolder()).absolutePath());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // The saved picture is the chart as the screen shows it, and never a dialog or box of
    // the program that has just closed over it: after a fresh save, after the dialog's own
    // question, and after the program's question about the name with ".gif" added.
    void chartIsTheScreenAsAGif()
    {
        auto program = programWithSample();
        QVERIFY(program);
        TChart *chart = program->form->Chart5sec;
        const QString name = program->resultsFolder() + "/1047 TQ.gif";
        auto seen = save(program->form->mmSaveChart5sec, ProposedName);
        QTRY_VERIFY(!seen->title.isEmpty());
        QCOMPARE(seen->title, QString("Запись времени ответов в gif-файл"));
        QCOMPARE(seen->name, QString("1047 TQ.gif"));
        QCOMPARE(seen->folder, QDir(program->resultsFolder()).absolutePath());
        QTRY_VERIFY(QFile::exists(name));
        compareWithChart(name, chart);
        // The chart's 1023 × 369 pixels, at the screen's own pixels where it is scaled.
        const DecodedGif gif = decodeWithGiflib(bytesOf(contents(name)));
        QCOMPARE(QSize(gif.width, gif.height), chartDeviceSize(1023, 369, chart->devicePixelRatioF()));

        // Again over the same file: the dialog asks first.
        auto asked = catchMessageBox(QMessageBox::Yes);
        QFile::remove(name);
        writeFile(name, "old");
        save(program->form->mmSaveChart5sec, ProposedName);
        QTRY_VERIFY(asked->seen);
        QTRY_VERIFY(contents(name) != "old");
        compareWithChart(name, chart);

        // A name without ".gif": the program's own question for the name written.
        const QString plain = program->resultsFolder() + "/chart";
        writeFile(plain + ".gif", "old");
        asked = catchMessageBox(QMessageBox::Yes);
        save(program->form->mmSaveChart5sec, plain);
        QTRY_VERIFY(asked->seen);
        QCOMPARE(asked->format, Qt::PlainText);
        QTRY_VERIFY(contents(plain + ".gif") != "old");
        compareWithChart(plain + ".gif", chart);
    }

    void gifNameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "x"
                                      << "x.gif";
        QTest::newRow(".gif") << "x.gif"
                              << "x.gif";
        QTest::newRow(".txt") << "x.txt"
                              << "x.txt.gif";
        QTest::newRow(".GIF") << "x.GIF"
                              << "x.GIF.gif";
    }

    void gifNameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        auto program = programWithSample();
        QVERIFY(program);
        save(program->form->mmSaveChart5sec, program->resultsFolder() + "/" + typed);
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files), QStringList{written});
        QVERIFY(decodeWithGiflib(bytesOf(contents(program->resultsFolder() + "/" + written))).ok);
    }

    void appendedNameAsksBeforeReplacing()
    {
        auto program = programWithSample();
        QVERIFY(program);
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

    // The save dialog's question about an existing file, answered No: the file keeps its
    // bytes and the dialog stays open, with the keyboard, for another name; Escape then
    // closes it and writes nothing.
    void replaceQuestionAnsweredNoKeepsTheFile_data()
    {
        QTest::addColumn<bool>("chart");
        QTest::addColumn<QString>("name");
        QTest::newRow("analysis") << false << "1047 TQ.txt";
        QTest::newRow("chart") << true << "1047 TQ.gif";
    }

    void replaceQuestionAnsweredNoKeepsTheFile()
    {
        QFETCH(bool, chart);
        QFETCH(QString, name);
        auto program = programWithSample();
        QVERIFY(program);
        const QString existing = program->resultsFolder() + "/" + name;
        writeFile(existing, "old bytes");
        auto asked = catchMessageBox(QMessageBox::No);
        bool stayedOpen = false;
        QByteArray whileOpen;
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            // Whatever fails here, the dialog does not stay to hold the test.
            const auto closeOnFailure = qScopeGuard([&] {
                if (!stayedOpen)
                    dialog->reject();
            });
            typeIntoFileDialog(dialog, existing);
            QTRY_VERIFY(asked->seen);
            QTRY_VERIFY(dialog->isVisible() && dialog->isActiveWindow() && hasKeyboard(*dialog));
            QVERIFY(QApplication::activeModalWidget() == dialog);
            whileOpen = contents(existing);
            stayedOpen = true;
            SystemInput::key("Escape");
        });
        (chart ? program->form->mmSaveChart5sec : program->form->mmSaveAnalysis)->trigger();
        QVERIFY(asked->seen);
        QVERIFY2(asked->text.contains(name), qPrintable(asked->text));
        QCOMPARE(asked->buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(stayedOpen);
        QCOMPARE(whileOpen, QByteArray("old bytes"));
        QVERIFY(!program->form->SaveDialog().isVisible());
        QCOMPARE(contents(existing), QByteArray("old bytes"));
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files), QStringList{name});
        QTRY_VERIFY(hasKeyboard(*program->form));
    }

    // Without a Results folder the dialogs propose the whole name in the missing folder,
    // and the failure names exactly that name; the folder is not made.
    void missingResultsFolder()
    {
        auto program = programWithSample(false);
        QVERIFY(program);
        for (QAction *item : {program->form->mmSaveAnalysis, program->form->mmSaveChart5sec}) {
            const QString name = QDir::toNativeSeparators(program->folder->path() + "/Results/1047 TQ." +
                                                          (item == program->form->mmSaveAnalysis ? "txt" : "gif"));
            auto error = catchMessageBox();
            auto seen = save(item, ProposedName);
            QTRY_VERIFY(error->seen);
            QCOMPARE(seen->name, name);
            QCOMPARE(error->text, "Cannot create file " + name + ".");
        }
        QVERIFY(!QDir(program->folder->path() + "/Results").exists());
    }

    void readOnlyResultsFolder()
    {
        auto program = programWithSample();
        QVERIFY(program);
        ReadOnlyFolder folder(program->resultsFolder());
        REQUIRE_FOLDER(folder);
        for (const QString &name : {QString("/1047 TQ.txt"), QString("/1047 TQ.gif")}) {
            auto error = catchMessageBox();
            save(name.endsWith("txt") ? program->form->mmSaveAnalysis : program->form->mmSaveChart5sec,
                 program->resultsFolder() + name);
            QTRY_VERIFY(error->seen);
            QCOMPARE(error->text,
                     "Cannot create file " + QDir::toNativeSeparators(program->resultsFolder() + name) + ".");
            QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // A full disk: the message, the previous file as it was, and no temporary left, for
    // texts below, at and above the sizes where buffering changes.
    void fullDiskKeepsThePreviousFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("picture");
        for (const int size : {10, 1153, 16384, 16385, 100000})
            QTest::addRow("text of %d bytes", size) << size << false;
        QTest::newRow("chart picture") << 0 << true;
    }

    void fullDiskKeepsThePreviousFile()
    {
        QFETCH(int, size);
        QFETCH(bool, picture);
        auto program = programWithSample();
        QVERIFY(program);
        const QString name = program->resultsFolder() + (picture ? "/a.gif" : "/a.txt");
        FullDisk disk(program->resultsFolder(), name);
        REQUIRE_FOLDER(disk.mount);
        QVERIFY2(disk.ok, "the small file system could not be filled");
        // The pane's text as that many bytes in the file: lines of 9 characters and CR LF.
        QString text;
        for (int i = 0; i < size / 11; ++i)
            text += "123456789\n";
        text += QString(size % 11, 'x');
        program->form->meAnalysis()->setPlainText(text);
        QCOMPARE(qsizetype(analysisFileBytes(program->form->meAnalysis()->document()->toRawText()).size()), size);

        // The dialog's overwrite question, answered Yes; then the failure.
        const auto boxes = catchMessageBoxes({QMessageBox::Yes, QMessageBox::Ok});
        const std::shared_ptr<SeenMessage> failure = boxes[1];
        save(picture ? program->form->mmSaveChart5sec : program->form->mmSaveAnalysis, name);
        QTRY_VERIFY(failure->seen);
        QCOMPARE(failure->text, QString("Stream write error."));
        QCOMPARE(contents(name), QByteArray("previous content"));
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{QFileInfo(name).fileName(), "filler"}));
    }

    // The proposed names: an ordinary code as it is; a code that names things the dialog
    // reads (a quotation mark makes a list) or that no name should hold, or a code too long
    // for a name, gives a name that saves as proposed, in the Results folder.
    void proposedNamesSave_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("textName");
        QTest::newRow("ordinary") << "1047"
                                  << "1047 TQ.txt";
        QTest::newRow("quotation marks") << "a\"b\"c"
                                         << "a_b_c TQ.txt";
        QTest::newRow("markup") << "<b>x</b>"
                                << "_b_x__b_ TQ.txt";
        const QString longCode = QString(200, QChar(u'ж'));
        QTest::newRow("400 bytes of Cyrillic") << longCode << QString(124, QChar(u'ж')) + " TQ.txt";
        QTest::newRow("248 bytes") << QString(248, 'c') << QString(248, 'c') + " TQ.txt";
    }

    void proposedNamesSave()
    {
        QFETCH(QString, code);
        QFETCH(QString, textName);
        auto program = programWithSample();
        QVERIFY(program);
        program->form->SubjectCode = code.toStdString();
        for (QAction *item : {program->form->mmSaveAnalysis, program->form->mmSaveChart5sec}) {
            auto seen = save(item, ProposedName);
            const QString name = item == program->form->mmSaveAnalysis ? textName : textName.chopped(3) + "gif";
            QTRY_VERIFY2(QFile::exists(program->resultsFolder() + "/" + name), qPrintable(seen->name));
            QCOMPARE(seen->name, name);
        }
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files).size(), 2);
    }

    // Any legal name works, up to the file system's limit of 255 bytes, ".gif" included.
    void longestNamesSave()
    {
        auto program = programWithSample();
        QVERIFY(program);
        for (const QString &name : {QString(251, 'g') + ".gif", QString(255, 't')}) {
            save(name.endsWith(".gif") ? program->form->mmSaveChart5sec : program->form->mmSaveAnalysis,
                 program->resultsFolder() + "/" + name);
            QTRY_VERIFY(QFile::exists(program->resultsFolder() + "/" + name));
        }
        // One byte more is refused with a word, and the dialog stays for another name.
        auto refused = catchMessageBox();
        bool dialogStayed = false;
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            typeIntoFileDialog(dialog, program->resultsFolder() + "/" + QString(256, 'n'));
            QTRY_VERIFY(refused->seen);
            QTRY_VERIFY(dialog->isActiveWindow());
            dialogStayed = dialog->isVisible();
            SystemInput::key("Escape");
        });
        program->form->mmSaveAnalysis->trigger();
        QVERIFY(dialogStayed);
        QCOMPARE(refused->text, QString("Имя файла слишком длинное."));
        QCOMPARE(QDir(program->resultsFolder()).entryList(QDir::Files).size(), 2);
    }
};

QTEST_MAIN(TestSave)
#include "tst_save.moc"
