#pragma once

#include "FixedFrame.h"
#include "LineBuffer.h"

#include <QMainWindow>

#include <memory>
#include <string>

class FileDialog;
class QAction;
class QFrame;
class QMimeData;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class TAboutBox;
class TChart;
class WindowMenu;
struct Examination;

// The main window: the menu bar, the work area with the chart and the analysis pane, the
// two file dialogs, and the program-wide values that the commands share.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // appDir: the folder that holds the program, with its trailing separator.
    explicit TForm1(const QString &appDir = programFolder());
    ~TForm1() override;

    static QString programFolder();

    // The client area's designed size; the window's restored client area keeps it.
    static constexpr QSize ClientSize{1024, 730};

    // The About box, made when first asked for: most runs show it once, after the window is
    // on the screen, and making it is a share of what starting would cost. The window owns it.
    TAboutBox &aboutBox();

    // The handler of the window-menu commands: only the exact value 1025 shows the About
    // box; every value then goes on to the default handling.
    void windowMenuCommand(unsigned value);

    // The commands; each runs to its end and reports failures by throwing UserError.
    void mmOpenClick();
    // Opens fileName as the Data command does once its dialog has given a name: asks about
    // unsaved edits first, then reads, shows, gives the pane the keyboard. Throws UserError.
    void openResultsFile(const QString &fileName);
    void mmSaveAnalysisClick();
    void btSaveClick();
    void Chart5secMouseMove(int x, int y);

    // The files the program was started with (a file manager's double-click or "Open
    // with", a command line): Data needs the About box confirmed, so the box is shown at once
    // and the first file opens when it is confirmed; the others are named as not opened.
    void openAtStart(const QStringList &files);

    // The decimal separator by which numbers are read; taken from the regional settings at
    // start-up and whenever they change.
    char decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(char separator) { m_decimalSeparator = separator; }

    // The analysis pane, made when first asked for (at the latest when the work area is first
    // shown), new and empty. The work area is hidden until an examination is shown, and even
    // an empty pane lays out its text at once: in the toolkit's default font while it is made,
    // then in its own face, each a font the start window would load and never draw. The
    // window owns it.
    QPlainTextEdit *meAnalysis();

    // The file dialogs, made when first used; each keeps its settings from use to use.
    FileDialog &OpenDialog1();
    FileDialog &SaveDialog();

    // Program-wide values.
    QString AppDir;
    std::string SubjectName; // UTF-8
    std::string SubjectCode; // UTF-8
    std::unique_ptr<LineBuffer> lineBuffer;

    // Controls, named as in the window's design.
    QFrame *Bevel1 = nullptr;
    QWidget *paWork = nullptr;
    TChart *Chart5sec = nullptr;
    QAction *mmOpen = nullptr;
    QAction *mmSave = nullptr;
    QMenu *mmSaveMenu = nullptr;
    QAction *mmSaveAnalysis = nullptr;
    QAction *mmSaveChart5sec = nullptr;
    WindowMenu *windowMenu = nullptr;
    // The client area, which scrolls where the window is smaller than the design.
    QScrollArea *clientArea = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // One results file dropped onto the window opens as Data opens it, once Data is
    // available; anything else is refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The window system's messages to the window: the window menu takes the commands of its
    // entries in the window system's own menu from them.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void FormCreate();
    void FormClose();
    void buildMenu();
    void buildWorkArea();
    void showExamination(const Examination &examination);
    // Save > Analysis; whether the text was written (false when cancelled or refused).
    bool saveAnalysis();
    // Before edits to the pane would be lost: whether to go on, having asked the user and,
    // if they chose so, saved the analysis. True at once when there are no edits.
    bool keepEdits();
    QString proposedName(const char *suffix) const;
    void aboutConfirmed();
    // Opens a file that came from outside the Data dialog (start-up, a drop) through the
    // top-level handler; a file that opened makes its folder the dialog's starting folder.
    void openFromOutside(const QString &fileName);
    QString droppableFile(const QMimeData *data) const;
    // Accepts the drag or drop as a copy where it brings one results file, refuses it
    // otherwise; the file's name, empty when refused. (Enter and move events are drop events.)
    QString answerDrop(QDropEvent *event) const;

    FixedFrame m_frame;
    std::unique_ptr<TAboutBox> m_aboutBox;
    QPlainTextEdit *m_analysis = nullptr;
    FileDialog *m_openDialog = nullptr;
    FileDialog *m_saveDialog = nullptr;
    char m_decimalSeparator = '.';
    // The Data dialog's starting folder, when a file from outside it has set one.
    QString m_openFolder;
    // The start file waiting for the About box's confirmation, and those that will not open.
    QString m_startFile;
    QStringList m_startFilesLeft;
};

// The decimal separator of the user's regional settings.
char regionalDecimalSeparator();
