#include "KLan.h"

#include "About.h"
#include "AccessKeys.h"
#include "AnalysisText.h"
#include "BusyCursor.h"
#include "ChartCapture.h"
#include "CommandHandler.h"
#include "CommandLineText.h"
#include "DesignFonts.h"
#include "Desktop.h"
#include "FileDialogs.h"
#include "MenuBarStyle.h"
#include "MessageBoxes.h"
#include "NativePath.h"
#include "NumberConversion.h"
#include "Pictures.h"
#include "ReadResultsFile.h"
#include "ResultNames.h"
#include "ResultsFile.h"
#include "TChart.h"
#include "UserError.h"
#include "WindowMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {
// The window-menu entry that shows the About box.
const QString AboutEntry = QStringLiteral("О программе");
// How many of the characters a file cannot hold a question names.
constexpr std::size_t LostCharactersNamed = 5;

const QString MainCaption = QStringLiteral("VORKA.TQ - Диагностика кратковременной образной памяти");

QString qt(const std::string &utf8) { return QString::fromStdString(utf8); }
} // namespace

char regionalDecimalSeparator()
{
    const QString symbol = QLocale::system().decimalPoint();
    return decimalSeparatorFor(std::u16string_view(reinterpret_cast<const char16_t *>(symbol.utf16()),
                                                   static_cast<std::size_t>(symbol.size())));
}

QString TForm1::programFolder() { return QCoreApplication::applicationDirPath() + QDir::separator(); }

TForm1::TForm1(const QString &appDir) : AppDir(appDir), m_frame(*this, ClientSize)
{
    setWindowTitle(MainCaption);
    setWindowIcon(QIcon(Pictures::programIcon()));
    buildMenu();
    setFont(designFont(QStringLiteral("MS Sans Serif"), 11));
    // Popup menus are windows of their own and do not take the window's font by themselves.
    for (QMenu *menu : {windowMenu->menu(), mmSaveMenu})
        menu->setFont(font());
    buildWorkArea();
    FormCreate();
    resize(m_frame.restoredSize());
}

TForm1::~TForm1()
{
    // The box reaches back to the window while it goes: it goes while the window is whole.
    m_aboutBox.reset();
    // Where destroying a file dialog would write the user's settings, the dialogs are left
    // for the end of the process to take.
    if (dialogsAreKeptToTheEnd()) {
        for (FileDialog *dialog : {m_openDialog, m_saveDialog})
            if (dialog != nullptr)
                dialog->setParent(nullptr);
    }
}

void TForm1::buildMenu()
{
    auto *barStyle = new MenuBarStyle;
    barStyle->setParent(menuBar());
    menuBar()->setStyle(barStyle);

    const QStringList barCaptions = withAccessKeys({QStringLiteral("Data"), QStringLiteral("Save")});
    mmOpen = menuBar()->addAction(Pictures::menuIcon(QStringLiteral("head_tick")), barCaptions[0]);
    mmSaveMenu = new QMenu(barCaptions[1], this);
    mmSaveMenu->setIcon(Pictures::menuIcon(QStringLiteral("floppy")));
    mmSave = menuBar()->addMenu(mmSaveMenu);
    const QStringList saveCaptions = withAccessKeys({QStringLiteral("Analysis"), QStringLiteral("Chart")});
    mmSaveAnalysis = mmSaveMenu->addAction(Pictures::menuIcon(QStringLiteral("sheet_pen")), saveCaptions[0]);
    mmSaveChart5sec = mmSaveMenu->addAction(Pictures::menuIcon(QStringLiteral("chart_axes")), saveCaptions[1]);
    acceptAccessKeysByPhysicalKey(*mmSaveMenu);

    // The window menu comes first in the bar. Alt+Space opens it where the desktop passes
    // that key on; F10, like Alt alone, takes the keyboard to the menu bar.
    windowMenu = new WindowMenu(*this);
    connect(windowMenu, &WindowMenu::command, this, &TForm1::windowMenuCommand);
    auto *altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, windowMenu, &WindowMenu::open);
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { MenuBarStyle::enterKeyboardMode(*menuBar()); });

    connect(mmOpen, &QAction::triggered, this, [this] { runCommand(this, [this] { mmOpenClick(); }); });
    connect(mmSaveAnalysis, &QAction::triggered, this, [this] { runCommand(this, [this] { mmSaveAnalysisClick(); }); });
    connect(mmSaveChart5sec, &QAction::triggered, this, [this] { runCommand(this, [this] { btSaveClick(); }); });
}

