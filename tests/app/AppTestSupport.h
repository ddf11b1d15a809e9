#pragma once

// Helpers for tests that drive the real main window under an X server: a program laid out
// in a folder of its own, and hands for the modal dialogs and message boxes it opens.

#include "About.h"
#include "KLan.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// The program as start-up makes it, with AppDir in a temporary folder that holds a copy of
// the samples as Data/ and an empty Results/.
struct TestProgram
{
    explicit TestProgram(bool withResults = true) : folder(std::make_unique<QTemporaryDir>())
    {
        QDir root(folder->path());
        root.mkdir("Data");
        if (withResults)
            root.mkdir("Results");
        for (const QFileInfo &sample : QDir(TQ_SAMPLES_DIR).entryInfoList(QDir::Files))
            QFile::copy(sample.filePath(), root.filePath("Data/" + sample.fileName()));
        form = std::make_unique<TForm1>(folder->path() + "/");
        aboutBox = std::make_unique<TAboutBox>(*form);
        form->setAboutBox(aboutBox.get());
    }

    QString dataFile(const QString &name) const { return folder->path() + "/Data/" + name; }
    QString resultsFolder() const { return folder->path() + "/Results"; }

    // Shows the window as a user sees it after start-up, and lets it paint.
    void show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The About box confirmed, so that Data can be used.
    void confirmAbout()
    {
        form->windowMenuCommand(1025);
        aboutBox->OKButton->click();
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> aboutBox;
};

// Runs `action` on the first modal widget of type T once it is shown (the caller then
// starts what opens it). The timer polls, since the modal loop only starts later.
template <typename T> void whenModal(std::function<void(T *)> action, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        if (auto *widget = qobject_cast<T *>(QApplication::activeModalWidget()); widget && widget->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
}

// Enters a file name into a file dialog's name field and presses Enter, as a user would.
// The name is set rather than typed key by key: typed keys reach the field directly and
// would leave its completion list open behind the closed dialog, holding the mouse.
inline void typeIntoFileDialog(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(edit != nullptr);
    // Typed into the field that has the focus, as a user types: only then does the text
    // replace the file left selected in the list by the dialog's last use. (Under Wine the
    // window manager may not activate the dialog by itself.)
    QApplication::setActiveWindow(dialog);
    edit->setFocus();
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Chooses Data in the menu bar and, in the dialog it opens, does what `inDialog` does.
inline void chooseData(TestProgram &program, std::function<void(QFileDialog *)> inDialog)
{
    whenModal<QFileDialog>(inDialog);
    program.form->mmOpen->trigger();
}

// Opens a file through the Data command's dialog, typing its name.
inline void openThroughDialog(TestProgram &program, const QString &name)
{
    chooseData(program, [name](QFileDialog *dialog) { typeIntoFileDialog(dialog, name); });
}

// What a message box said, read before it is closed with OK.
struct SeenMessage
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *owner = nullptr;
    bool seen = false;
};

inline std::shared_ptr<SeenMessage> catchMessageBox(QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    auto seen = std::make_shared<SeenMessage>();
    whenModal<QMessageBox>([seen, answer](QMessageBox *box) {
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->owner = box->parentWidget();
        seen->seen = true;
        box->button(answer)->click();
    });
    return seen;
}
