// Results files whose names are not UTF-8, as an archive made on Windows leaves them on Linux
// (Windows-1251 bytes): the Data dialog lists them by their Windows-1251 reading, and one
// chosen from the list with the pointer and the keys, or typed with the name completion's
// help, opens the file of those bytes; a name that two files read as is refused; a file
// given at start by its bytes, or dropped onto the window, opens too.

#include "AppTestSupport.h"

#include "CommandLineText.h"
#include "DragSource.h"
#include "TChart.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString PointSample = "Petrova 1047 - 12 answers (decimal point).txt";
const QString CrySample = "Sokolov 3090 - negative lower band (decimal point).cry";

// «Z Иванов Иван.txt» in Windows-1251, and as the program shows it.
const std::string ForeignBytes = "Z \xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED.txt";
const QString ForeignName = "Z Иванов Иван.txt";

// A copy of a sample under a name of any bytes, which the toolkit's files cannot make;
// removed with the object, since the toolkit's removal of the folder passes over it.
class NamedCopy
{
public:
    NamedCopy(const QString &folder, const std::string &name, const QString &sample)
        : m_path(QFile::encodeName(folder).toStdString() + "/" + name)
    {
        QFile source(TQ_SAMPLES_DIR "/" + sample);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    ~NamedCopy() { ::unlink(m_path.c_str()); }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// The names the dialog lists in its folder, once `name` is among them.
QStringList listedOnceThere(QFileDialog *dialog, const QString &name)
{
    auto *view = dialog->findChild<QAbstractItemView *>("treeView");
    QStringList listed;
    (void)QTest::qWaitFor([&] {
        listed.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            listed << view->model()->index(row, 0, root).data().toString();
        return listed.contains(name);
    });
    return listed;
}

// Chooses the file in the dialog's list with the pointer, as a user does; the name field
// then names it.
void chooseInList(QFileDialog *dialog, int row)
{
    auto *view = dialog->findChild<QAbstractItemView *>("treeView");
    const QModelIndex item = view->model()->index(row, 0, view->rootIndex());
    view->scrollTo(item);
    SystemInput::moveTo(view->viewport()->mapToGlobal(view->visualRect(item).center()));
    SystemInput::click();
    QTRY_VERIFY(view->hasFocus());
    QTRY_COMPARE(dialog->findChild<QLineEdit *>("fileNameEdit")->text(), item.data().toString());
}

void checkPointSampleShown(TForm1 &form)
{
    QTRY_VERIFY(form.paWork->isVisible());
    QCOMPARE(form.SubjectCode, std::string("1047"));
    QCOMPARE(form.meAnalysis()->toPlainText().section('\n', 2, 2), QString("Петрова Анна Сергеевна"));
    QCOMPARE(form.Chart5sec->content().Series5sec.count(), 12);
    QTRY_VERIFY(hasKeyboard(form));
}

} // namespace

class TestForeignNames : public QObject
{
    Q_OBJECT

private slots:
    void listedAndOpened_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("chosen in the list") << false;
        QTest::newRow("typed and completed") << true;
    }

