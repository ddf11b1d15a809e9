// The notes a user types into the analysis pane, through the X server's keyboard: they
// are typed at once after Data, never lose a character without a question, and never go
// with another Data or with the window without one.

#include "AppTestSupport.h"

#include "TestFiles.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QProcess>

#include <algorithm>

namespace {

const QString Other = "Kuznetsov 2213 - unmarked rows (decimal point).txt";

// The layouts weston's session (scripts/with-desktop.sh --weston) has, or none outside it.
// Weston takes them from the X server it is nested in once, at its start, and then follows
// only that server's layout group, which xdotool switches for a key of the second layout;
// a key that xdotool remaps for one press it reads by its own keymap.
QStringList westonLayouts()
{
    return qEnvironmentVariableIsSet("TQ_WESTON_WINDOW") ? qEnvironmentVariable("TQ_WESTON_LAYOUTS", "us").split(',')
                                                         : QStringList();
}

// Whether text in `layout` (as setxkbmap names layouts) can be typed here: everywhere but
// in a weston session that lacks one of them.
bool layoutCanBeTyped(const QString &layout)
{
    const QStringList session = westonLayouts();
    const QStringList wanted = layout.split(',');
    return session.isEmpty() ||
           std::all_of(wanted.begin(), wanted.end(), [&](const QString &one) { return session.contains(one); });
}

// The X server's keyboard layouts for as long as the object lives, then the US one again;
// ok() says whether the server took them. In weston's session the X server's keymap is left
// as it is, since weston would not follow it: there ok() says whether the session has them.
// (On Windows the system's input types text as characters, whatever the layout, and the
// layout in force stays.)
class KeyboardLayout
{
public:
#ifdef _WIN32
    explicit KeyboardLayout(const QString &) {}
#else
    explicit KeyboardLayout(const QString &layout) : m_set(westonLayouts().isEmpty() && layout != "us")
    {
        m_ok = m_set ? QProcess::execute("setxkbmap", {"-layout", layout}) == 0 : layoutCanBeTyped(layout);
    }
    ~KeyboardLayout()
    {
        if (m_set)
            QProcess::execute("setxkbmap", {"-layout", "us"});
    }
#endif
    bool ok() const { return m_ok; }

private:
    bool m_set = false;
    bool m_ok = true;
};

// The full sample open, with the keyboard in the pane, where the user types at once.
std::unique_ptr<TestProgram> programReadyForNotes()
{
    auto program = programWithSample();
    if (program == nullptr || !QTest::qWaitFor([&] { return hasKeyboard(*program->form); }))
        return nullptr;
    return program;
}

// Answers the next message box by a key through the X server and says what it asked.
std::shared_ptr<SeenMessage> answerByKey(const QString &key)
{
    auto seen = std::make_shared<SeenMessage>();
    whenModal<QMessageBox>([seen, key](QMessageBox *box) {
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->buttons = box->standardButtons();
        seen->owner = box->parentWidget();
        seen->seen = true;
        SystemInput::key(key);
    });
    return seen;
}

// Types `name` into the file dialog of the given title once it is shown and has the
// keyboard, and presses Enter; or Escape when `name` is empty. Says when it was done.
std::shared_ptr<bool> inFileDialog(const QString &title, const QString &name)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, done, title, name] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->windowTitle() == title && dialog->isVisible() && dialog->isActiveWindow() &&
            hasKeyboard(*dialog)) {
            timer->stop();
            timer->deleteLater();
            if (name.isEmpty())
                SystemInput::key("Escape");
            else
                typeIntoFileDialog(dialog, name);
            *done = true;
        } else if (started->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return done;
}

const QString OpenTitle = QStringLiteral("Данные по методике \"Образная память\"");
const QString SaveTitle = QStringLiteral("Запись результатов анализа в txt.файл");

// Closes the main window as a user does from its window menu: «Закрыть», above the
// separator and «О программе».
void closeFromWindowMenu() { SystemInput::key({"F10", "Down", "Up", "Up", "Return"}, 60); }

} // namespace

