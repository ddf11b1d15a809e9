#include "KLan.h"

#include "About.h"
#include "AnalysisText.h"
#include "AccessKeys.h"
#include "BusyCursor.h"
#include "CommandHandler.h"
#include "FileDialogs.h"
#include "MenuBarStyle.h"
#include "NumberConversion.h"
#include "Pictures.h"
#include "ResultNames.h"
#include "ResultsFile.h"
#include "ScreenCapture.h"
#include "TChart.h"
#include "UserError.h"
#include "WindowMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>

namespace {
const QString MainCaption = QStringLiteral("VORKA.TQ - Диагностика кратковременной образной памяти");
constexpr int ClientWidth = 1024;
constexpr int ClientHeight = 730;

QString qt(const std::string &utf8) { return QString::fromStdString(utf8); }
} // namespace

char regionalDecimalSeparator()
{
    const QString symbol = QLocale::system().decimalPoint();
    return decimalSeparatorFor(std::u16string_view(reinterpret_cast<const char16_t *>(symbol.utf16()),
                                                   static_cast<std::size_t>(symbol.size())));
}

QString TForm1::programFolder() { return QCoreApplication::applicationDirPath() + QDir::separator(); }

TForm1::TForm1(const QString &appDir) : AppDir(appDir)
{
    setWindowTitle(MainCaption);
    setWindowIcon(QIcon(Pictures::programIcon()));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    buildMenu();
    buildWorkArea();
    FormCreate();
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

TForm1::~TForm1() = default;

void TForm1::buildMenu()
{
    windowMenu = new WindowMenu(*this);
    menuBar()->setCornerWidget(windowMenu->button(), Qt::TopLeftCorner);
    connect(windowMenu, &WindowMenu::command, this, &TForm1::windowMenuCommand);
    auto *altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, windowMenu, &WindowMenu::open);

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

    connect(mmOpen, &QAction::triggered, this, [this] { runCommand(this, [this] { mmOpenClick(); }); });
    connect(mmSaveAnalysis, &QAction::triggered, this, [this] { runCommand(this, [this] { mmSaveAnalysisClick(); }); });
    connect(mmSaveChart5sec, &QAction::triggered, this, [this] { runCommand(this, [this] { btSaveClick(); }); });
}

void TForm1::buildWorkArea()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    Bevel1 = new QFrame(client);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 1032, 2);

    // The work area fills the client area; what it holds keeps its fixed place and size.
    paWork = new QWidget(client);
    auto *fill = new QGridLayout(client);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(paWork, 0, 0);

    Chart5sec = new TChart(paWork);
    Chart5sec->setGeometry(1, 1, 1023, 369);
    connect(Chart5sec, &TChart::mouseMoved, this, &TForm1::Chart5secMouseMove);

    meAnalysis = new QPlainTextEdit(paWork);
    meAnalysis->setGeometry(1, 370, 1023, 360);
    QFont paneFont(QStringLiteral("Courier New"));
    paneFont.setPixelSize(16);
    paneFont.setStyleHint(QFont::Monospace);
    meAnalysis->setFont(paneFont);
    meAnalysis->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    meAnalysis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meAnalysis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted, so that the reading reports it.
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
}

void TForm1::FormCreate()
{
    windowMenu->appendEntry(QStringLiteral("О программе"), WindowCommand::AboutCommandId);
    lineBuffer = std::make_unique<LineBuffer>();
    meAnalysis->clear();
    mmSave->setEnabled(false);
    mmOpen->setEnabled(false);
    paWork->hide();
    setFileFilter(*SaveDialog, SaveFilter);
    setFileFilter(*OpenDialog1, OpenFilter);
    m_decimalSeparator = regionalDecimalSeparator();
}

void TForm1::FormClose() { lineBuffer.reset(); }

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
    // The About box may still be shown: closing the main window ends the program anyway.
    QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        m_decimalSeparator = regionalDecimalSeparator();
    QMainWindow::changeEvent(event);
}

