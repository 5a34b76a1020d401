// The start-up reference: an empty main window of the launcher's size, started the same way.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setFixedSize(954, 586);
    window.show();
    return app.exec();
}