void TForm1::buildWorkArea()
{
    // The client area holds the design's fixed layout; it scrolls only where the window is
    // smaller than the design (a small screen, a large scale), so that every part of the
    // chart and the pane can be reached.
    clientArea = new QScrollArea(this);
    clientArea->setFrameShape(QFrame::NoFrame);
    clientArea->setWidgetResizable(false);
    clientArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(clientArea);

    auto *client = new QWidget;
    client->setFixedSize(ClientSize);
    Bevel1 = new QFrame(client);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 1032, 2);

    // The work area covers the whole client area, Bevel1 included, once it is shown.
    paWork = new QWidget(client);
    paWork->setGeometry(QRect(QPoint(0, 0), ClientSize));
    paWork->setAutoFillBackground(true);
    clientArea->setWidget(client);

    Chart5sec = new TChart(paWork);
    Chart5sec->setGeometry(1, 1, 1023, 369);
    connect(Chart5sec, &TChart::mouseMoved, this, &TForm1::Chart5secMouseMove);
}

QPlainTextEdit *TForm1::meAnalysis()
{
    if (m_analysis != nullptr)
        return m_analysis;
    // The work area's last child, as when it was made with the chart: above the chart, after
    // it in the focus chain.
    m_analysis = new QPlainTextEdit(paWork);
    m_analysis->setGeometry(1, 370, 1023, 360);
    QFont paneFont = designFont(QStringLiteral("Courier New"), 16);
    paneFont.setStyleHint(QFont::Monospace);
    m_analysis->setFont(paneFont);
    m_analysis->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_analysis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_analysis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A file dropped onto the pane opens, as it does anywhere on the window; its name is
    // never typed into the text.
    m_analysis->setAcceptDrops(false);
    m_analysis->viewport()->setAcceptDrops(false);
    return m_analysis;
}

TAboutBox &TForm1::aboutBox()
{
    if (m_aboutBox == nullptr) {
        m_aboutBox = std::make_unique<TAboutBox>(*this);
        connect(m_aboutBox.get(), &TAboutBox::confirmed, this, &TForm1::aboutConfirmed);
    }
    return *m_aboutBox;
}

FileDialog &TForm1::OpenDialog1()
{
    if (m_openDialog == nullptr) {
        m_openDialog = new FileDialog(this, QFileDialog::AcceptOpen, OpenFilter);
        m_openDialog->setProgramFolder(AppDir);
    }
    return *m_openDialog;
}

FileDialog &TForm1::SaveDialog()
{
    if (m_saveDialog == nullptr) {
        m_saveDialog = new FileDialog(this, QFileDialog::AcceptSave, SaveFilter);
        m_saveDialog->setProgramFolder(AppDir);
    }
    return *m_saveDialog;
}

void TForm1::FormCreate()
{
    windowMenu->appendEntry(AboutEntry, WindowCommand::AboutCommandId);
    lineBuffer = std::make_unique<LineBuffer>();
    // The analysis pane is made empty when first asked for.
    mmSave->setEnabled(false);
    mmOpen->setEnabled(false);
    paWork->hide();
    setAcceptDrops(true);
    // The dialogs, with their filters, are made when first used: most runs need at most one
    // of them, and building them is most of what starting would cost.
    m_decimalSeparator = regionalDecimalSeparator();
}

void TForm1::FormClose() { lineBuffer.reset(); }

void TForm1::closeEvent(QCloseEvent *event)
{
    // Notes typed into the pane end with the program only when the user says so.
    bool keep = false;
    runCommand(this, [&] { keep = keepEdits(); });
    if (!keep) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The About box may still be shown: closing the main window ends the program anyway.
    QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        m_decimalSeparator = regionalDecimalSeparator();
    if (event->type() == QEvent::WindowStateChange)
        m_frame.windowStateChanged();
    QMainWindow::changeEvent(event);
}