class TestNotes : public QObject
{
    Q_OBJECT

private slots:
    // Right after Data the keys go into the pane, at its start; what Windows-1251 holds is
    // saved as typed, and what it lacks is named first: Enter (No, the default) and Escape
    // write nothing, Yes writes it with «?».
    void typedTextIsSavedOrAskedAbout_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");     // the key for the question, or "" when none comes
        QTest::addColumn<QByteArray>("written"); // what the file starts with; empty: no file
        QTest::addColumn<QString>("named");
        const QByteArray symbols("\xb9 5 \x97 10 \x88 \xab\xee\xea\xbb");
        // Typed keys are those of a layout that has the characters, as the user's has: a
        // character that the layout lacks would be typed on a key remapped for one press,
        // which a window under load reads after it has been mapped back.
        QTest::newRow("Cyrillic, Russian layout")
            << "ru,us" << false << "Вывод: норма "
            << "" << QByteArray("\xc2\xfb\xe2\xee\xe4: \xed\xee\xf0\xec\xe0 ") << "";
        QTest::newRow("number sign, Russian layout") << "ru,us" << false << "№ 5, 10 "
                                                     << "" << QByteArray("\xb9 5, 10 ") << "";
        QTest::newRow("code page symbols pasted") << "us" << true << "№ 5 — 10 € «ок»"
                                                  << "" << symbols << "";
        QTest::newRow("Kazakh name, Kazakh layout, Enter is No") << "kz,us" << false << "Әлия Қасымова "
                                                                 << "Return" << QByteArray() << "«Ә», «Қ»";
        QTest::newRow("Kazakh name, Kazakh layout, Escape is No") << "kz,us" << false << "Әлия Қасымова "
                                                                  << "Escape" << QByteArray() << "«Ә», «Қ»";
        QTest::newRow("Kazakh name, Kazakh layout, Yes")
            << "kz,us" << false << "Әлия Қасымова "
            << "Yes" << QByteArray("?\xeb\xe8\xff ?\xe0\xf1\xfb\xec\xee\xe2\xe0 ") << "«Ә», «Қ»";
        QTest::newRow("pasted zero-width space, Yes")
            << "us" << true << QString("ab\u200Bc ") << "Yes" << QByteArray("ab?c ") << "U+200B";
        QTest::newRow("pasted accents, No") << "us" << true << "Renée Müller "
                                            << "Return" << QByteArray() << "«é», «ü»";
    }

    void typedTextIsSavedOrAskedAbout()
    {
        QFETCH(QString, layout);
        QFETCH(bool, paste);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(QByteArray, written);
        QFETCH(QString, named);
        if (!paste && !layoutCanBeTyped(layout))
            QSKIP("weston's session lacks the layouts this text is typed in");
        auto program = programReadyForNotes();
        QVERIFY(program);
        QPlainTextEdit *pane = program->form->meAnalysis();
        const QString before = pane->toPlainText();
        // Where no window manager runs, the window may take the keyboard a moment later.
        QTRY_VERIFY(pane->hasFocus());
        {
            // The layout the user types notes in, its Latin one second.
            KeyboardLayout keyboard(layout);
            QVERIFY2(keyboard.ok(), "setxkbmap refused the layout");
            if (paste) {
                QApplication::clipboard()->setText(text);
                SystemInput::key("ctrl+v");
            } else {
                SystemInput::type(text);
            }
            QTRY_COMPARE(pane->toPlainText(), text + before);
        }
        QVERIFY(program->form->mmOpen->isEnabled());

        const QString name = program->resultsFolder() + "/notes.txt";
        std::shared_ptr<SeenMessage> asked;
        if (answer == "Yes")
            asked = catchMessageBox(QMessageBox::Yes);
        else if (!answer.isEmpty())
            asked = answerByKey(answer);
        auto saved = inFileDialog(SaveTitle, name);
        program->form->mmSaveAnalysis->trigger();
        QTRY_VERIFY(*saved);
        if (asked) {
            QTRY_VERIFY(asked->seen);
            QCOMPARE(asked->text, "В тексте есть символы, которых нет в кодировке Windows-1251: " + named +
                                      ".\nВ файл они будут записаны как «?».\n\nЗаписать файл так?");
            QCOMPARE(asked->caption, QString("Запись результатов анализа в txt.файл"));
            QCOMPARE(asked->buttons, QMessageBox::Yes | QMessageBox::No);
        }
        if (written.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(!QFileInfo::exists(name));
        } else {
            QTRY_VERIFY(QFileInfo::exists(name));
            QVERIFY2(contents(name).startsWith(written), contents(name).left(40).toHex().constData());
            QVERIFY(contents(name).endsWith("\r\n"));
        }
        // The pane is as the user left it, whatever was written.
        QCOMPARE(pane->toPlainText(), text + before);
        QTRY_VERIFY(hasKeyboard(*program->form));
    }

    // Data on another file and closing the window, with and without edits, each answer:
    // the question's Yes saves first (a save that is cancelled keeps everything), No goes
    // on, Cancel and Escape change nothing.
    void editsAreNotLostWithoutAQuestion_data()
    {
        QTest::addColumn<bool>("close"); // closing the window, else Data on another file
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("answer"); // "Yes", "No", "Cancel", "Escape"; "" when none comes
        QTest::addColumn<QString>("saveAs"); // typed into the save dialog; "" cancels it
        QTest::addColumn<bool>("goesOn");    // the other file opens, or the window closes
        for (const bool close : {false, true}) {
            const char *command = close ? "close" : "Data";
            QTest::addRow("%s, no edits", command) << close << false << ""
                                                   << "" << true;
            QTest::addRow("%s, edits, Yes and saved", command) << close << true << "Yes"
                                                               << "saved.txt" << true;
            QTest::addRow("%s, edits, Yes and save cancelled", command) << close << true << "Yes"
                                                                        << "" << false;
            QTest::addRow("%s, edits, No", command) << close << true << "No"
                                                    << "" << true;
            QTest::addRow("%s, edits, Cancel", command) << close << true << "Cancel"
                                                        << "" << false;
            QTest::addRow("%s, edits, Escape", command) << close << true << "Escape"
                                                        << "" << false;
        }
    }

    void editsAreNotLostWithoutAQuestion()
    {
        QFETCH(bool, close);
        QFETCH(bool, edited);
        QFETCH(QString, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, goesOn);
        auto program = programReadyForNotes();
        QVERIFY(program);
        TForm1 &form = *program->form;
        QPlainTextEdit *pane = form.meAnalysis();
        // Typed in Russian, or in Latin where weston's session has no Russian layout.
        const bool russianNote = layoutCanBeTyped("ru,us");
        const QString note = russianNote ? "Заметка " : "Note ";
        const QByteArray noteInFile = russianNote ? "\xc7\xe0\xec\xe5\xf2\xea\xe0 " : "Note ";
        if (edited) {
            KeyboardLayout layout(russianNote ? "ru,us" : "us");
            QVERIFY2(layout.ok(), "setxkbmap refused the layout");
            SystemInput::type(note);
            QTRY_VERIFY(pane->toPlainText().startsWith(note));
        }
        const QString before = pane->toPlainText();

        std::shared_ptr<SeenMessage> asked;
        if (answer == "Escape")
            asked = answerByKey("Escape");
        else if (!answer.isEmpty())
            asked = catchMessageBox(answer == "Yes"  ? QMessageBox::Yes
                                    : answer == "No" ? QMessageBox::No
                                                     : QMessageBox::Cancel);
        std::shared_ptr<bool> saveDialog;
        if (answer == "Yes")
            saveDialog =
                inFileDialog(SaveTitle, saveAs.isEmpty() ? QString() : program->resultsFolder() + "/" + saveAs);
        std::shared_ptr<bool> openDialog;
        if (!close) {
            // The question comes once a file has been chosen.
            openDialog = inFileDialog(OpenTitle, program->dataFile(Other));
            form.mmOpen->trigger();
        } else {
            closeFromWindowMenu();
        }

        if (asked) {
            QTRY_VERIFY(asked->seen);
            QCOMPARE(asked->text, QString("Анализ изменён и не сохранён.\nСохранить его?"));
            QCOMPARE(asked->caption, QString("VORKA.TQan"));
            QCOMPARE(asked->buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QCOMPARE(asked->owner, &form);
        }
        if (saveDialog)
            QTRY_VERIFY(*saveDialog);
        if (close) {
            if (goesOn)
                QTRY_VERIFY(!form.isVisible());
            else
                QTest::qWait(500);
            QCOMPARE(form.isVisible(), !goesOn);
            QCOMPARE(form.lineBuffer == nullptr, goesOn);
        } else {
            QTRY_VERIFY(*openDialog);
            if (goesOn)
                QTRY_COMPARE(form.SubjectCode, std::string("2213"));
            else
                QTest::qWait(500);
            QCOMPARE(form.SubjectCode, std::string(goesOn ? "2213" : "1047"));
        }
        if (!goesOn || close)
            QCOMPARE(pane->toPlainText(), before);
        const QStringList saved = QDir(program->resultsFolder()).entryList(QDir::Files);
        if (!saveAs.isEmpty()) {
            QCOMPARE(saved, QStringList{saveAs});
            QVERIFY(contents(program->resultsFolder() + "/" + saveAs).startsWith(noteInFile));
        } else {
            QCOMPARE(saved, QStringList());
        }
        // A question never comes twice: after a Data that went on, the new text has no edits;
        // after one that did not, the edits are still there and still unsaved.
        if (!close && !goesOn)
            QVERIFY(pane->document()->isModified());
        if (!close && goesOn)
            QVERIFY(!pane->document()->isModified());
    }
};

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
