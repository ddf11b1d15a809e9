// A second yardstick for the program's start-up: the minimal window with a menu bar of two
// items, as any program with menus has; its text needs the font system before the window
// can be laid out and shown.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window with a menu bar"));
    window.menuBar()->addAction(QStringLiteral("&Data"));
    window.menuBar()->addMenu(QStringLiteral("&Save"))->addAction(QStringLiteral("&Analysis"));
    window.showMaximized();
    return QApplication::exec();
}
