// A file given at start (a file manager's double-click or "Open with", a command line), as
// start-up hands it to the main window: the About box comes at once, its OK pressed through
// the system's input opens the file as Data opens it, and the Data dialog then starts in the
// file's folder.

#include "AppTestSupport.h"

#include "TChart.h"

#include <QPlainTextEdit>
#include <QProcess>

namespace {

const QString PointSample = "Petrova 1047 - 12 answers (decimal point).txt";
const QString CrySample = "Sokolov 3090 - negative lower band (decimal point).cry";

// Another program holding a file open for writing, for as long as the object lives.
class OtherWriter
{
public:
    explicit OtherWriter(const QString &fileName)
    {
#ifdef _WIN32
        // Share modes hold for every handle, whichever program has it.
        m_file.setFileName(fileName);
        m_file.open(QIODevice::Append);
#else
        m_process.start("sh", {"-c", "exec 3>>\"$0\" && echo open && read line", fileName});
        m_process.waitForReadyRead(10000);
#endif
    }
    ~OtherWriter()
    {
#ifndef _WIN32
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
#endif
    }

private:
#ifdef _WIN32
    QFile m_file;
#else
    QProcess m_process;
#endif
};

// The About box shown at start, confirmed by Enter through the system's input.
void confirmAboutShownAtStart(TestProgram &program)
{
    QTRY_VERIFY(program.aboutBox->isVisible());
    QTRY_VERIFY(hasKeyboard(*program.aboutBox));
    QVERIFY(!program.form->mmOpen->isEnabled());
    SystemInput::key("Return");
    QTRY_VERIFY(!program.aboutBox->isVisible());
    QVERIFY(program.form->mmOpen->isEnabled());
}

// The folder the Data dialog starts in.
QString dataDialogFolder(TestProgram &program)
{
    QString folder;
    chooseData(program, [&folder](QFileDialog *dialog) {
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    return folder;
}

} // namespace

class TestStartFile : public QObject
{
    Q_OBJECT

private slots:
    void fileGivenAtStart_data()
    {
        QTest::addColumn<QString>("name");    // below the test's folder
        QTest::addColumn<QString>("message"); // empty when the file opens; %1 is its full name
        QTest::addColumn<bool>("writing");    // another program holds it open for writing
        QTest::newRow("spaces") << "Results of May/Petrova 1047 - 12 answers.txt" << QString() << false;
        QTest::newRow("Cyrillic") << "Результаты/Петрова Анна.cry" << QString() << false;
        QTest::newRow("missing file") << "Data/missing.txt"
                                      << "Cannot open file %1." << false;
        QTest::newRow("a folder") << "Data"
                                  << "Cannot open file %1." << false;
        QTest::newRow("open for writing elsewhere") << "Data/held.txt"
                                                    << "Cannot open file %1." << true;
    }

    void fileGivenAtStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, writing);
        TestProgram program;
        program.form->setDecimalSeparator('.');
        QDir root(program.folder->path());
        const QString path = root.filePath(name);
        if (message.isEmpty() || writing) {
            QVERIFY(root.mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::copy(TQ_SAMPLES_DIR "/" + PointSample, path));
        }
        std::unique_ptr<OtherWriter> writer;
        if (writing)
            writer = std::make_unique<OtherWriter>(path);

        program.show();
        program.form->openAtStart({path});
        auto seen = catchMessageBox();
        confirmAboutShownAtStart(program);
        TForm1 &form = *program.form;
        if (message.isEmpty()) {
            QTRY_VERIFY(form.paWork->isVisible());
            QVERIFY(!seen->seen);
            QVERIFY(form.mmSave->isEnabled());
            QCOMPARE(form.SubjectCode, std::string("1047"));
            QCOMPARE(form.meAnalysis()->toPlainText().section('\n', 2, 2), QString("Петрова Анна Сергеевна"));
            QCOMPARE(form.Chart5sec->content().Series5sec.count(), 12);
            QCOMPARE(form.Chart5sec->footText(), std::vector<std::string>{form.SubjectName});
        } else {
            QTRY_VERIFY(seen->seen);
            QCOMPARE(seen->caption, QString("VORKA.TQan"));
            QCOMPARE(seen->icon, QMessageBox::Critical);
            QCOMPARE(seen->text, message.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
            QVERIFY(!form.paWork->isVisible());
            QVERIFY(!form.mmSave->isEnabled());
            QVERIFY(form.SubjectCode.empty());
        }
        QTRY_VERIFY(hasKeyboard(form));
        // The dialog then starts where the file was; after a failure, where it always does.
        const QString expected = message.isEmpty() ? QFileInfo(path).absolutePath() : root.filePath("Data");
        QCOMPARE(dataDialogFolder(program), QDir(expected).absolutePath());
    }

    void severalFilesOpenTheFirstAndNameTheOthers()
    {
        TestProgram program;
        program.form->setDecimalSeparator('.');
        program.show();
        const QString second = program.dataFile(PointSample);
        const QString third = program.folder->path() + "/elsewhere.txt";
        program.form->openAtStart({program.dataFile(CrySample), second, third});
        auto seen = catchMessageBox();
        confirmAboutShownAtStart(program);
        QTRY_VERIFY(seen->seen);
        QCOMPARE(program.form->SubjectCode, std::string("3090"));
        QCOMPARE(seen->caption, QString("VORKA.TQan"));
        QCOMPARE(seen->text, "Программа открывает один файл за раз. Не открыты:\n" + QDir::toNativeSeparators(second) +
                                 "\n" + QDir::toNativeSeparators(third));
        QTRY_VERIFY(hasKeyboard(*program.form));
    }

    // The box closed by its close button is not confirmed: the file waits, and Data with it.
    void closingTheBoxLeavesTheFileWaiting()
    {
        TestProgram program;
        program.form->setDecimalSeparator('.');
        program.show();
        program.form->openAtStart({program.dataFile(PointSample)});
        QTRY_VERIFY(program.aboutBox->isVisible());
        QTRY_VERIFY(hasKeyboard(*program.aboutBox));
        program.aboutBox->close();
        QTRY_VERIFY(!program.aboutBox->isVisible());
        QTest::qWait(300);
        QVERIFY(!program.form->paWork->isVisible());
        QVERIFY(!program.form->mmOpen->isEnabled());
        program.form->windowMenuCommand(1025);
        confirmAboutShownAtStart(program);
        QTRY_VERIFY(program.form->paWork->isVisible());
        QCOMPARE(program.form->SubjectCode, std::string("1047"));
    }
};

QTEST_MAIN(TestStartFile)
#include "tst_startfile.moc"
