// Built together with the launcher's own program entry: reports from inside its start-up, once its
// event loop runs, what the entry had settled before and while it built the window, then ends the
// loop. One "name: value" line per finding on standard output, in UTF-8.
#include "launcher/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

bool highDpiScalingAtConstruction = false;

void writeLine(const char *name, const QString &value)
{
    std::printf("%s: %s\n", name, value.toUtf8().constData());
}

void report()
{
    writeLine("highDpiScaling",
              highDpiScalingAtConstruction ? QStringLiteral("on") : QStringLiteral("off"));
    MainWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<MainWindow *>(widget))
            window = found;
    }
    if (window) {
        if (auto *notice = window->findChild<QLabel *>(QStringLiteral("label_waiting")))
            writeLine("notice", notice->text());
    }
    std::fflush(stdout);
    QCoreApplication::exit(window ? 0 : 1);
}

// Runs inside the application object's constructor: the attribute holds what was set before it.
void probe()
{
    highDpiScalingAtConstruction = QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling);
    QTimer::singleShot(0, QCoreApplication::instance(), &report);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(probe)
