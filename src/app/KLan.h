#pragma once

#include "LineBuffer.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QFileDialog;
class QFrame;
class QMenu;
class QPlainTextEdit;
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

    void setAboutBox(TAboutBox *box) { m_aboutBox = box; }

    // The handler of the window-menu commands: only the exact value 1025 shows the About
    // box; every value then goes on to the default handling.
    void windowMenuCommand(unsigned value);

    // The commands; each runs to its end and reports failures by throwing UserError.
    void mmOpenClick();
    void mmSaveAnalysisClick();
    void btSaveClick();
    void Chart5secMouseMove(int x, int y);

    // The decimal separator by which numbers are read; taken from the regional settings at
    // start-up and whenever they change.
    char decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(char separator) { m_decimalSeparator = separator; }

    // Program-wide values.
    QString AppDir;
    std::string SubjectName; // UTF-8
    std::string SubjectCode; // UTF-8
    std::unique_ptr<LineBuffer> lineBuffer;

    // Controls, named as in the window's design.
    QFrame *Bevel1 = nullptr;
    QWidget *paWork = nullptr;
    TChart *Chart5sec = nullptr;
    QPlainTextEdit *meAnalysis = nullptr;
    QAction *mmOpen = nullptr;
    QAction *mmSave = nullptr;
    QMenu *mmSaveMenu = nullptr;
    QAction *mmSaveAnalysis = nullptr;
    QAction *mmSaveChart5sec = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog = nullptr;
    WindowMenu *windowMenu = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void buildMenu();
    void buildWorkArea();
    void showExamination(const Examination &examination);
    QString proposedName(const char *suffix) const;
    QString runSaveDialog();

    TAboutBox *m_aboutBox = nullptr;
    char m_decimalSeparator = '.';
};

// The decimal separator of the user's regional settings.
char regionalDecimalSeparator();