bool TForm1::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    windowMenu->windowSystemMessage(eventType, message);
    return QMainWindow::nativeEvent(eventType, message, result);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_frame.keepRestoredSize();
}

void TForm1::windowMenuCommand(unsigned value)
{
    if (value == WindowCommand::AboutCommandId)
        aboutBox().showBox();
    WindowMenu::defaultHandling(*this, value);
}

void TForm1::mmOpenClick()
{
    FileDialog &dialog = OpenDialog1();
    dialog.setWindowTitle(QStringLiteral("Данные по методике \"Образная память\""));
    dialog.setDirectory(m_openFolder.isEmpty() ? AppDir + QStringLiteral("Data") : m_openFolder);
    dialog.selectFile(QString());
    const QString fileName = dialog.run();
    if (fileName.isEmpty())
        return;
    openResultsFile(fileName);
}

void TForm1::openResultsFile(const QString &fileName)
{
    if (!keepEdits())
        return;
    BusyCursor busy;
    // Everything is read and converted before the window changes: a file that fails leaves
    // the examination on the screen as it was.
    auto lines = std::make_unique<LineBuffer>();
    lines->load(readResultsFile(nativePath(fileName)));
    const Examination examination = readExamination(*lines, m_decimalSeparator);
    lineBuffer = std::move(lines);
    showExamination(examination);
    // The user reads the text and types notes into it at once.
    QPlainTextEdit *pane = meAnalysis();
    pane->moveCursor(QTextCursor::Start);
    pane->setFocus(Qt::OtherFocusReason);
}

