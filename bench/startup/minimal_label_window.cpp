// The yardstick that the program's start-up is held to: the least a Qt Widgets program does
// to put a maximised main window on the screen with some text in it. The text makes the
// toolkit load its fonts before the window is laid out, as the program's menu bar does.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("minimal window with a label"));
    window.setCentralWidget(new QLabel(QStringLiteral("Номер ответа")));
    window.showMaximized();
    return QApplication::exec();
}
