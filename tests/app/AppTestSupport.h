#pragma once

// Helpers for tests that drive the real main window on the desktop: a program laid out
// in a folder of its own, keys and the pointer through the system's input, and hands for the
// modal dialogs and message boxes it opens.

#include "About.h"
#include "FileDialogs.h"
#include "KLan.h"
#include "ProgramStart.h"
#include "SystemInput.h"
#include "TChart.h"
#include "TimedOutWaitReport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// What the desktop shows when a wait for `waitedFor` has run out, as warnings in the test's
// output: the window with the keyboard, the windows shown with their titles (the system's
// and the program's own), and a screenshot, saved in $TQAN_FAILURE_SHOTS or else the current
// folder, whose name it gives.
inline void reportDesktop(const QString &waitedFor)
{
    const auto name = [](WId id) {
        QString own;
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() == id)
                own = QString(" (%1 \"%2\")").arg(widget->metaObject()->className(), widget->objectName());
        }
        return QString("0x%1 \"%2\"%3").arg(id, 0, 16).arg(SystemInput::windowTitle(id), own);
    };
    qWarning().noquote() << "Waited in vain for:" << waitedFor;
    qWarning().noquote() << "  the keyboard is with window" << name(SystemInput::focusedWindow());
    const QWidget *active = QApplication::activeWindow();
    const QWidget *modal = QApplication::activeModalWidget();
    const QWidget *focus = QApplication::focusWidget();
    qWarning().noquote() << "  the program's active window:" << (active ? active->metaObject()->className() : "none")
                         << "| modal:" << (modal ? modal->metaObject()->className() : "none")
                         << "| focus widget:" << (focus ? focus->metaObject()->className() : "none");
    for (const SystemInput::ShownWindow &window : SystemInput::shownWindows())
        qWarning().noquote() << "  shown:" << name(window.id) << window.type;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            qWarning().noquote() << "  the program shows:" << widget->metaObject()->className() << widget->windowTitle()
                                 << "window" << QString("0x%1").arg(widget->internalWinId(), 0, 16);
    }
    const QString folder = qEnvironmentVariableIsSet("TQAN_FAILURE_SHOTS") ? qEnvironmentVariable("TQAN_FAILURE_SHOTS")
                                                                           : QDir::currentPath();
    QDir().mkpath(folder);
    QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    const QString shot = QDir(folder).filePath(
        QString("%1-%2%3-%4.png")
            .arg(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                 QString::fromUtf8(QTest::currentTestFunction()), tag.isEmpty() ? QString() : "-" + tag,
                 QDateTime::currentDateTimeUtc().toString("hhmmss-zzz")));
    // In weston's session the screen the user sees is weston's window on the outer X server
    // (the program's own screen cannot be read there: XWayland's comes back black).
    const QString compositor = qEnvironmentVariable("TQ_WESTON_WINDOW");
    const bool saved =
        !compositor.isEmpty()
            ? QProcess::execute(
                  "import", {"-display", qEnvironmentVariable("TQ_INPUT_DISPLAY"), "-window", compositor, shot}) == 0
            : QGuiApplication::primaryScreen() != nullptr && QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
    if (saved)
        qWarning().noquote() << "  screenshot:" << shot;
    else
        qWarning().noquote() << "  no screenshot could be saved as" << shot;
}

inline void reportTimedOutWait(const QString &waitedFor, int milliseconds)
{
    reportDesktop(QString("%1, %2 ms").arg(waitedFor).arg(milliseconds));
}

// Whether the system gives the keyboard to `window` now.
inline bool hasKeyboard(const QWidget &window) { return SystemInput::hasKeyboard(window.winId()); }

// The program as start-up makes it, with AppDir in a temporary folder that holds a copy of
// the samples as Data/ and an empty Results/.
struct TestProgram
{
    explicit TestProgram(bool withResults = true) : folder(std::make_unique<QTemporaryDir>())
    {
        static const bool prepared = [] {
            prepareApplication(*qApp);
            return true;
        }();
        Q_UNUSED(prepared);
        QDir root(folder->path());
        root.mkdir("Data");
        if (withResults)
            root.mkdir("Results");
        for (const QFileInfo &sample : QDir(TQ_SAMPLES_DIR).entryInfoList(QDir::Files))
            QFile::copy(sample.filePath(), root.filePath("Data/" + sample.fileName()));
        form = std::make_unique<TForm1>(folder->path() + "/");
        aboutBox = &form->aboutBox();
    }

    QString dataFile(const QString &name) const { return folder->path() + "/Data/" + name; }
    QString resultsFolder() const { return folder->path() + "/Results"; }