bool TForm1::keepEdits()
{
    if (m_analysis == nullptr || !m_analysis->document()->isModified())
        return true;
    switch (askSaveEdits(this, ProgramTitle)) {
    case UnsavedEditsAnswer::Save: {
        // The save shows its own failures; one that fails or is cancelled keeps the edits.
        bool saved = false;
        runCommand(this, [&] { saved = saveAnalysis(); });
        return saved;
    }
    case UnsavedEditsAnswer::Discard:
        return true;
    case UnsavedEditsAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::showExamination(const Examination &examination)
{
    SubjectCode = examination.subjectCode;
    SubjectName = examination.subjectName;

    const std::array<TLineSeries *, 4> targets = Chart5sec->series();
    static_assert(targets.size() == Examination::SeriesCount);
    for (TLineSeries *target : targets)
        target->ClearPoints();

    // One setPlainText is one batch update: the pane redraws once. Every line ends with a
    // line break, the last one included.
    QString text;
    for (const std::string &line : examination.pane)
        text += qt(line) + u'\n';
    meAnalysis()->setPlainText(text);
    // Edits count from here.
    meAnalysis()->document()->setModified(false);

    for (std::size_t s = 0; s < Examination::SeriesCount; ++s) {
        for (const ChartPoint &point : examination.series[s])
            targets[s]->AddPoint(point.x, point.y, point.label, point.color);
    }
    Chart5sec->setTitleText({examination.title[0], examination.title[1]});
    Chart5sec->setFootText({examination.foot});
    Chart5sec->setDecimalSeparator(m_decimalSeparator);

    mmSave->setEnabled(true);
    paWork->show();
}

void TForm1::Chart5secMouseMove(int x, int y)
{
    if (!Chart5sec->PlotRect().contains(x, y))
        return;
    // The pointer's position now, which the window system reports exactly on X11; where it
    // cannot (Wayland, the offscreen platform) the event's own position serves. So it does
    // under XWayland (on xcb, the screen that cannot be read), whose compositor may move the
    // window without telling it (weston does): the pointer's global position, mapped by the
    // window's stale place, would point elsewhere in the chart.
    QPoint at(x, y);
    if (pointerPositionIsKnown())
        at = Chart5sec->mapFromGlobal(QCursor::pos());
    const int index = Chart5sec->Series5sec().PointAt(at.x(), at.y());
    Chart5sec->setBottomAxisTitleCaption(index < 0 ? std::string(DefaultBottomAxisCaption)
                                                   : Chart5sec->Series5sec().label(index));
}

QString TForm1::proposedName(const char *suffix) const
{
    return QString::fromStdString(proposedResultName(AppDir.toStdString(), SubjectCode, suffix));
}

void TForm1::mmSaveAnalysisClick() { saveAnalysis(); }

bool TForm1::saveAnalysis()
{
    FileDialog &dialog = SaveDialog();
    dialog.setWindowTitle(QStringLiteral("Запись результатов анализа в txt.файл"));
    // The proposed name carries its folder; the starting folder stays as the last command
    // left it.
    dialog.proposeFile(proposedName(" TQ.txt"));
    const QString fileName = dialog.run();
    if (fileName.isEmpty())
        return false;
    // The file's code page has no room for some characters: the user decides whether they
    // may become "?".
    QTextDocument *document = meAnalysis()->document();
    const QString text = document->toRawText();
    const QStringList lost = analysisLostCharacters(text, LostCharactersNamed);
    if (!lost.isEmpty() && !askWriteWithLoss(this, dialog.windowTitle(), lost))
        return false;
    writeAnalysisFile(fileName, text);
    document->setModified(false);
    return true;
}

void TForm1::btSaveClick()
{
    FileDialog &dialog = SaveDialog();
    dialog.setConfirmOverwrite(true);
    dialog.setDirectory(AppDir + QStringLiteral("Results"));
    dialog.setWindowTitle(QStringLiteral("Запись времени ответов в gif-файл"));
    dialog.proposeFile(proposedName(" TQ.gif"));
    QString fileName = dialog.run();
    if (fileName.isEmpty())
        return;
    if (!fileName.endsWith(QStringLiteral(".gif"), Qt::CaseSensitive)) {
        fileName += QStringLiteral(".gif");
        // The dialog asked only about the name as chosen: ask again for the name written.
        if (QFileInfo::exists(fileName) && !askReplace(this, ProgramTitle, QFileInfo(fileName).fileName()))
            return;
    }

    // Every question has been asked; the copy waits until their boxes have left the screen.
    TGIFImage image;
    image.AssignPicture(std::make_shared<RgbPicture>(captureChart(*Chart5sec)));
    image.WriteGifFile(nativePath(fileName));
}

void TForm1::aboutConfirmed()
{
    mmOpen->setEnabled(true);
    if (m_startFile.isEmpty())
        return;
    // The file opens once the box's button has done its work and the box has gone.
    QTimer::singleShot(0, this, [this] {
        const QString file = std::exchange(m_startFile, QString());
        const QStringList left = std::exchange(m_startFilesLeft, QStringList());
        openFromOutside(file);
        if (!left.isEmpty()) {
            QStringList names;
            for (const QString &name : left)
                names << QDir::toNativeSeparators(name);
            showWarning(this, ProgramTitle,
                        QStringLiteral("Программа открывает один файл за раз. Не открыты:\n") + names.join(u'\n'));
        }
    });
}

void TForm1::openAtStart(const QStringList &files)
{
    if (files.isEmpty())
        return;
    m_startFile = QFileInfo(files.constFirst()).absoluteFilePath();
    m_startFilesLeft = files.mid(1);
    if (mmOpen->isEnabled()) {
        aboutConfirmed();
        return;
    }
    aboutBox().showBox();
}

void TForm1::openFromOutside(const QString &fileName)
{
    runCommand(this, [this, &fileName] {
        openResultsFile(fileName);
        m_openFolder = QFileInfo(fileName).absolutePath();
    });
}

QString TForm1::droppableFile(const QMimeData *data) const
{
    if (!mmOpen->isEnabled() || data == nullptr || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    return droppedFile(urls.constFirst());
}

QString TForm1::answerDrop(QDropEvent *event) const
{
    QString file = droppableFile(event->mimeData());
    if (file.isEmpty()) {
        event->ignore();
        return file;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return file;
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) { answerDrop(event); }

void TForm1::dragMoveEvent(QDragMoveEvent *event) { answerDrop(event); }

void TForm1::dropEvent(QDropEvent *event)
{
    const QString file = answerDrop(event);
    if (file.isEmpty())
        return;
    // The program that dragged waits until the drop is answered: the file opens, with any
    // message it brings, after that.
    QTimer::singleShot(0, this, [this, file] {
        activateWindow();
        openFromOutside(file);
    });
}