    void listedAndOpened()
    {
        QFETCH(bool, typed);
        TestProgram program;
        program.show();
        program.confirmAbout();
        program.form->setDecimalSeparator('.');
        const NamedCopy copy(program.folder->path() + "/Data", ForeignBytes, PointSample);
        // The toolkit itself neither lists it nor finds it by a name it can give.
        QVERIFY(!QDir(program.folder->path() + "/Data").entryList().join('|').contains("Иван"));
        QVERIFY(!QFileInfo::exists(program.dataFile(QString::fromLocal8Bit(ForeignBytes.c_str()))));

        QStringList listed;
        QString size, type, sampleSize, sampleType, fieldAfterChoice;
        chooseData(program, [&](QFileDialog *dialog) {
            listed = listedOnceThere(dialog, ForeignName);
            auto *view = dialog->findChild<QAbstractItemView *>("treeView");
            const QModelIndex root = view->rootIndex();
            const int row = int(listed.indexOf(ForeignName));
            size = view->model()->index(row, 1, root).data().toString();
            type = view->model()->index(row, 2, root).data().toString();
            const int sample = int(listed.indexOf(PointSample));
            // The toolkit fills in a file's details after its name.
            QTRY_VERIFY(!view->model()->index(sample, 2, root).data().toString().isEmpty());
            sampleSize = view->model()->index(sample, 1, root).data().toString();
            sampleType = view->model()->index(sample, 2, root).data().toString();
            auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
            if (typed) {
                typeFileName(dialog, "Z ");
                QAbstractItemView *popup = field->completer()->popup();
                QTRY_VERIFY(popup->isVisible());
                QTRY_COMPARE(popup->model()->rowCount(), 1);
                QCOMPARE(popup->model()->index(0, 0).data().toString(), ForeignName);
                SystemInput::key("Down");
                SystemInput::key("Return");
                QTRY_VERIFY(!popup->isVisible());
                QTRY_COMPARE(field->text(), ForeignName);
            } else {
                chooseInList(dialog, row);
            }
            fieldAfterChoice = field->text();
            SystemInput::key("Return");
        });
        checkPointSampleShown(*program.form);
        QVERIFY2(listed.count(ForeignName) == 1, qPrintable(listed.join(", ")));
        QVERIFY(listed.contains(PointSample));
        // Its size and type as the toolkit gives them for the sample it is a copy of.
        QVERIFY(!sampleSize.isEmpty() && !sampleType.isEmpty());
        QCOMPARE(size, sampleSize);
        QCOMPARE(type, sampleType);
        QCOMPARE(fieldAfterChoice, ForeignName);
    }