    // Shows the window as a user sees it after start-up, active, and lets it paint.
    void show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(hasKeyboard(*form));
    }

    // The About box confirmed, so that Data can be used.
    void confirmAbout()
    {
        form->windowMenuCommand(1025);
        aboutBox->OKButton->click();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(hasKeyboard(*form));
    }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TForm1> form;
    TAboutBox *aboutBox = nullptr; // the window's own, made here rather than when first shown
};

// Runs `action` on the first modal widget of type T once it is shown and active (the caller
// then starts what opens it). The timer polls, since the modal loop only starts later.
template <typename T> void whenModal(std::function<void(T *)> action, int timeoutMs = 20000)
{
    auto *timer = new QTimer(qApp); // ended with the program if it never finds what it waits for
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        auto *widget = qobject_cast<T *>(QApplication::activeModalWidget());
        if (widget != nullptr && widget->isVisible() && widget->isActiveWindow() && hasKeyboard(*widget)) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            reportDesktop(
                QString("an active %1 with the keyboard, %2 ms").arg(T::staticMetaObject.className()).arg(timeoutMs));
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    timer->start();
}

// Types a file name into a file dialog's name field, as a user does: through the system's
// input, key by key, the name completion's list opening as it goes.
inline void typeFileName(QFileDialog *dialog, const QString &name)
{
    auto *field = dialog->findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(field != nullptr);
    QTRY_VERIFY(field->hasFocus());
    SystemInput::key(QStringList{"ctrl+a", "BackSpace"});
    SystemInput::type(name);
    QTRY_COMPARE(field->text(), name);
}

// The same, then Enter.
inline void typeIntoFileDialog(QFileDialog *dialog, const QString &name)
{
    typeFileName(dialog, name);
    SystemInput::key("Return");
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

// The sample with all twelve answers marked, written with a decimal point.
inline const QString FullSample = "Petrova 1047 - 12 answers (decimal point).txt";

// The program with the full sample open through the Data dialog, its chart drawn on the
// screen; null when the chart did not appear. withResults: whether Results/ is laid out.
inline std::unique_ptr<TestProgram> programWithSample(bool withResults = true)
{
    auto program = std::make_unique<TestProgram>(withResults);
    program->show();
    program->confirmAbout();
    program->form->setDecimalSeparator('.');
    openThroughDialog(*program, program->dataFile(FullSample));
    const TChart *chart = program->form->Chart5sec;
    if (!QTest::qWaitFor([&] { return program->form->paWork->isVisible() && chart->PlotRect().width() > 0; }))
        return nullptr;
    return program;
}

// What a message box said, read before it is answered.
struct SeenMessage
{
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget *owner = nullptr;
    bool seen = false;
};

// Answers the next message boxes, one after another, with the given buttons, pressing
// them through the system's input (the button takes the keyboard as a user's Tab would put it
// there; Space presses it). What each box said is filled in when it is answered.
[[nodiscard]] inline std::vector<std::shared_ptr<SeenMessage>>
catchMessageBoxes(QList<QMessageBox::StandardButton> answers, int timeoutMs = 20000)
{
    std::vector<std::shared_ptr<SeenMessage>> seen;
    for (qsizetype i = 0; i < answers.size(); ++i)
        seen.push_back(std::make_shared<SeenMessage>());
    struct State
    {
        QList<QPointer<QMessageBox>> handled;
        qsizetype next = 0;
        QElapsedTimer started;
    };
    auto state = std::make_shared<State>();
    state->started.start();
    // The catcher lives while the test holds what it fills in, so that it never answers a
    // box of a later test.
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, state, answers, seen, timeoutMs] {
        if (seen.empty() || seen.front().use_count() == 1) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        const bool fresh = box != nullptr && !state->handled.contains(box) && box->isVisible() &&
                           box->isActiveWindow() && hasKeyboard(*box);
        if (fresh && state->next < answers.size()) {
            state->handled << box;
            SeenMessage &message = *seen[static_cast<std::size_t>(state->next)];
            const QMessageBox::StandardButton answer = answers[state->next++];
            if (state->next == answers.size()) {
                timer->stop();
                timer->deleteLater();
            }
            message.caption = box->windowTitle();
            message.text = box->text();
            message.format = box->textFormat();
            message.icon = box->icon();
            message.buttons = box->standardButtons();
            message.owner = box->parentWidget();
            message.seen = true;
            if (QAbstractButton *button = box->button(answer)) {
                button->setFocus(Qt::TabFocusReason);
                SystemInput::key("space");
            }
        } else if (state->started.elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            reportDesktop(QString("message box %1 of %2, active and with the keyboard, %3 ms")
                              .arg(state->next + 1)
                              .arg(answers.size())
                              .arg(timeoutMs));
        }
    });
    timer->start();
    return seen;
}

// Answers the next message box with `answer`.
[[nodiscard]] inline std::shared_ptr<SeenMessage> catchMessageBox(QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    return catchMessageBoxes({answer}).front();
}
