// Measures what a click and a start-up of the launcher cost against the least work that the same
// job needs; see README.md beside this file.
#include "bench/clickwork.h"
#include "bench/launchstep.h"
#include "bench/report.h"
#include "bench/startup.h"
#include "launcher/deployment.h"
#include "launcher/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

#ifndef KORVALIS_LAUNCHER
#define KORVALIS_LAUNCHER ""
#endif
#ifndef KORVALIS_BARE_WINDOW
#define KORVALIS_BARE_WINDOW ""
#endif

namespace {

// The launcher's debug line on creating its folder, and the offscreen platform's note that it
// cannot fix a window's size, would only clutter the figures.
void dropDebugOutput(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && !message.contains(QLatin1String("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Lets the event loop run, so that single-shot timers pending from earlier clicks or from the
// buttons' construction fire before anything is timed. The copies of the click work leave much
// to be written back; that is done first, so that it slows neither side of what follows.
void settle(int ms)
{
    sync();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

const char *option(int argc, char *argv[], const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *count = option(argc, argv, "--repetitions");
    const int repetitions = count ? std::max(1, std::atoi(count)) : 15;
    // --only click|launch|startup runs one part, for profiling it.
    const char *only = option(argc, argv, "--only");
    const auto wanted = [only](const char *part) {
        return !only || std::strcmp(only, part) == 0;
    };
    // The launcher starts its model applications detached; as subreaper the benchmark can still
    // end and reap them by their ids.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "korvalis_bench: no temporary folder\n");
        return 1;
    }
    const QString home = scratch.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    QDir().mkpath(scratch.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(scratch.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (scratch.path() + QStringLiteral("/runtime")).toLocal8Bit());
    qunsetenv("XDG_DOCUMENTS_DIR");
    // Also inherited by the model applications that the launch step starts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropDebugOutput);

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication app(argc, argv);

    if (!deploymentFolder().startsWith(home + QLatin1Char('/'))) {
        std::fprintf(stderr, "korvalis_bench: the documents folder is not the temporary one\n");
        return 1;
    }
    Bench::printNote("Korvalis benchmark: medians of " + std::to_string(repetitions)
                     + " runs per figure but the start-up time (see its note), Qt " + qVersion());

    bool ran = true;
    if (wanted("click")) {
        MainWindow window;
        window.show();
        settle(400);
        ran = Bench::measureClickWork(window, scratch.path(), repetitions);
    }
    if (ran && wanted("launch")) {
        settle(400);
        MainWindow window;
        window.show();
        settle(400);
        ran = Bench::measureLaunchStep(window, repetitions);
    }
    if (ran && wanted("startup")) {
        settle(400);
        ran = Bench::measureStartup({KORVALIS_LAUNCHER, KORVALIS_BARE_WINDOW, KORVALIS_DECODE_PROBE,
                                     home.toStdString(), repetitions});
    }
    if (ran && Bench::anyTargetMissed())
        Bench::printNote("some figures missed their targets (see README.md)");
    return ran ? 0 : 1;
}