    // Listed as the toolkit lists the others: with the type it gives a copy of the same
    // sample (by name and content: a results file named *.cry is text), and among them in
    // the order of their names (four samples come before «Q», none before «A»), also when the
    // user sorts the names the other way by a click on their column's header.
    void listedAsTheOthers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("downwards");
        QTest::addColumn<int>("row");
        QTest::newRow("a .txt file, first by name")
            << QByteArray("A \xC8\xE2\xE0\xED\xEE\xE2.txt") << "A Иванов.txt" << PointSample << false << 0;
        QTest::newRow("a .cry file, among the samples")
            << QByteArray("Q \xC8\xE2\xE0\xED\xEE\xE2.cry") << "Q Иванов.cry" << CrySample << false << 4;
        QTest::newRow("a .txt file, names sorted the other way")
            << QByteArray("A \xC8\xE2\xE0\xED\xEE\xE2.txt") << "A Иванов.txt" << PointSample << true << 6;
        QTest::newRow("a .cry file, names sorted the other way")
            << QByteArray("Q \xC8\xE2\xE0\xED\xEE\xE2.cry") << "Q Иванов.cry" << CrySample << true << 2;
    }

    void listedAsTheOthers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, sample);
        QFETCH(bool, downwards);
        QFETCH(int, row);
        TestProgram program;
        program.show();
        program.confirmAbout();
        const NamedCopy copy(program.folder->path() + "/Data", bytes.toStdString(), sample);
        QStringList listed;
        QString type, sampleType;
        chooseData(program, [&](QFileDialog *dialog) {
            auto *view = dialog->findChild<QAbstractItemView *>("treeView");
            const auto typeOf = [&](const QString &file) {
                const int at = int(listedOnceThere(dialog, name).indexOf(file));
                return view->model()->index(at, 2, view->rootIndex()).data().toString();
            };
            // The toolkit fills in a file's details after its name.
            listedOnceThere(dialog, name);
            QTRY_VERIFY(!typeOf(sample).isEmpty());
            if (downwards) {
                QHeaderView *header = static_cast<QTreeView *>(view)->header();
                const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
                SystemInput::moveTo(header->viewport()->mapToGlobal(QPoint(x, header->height() / 2)));
                SystemInput::click();
                QTRY_COMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
            }
            QTest::qWait(300);
            listed = listedOnceThere(dialog, name);
            type = typeOf(name);
            sampleType = typeOf(sample);
            dialog->reject();
        });
        QVERIFY2(listed.size() == 7, qPrintable(listed.join(", ")));
        QVERIFY(!sampleType.isEmpty());
        QCOMPARE(type, sampleType);
        QVERIFY2(listed.indexOf(name) == row, qPrintable(listed.join(", ")));
    }

    // A UTF-8 «Z Иванов Иван.txt» beside the Windows-1251 one: both are listed, and the name,
    // which cannot tell them apart, opens neither (here the UTF-8 one, which the toolkit lists
    // first, chosen in the list).
    void twoNamesReadAlikeAreRefused()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        const QString data = program.folder->path() + "/Data";
        const NamedCopy foreign(data, ForeignBytes, PointSample);
        const NamedCopy native(data, ForeignName.toStdString(), CrySample);
        QStringList listed;
        auto seen = catchMessageBox();
        chooseData(program, [&](QFileDialog *dialog) {
            QTRY_VERIFY(listedOnceThere(dialog, ForeignName).count(ForeignName) == 2);
            listed = listedOnceThere(dialog, ForeignName);
            chooseInList(dialog, int(listed.indexOf(ForeignName)));
            SystemInput::key("Return");
        });
        QTRY_VERIFY(seen->seen);
        QCOMPARE(listed.count(ForeignName), 2);
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(seen->text, "Файл " + data + "/" + ForeignName +
                                 " не открыт: так называются несколько файлов этой папки, их имена записаны в "
                                 "разных кодировках. Переименуйте один из них.");
        QVERIFY(!program.form->paWork->isVisible());
        QVERIFY(program.form->SubjectCode.empty());
    }

    // Removed while the dialog is away, the file is no longer listed when it comes back.
    void aRemovedFileIsNotListed()
    {
        TestProgram program;
        program.show();
        program.confirmAbout();
        auto copy = std::make_unique<NamedCopy>(program.folder->path() + "/Data", ForeignBytes, PointSample);
        QStringList before, after;
        chooseData(program, [&](QFileDialog *dialog) {
            before = listedOnceThere(dialog, ForeignName);
            dialog->reject();
        });
        QTRY_VERIFY(!before.isEmpty());
        copy.reset();
        chooseData(program, [&](QFileDialog *dialog) {
            listedOnceThere(dialog, PointSample);
            QTest::qWait(300);
            after = listedOnceThere(dialog, PointSample);
            dialog->reject();
        });
        QTRY_VERIFY(!after.isEmpty());
        QVERIFY(before.contains(ForeignName));
        QVERIFY2(!after.contains(ForeignName), qPrintable(after.join(", ")));
    }

    // The name's bytes on the command line, as a shell passes `tqan $'\xc8...'`: start-up's
    // reading of them opens that file, About first.
    void givenAtStartByItsBytes()
    {
        TestProgram program;
        program.form->setDecimalSeparator('.');
        const NamedCopy copy(program.folder->path() + "/Data", ForeignBytes, PointSample);
        std::string name = "tqan", file = copy.path();
        char *argv[] = {name.data(), file.data(), nullptr};
        const QStringList words = startArguments(2, argv);
        QCOMPARE(words, QStringList{program.dataFile(ForeignName)});
        program.show();
        program.form->openAtStart(words);
        QTRY_VERIFY(program.aboutBox->isVisible());
        QTRY_VERIFY(hasKeyboard(*program.aboutBox));
        SystemInput::key("Return");
        checkPointSampleShown(*program.form);
    }

    // Dragged from a file manager, which offers the name's bytes percent-encoded in its URI:
    // the file of those bytes opens, as Data opens it.
    void droppedByItsBytes()
    {
        TestProgram program;
        program.form->setDecimalSeparator('.');
        program.show();
        program.confirmAbout();
        const NamedCopy copy(program.folder->path() + "/Data", ForeignBytes, PointSample);
        const QByteArray path(copy.path().c_str());
        const QByteArray uri = "file://" + path.toPercentEncoding("/") + "\r\n";
        QWidget *onto = program.form->centralWidget();
        const XdndOutcome outcome = dragFromAnotherProgram(onto->mapToGlobal(onto->rect().center()),
                                                           {{"text/uri-list", uri}, {"text/plain", path}});
        QVERIFY2(outcome.accepted && outcome.finished, outcome.trace.constData());
        checkPointSampleShown(*program.form);
    }
};

QTEST_MAIN(TestForeignNames)
#include "tst_foreignnames.moc"