void TForm1::windowMenuCommand(unsigned value)
{
    if (value == WindowCommand::AboutCommandId && m_aboutBox != nullptr)
        m_aboutBox->showBox();
    WindowMenu::defaultHandling(*this, value);
}

void TForm1::mmOpenClick()
{
    OpenDialog1->setWindowTitle(QStringLiteral("Данные по методике \"Образная память\""));
    OpenDialog1->setDirectory(AppDir + QStringLiteral("Data"));
    OpenDialog1->selectFile(QString());
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    const QString fileName = OpenDialog1->selectedFiles().constFirst();

    BusyCursor busy;
    // Everything is read and converted before the window changes: a file that fails leaves
    // the examination on the screen as it was.
    auto lines = std::make_unique<LineBuffer>();
    lines->load(readResultsFile(QFile::encodeName(fileName).toStdString()));
    const Examination examination = readExamination(*lines, m_decimalSeparator);
    lineBuffer = std::move(lines);
    showExamination(examination);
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
    meAnalysis->setPlainText(text);

    for (std::size_t s = 0; s < Examination::SeriesCount; ++s) {
        for (const ChartPoint &point : examination.series[s])
            targets[s]->AddPoint(point.x, point.y, point.label, point.colour);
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
    // cannot (Wayland, the offscreen platform) the event's own position serves.
    QPoint at(x, y);
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb" || platform == u"windows")
        at = Chart5sec->mapFromGlobal(QCursor::pos());
    const int index = Chart5sec->Series5sec().PointAt(at.x(), at.y());
    Chart5sec->setBottomAxisTitleCaption(index < 0 ? std::string(DefaultBottomAxisCaption)
                                                   : Chart5sec->Series5sec().Label(index));
}

QString TForm1::proposedName(const char *suffix) const
{
    return QString::fromStdString(proposedResultName(AppDir.toStdString(), SubjectCode, suffix));
}

// Runs the save dialog; the confirmed name exactly as the dialog returns it, or an empty
// string when the user cancelled.
QString TForm1::runSaveDialog()
{
    if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return QString();
    return SaveDialog->selectedFiles().constFirst();
}

void TForm1::mmSaveAnalysisClick()
{
    SaveDialog->setWindowTitle(QStringLiteral("Запись результатов анализа в txt.файл"));
    // The proposed name carries its folder; the starting folder stays as the last command
    // left it.
    SaveDialog->selectFile(proposedName(" TQ.txt"));
    const QString fileName = runSaveDialog();
    if (fileName.isEmpty())
        return;
    writeAnalysisFile(fileName, meAnalysis->document()->toRawText());
}

void TForm1::btSaveClick()
{
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    SaveDialog->setDirectory(AppDir + QStringLiteral("Results"));
    SaveDialog->setWindowTitle(QStringLiteral("Запись времени ответов в gif-файл"));
    SaveDialog->selectFile(proposedName(" TQ.gif"));
    QString fileName = runSaveDialog();
    if (fileName.isEmpty())
        return;

    // Let the window repaint where the dialog was, so that the screen shows the whole chart.
    QGuiApplication::sync();
    QCoreApplication::processEvents();

    if (!fileName.endsWith(QStringLiteral(".gif"), Qt::CaseSensitive)) {
        fileName += QStringLiteral(".gif");
        // The dialog asked only about the name as chosen: ask again for the name written.
        if (QFileInfo::exists(fileName) &&
            QMessageBox::question(this, ProgramTitle,
                                  QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(fileName)) !=
                QMessageBox::Yes)
            return;
    }

    auto picture = std::make_shared<RgbPicture>();
    const QRect area(Chart5sec->mapToGlobal(QPoint(0, 0)), Chart5sec->size());
    if (!CaptureScreenRect(area, *picture)) {
        // No screen to read (Wayland, offscreen): the chart as it draws itself.
        *picture = rgbPictureFromImage(Chart5sec->picture());
    }
    TGIFImage image;
    image.AssignPicture(picture);
    image.WriteGifFile(QFile::encodeName(fileName).toStdString());
}
