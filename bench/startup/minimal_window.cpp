// The yardstick for the program's start-up: the least a Qt Widgets program does to put a
// maximised main window with a title on the screen.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window"));
    window.showMaximized();
    return QApplication::exec();
}
