#include "bench/launchstep.h"

#include "bench/modelbuttons.h"
#include "bench/process.h"
#include "bench/report.h"
#include "launcher/deployment.h"
#include "launcher/mainwindow.h"
#include "launcher/runningcheck.h"
#include "platform/platform.h"
#include "widgets/mypushbutton.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace Bench {

namespace {

const QStringList models = {QStringLiteral("RK40"), QStringLiteral("RK50"), QStringLiteral("RK70")};

// What the running check amounts to without the toolkit: the same lister with the same
// arguments, its whole output read, each model name searched for.
bool referenceRunningCheck(const Platform::Command &lister)
{
    Strings argv = {lister.program.toStdString()};
    for (const QString &argument : lister.arguments)
        argv.push_back(argument.toStdString());
    std::string output;
    run(argv, &output);
    for (const QString &model : models) {
        if (output.find(model.toStdString()) != std::string::npos)
            return true;
    }
    return false;
}

// Watches /proc from its own thread for a new process started as "<target> <target>", the
// way the launcher starts a model application, and notes when it appeared.
class StartWatcher
{
public:
    explicit StartWatcher(const std::string &target)
    {
        for (pid_t pid : processIds())
            before.insert(pid);
        std::string wanted = target;
        wanted += '\0';
        wanted += target;
        wanted += '\0';
        thread = std::thread([this, wanted] {
            const double deadline = nowMs() + 10000;
            while (!stop && nowMs() < deadline) {
                for (pid_t pid : processIds()) {
                    if (before.count(pid) || commandLine(pid) != wanted)
                        continue;
                    appearedMs = nowMs();
                    started = pid;
                    return;
                }
            }
        });
    }
    ~StartWatcher() { finish(); }

    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<pid_t> started{0};
    std::atomic<double> appearedMs{0};

private:
    std::set<pid_t> before;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// The toolkit keeps a pending single-shot timer as a child of the event dispatcher.
QSet<QObject *> pendingSingleShots()
{
    QSet<QObject *> result;
    for (QObject *child : QAbstractEventDispatcher::instance()->children()) {
        if (std::strcmp(child->metaObject()->className(), "QSingleShotTimer") == 0)
            result.insert(child);
    }
    return result;
}

// Notes when the launch step begins: the single-shot timer that the click left behind fires.
class LaunchStepSpotter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && startMs == 0 && timers.contains(watched))
            startMs = nowMs();
        return false;
    }
    QSet<QObject *> timers;
    double startMs = 0;
};

struct Launch
{
    double ms = -1;
    bool blocked = false; // the step showed a box instead of starting
    QString box;
};

Launch launchOnce(myPushButton *button, const QString &target)
{
    Launch result;
    StartWatcher watcher(target.toStdString());
    LaunchStepSpotter spotter;
    const QSet<QObject *> before = pendingSingleShots();
    button->click();
    spotter.timers = pendingSingleShots() - before;
    qApp->installEventFilter(&spotter);

    QEventLoop loop;
    QTimer check;
    const double deadline = nowMs() + 10000;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            result.blocked = true;
            if (auto *message = qobject_cast<QMessageBox *>(box))
                result.box = message->text();
            box->close();
        }
        if (watcher.started || result.blocked || nowMs() > deadline)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    qApp->removeEventFilter(&spotter);
    watcher.finish();
    if (watcher.started && spotter.startMs > 0)
        result.ms = watcher.appearedMs - spotter.startMs;
    endProcess(watcher.started);
    return result;
}

double referenceLaunchOnce(const Platform::Command &lister, const QString &target)
{
    const std::string path = target.toStdString();
    StartWatcher watcher(path);
    const double start = nowMs();
    if (referenceRunningCheck(lister))
        return -1;
    const pid_t pid = spawn({path, path});
    while (!watcher.started && nowMs() - start < 10000)
        std::this_thread::yield();
    watcher.finish();
    endProcess(pid);
    return watcher.started ? watcher.appearedMs - start : -1;
}

} // namespace

bool measureLaunchStep(MainWindow &window, int repetitions)
{
    const Platform::Command lister = Platform::processLister();
    if (lister.program.isEmpty()) {
        printNote("launch step: the system has no process lister");
        return false;
    }

    std::vector<double> launcherCheck, referenceCheck;
    for (int i = 0; i <= repetitions; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool launcherTurn = (i + k) % 2 == 0;
            const double start = nowMs();
            if (launcherTurn)
                runningModel(models);
            else
                referenceRunningCheck(lister);
            if (i > 0)
                (launcherTurn ? launcherCheck : referenceCheck).push_back(nowMs() - start);
        }
    }
    printFigure("running check (" + lister.program.toStdString() + ")", median(launcherCheck),
                median(referenceCheck), "ms");

    myPushButton *button = nullptr;
    for (myPushButton *b : modelButtons(window)) {
        if (b->buttonData.toString() == models.first())
            button = b;
    }
    if (!button) {
        printNote("launch step: no RK40 button");
        return false;
    }
    const QString target = deployedPath(deploymentFolder(), models.first());
    // The first click deploys afresh, so that what is started is the launcher's own copy.
    QFile::remove(target);

    // The started model applications inherit this; their platform's warnings would only clutter
    // the figures.
    const QByteArray rules = qgetenv("QT_LOGGING_RULES");
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    std::vector<double> launcherStart, referenceStart;
    int dropped = 0;
    QString lastBox;
    const double deadline = nowMs() + 90000;
    // Other programs on this machine may run a model application now and then; a round counts
    // only when neither side met one.
    for (int i = 0; i <= repetitions && dropped < 20 && nowMs() < deadline;) {
        while (referenceRunningCheck(lister) && nowMs() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        double ms[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            const bool launcherTurn = (i + k) % 2 == 0;
            if (launcherTurn) {
                const Launch launch = launchOnce(button, target);
                if (launch.blocked)
                    lastBox = launch.box;
                ms[0] = launch.ms;
            } else {
                ms[1] = referenceLaunchOnce(lister, target);
            }
        }
        if (ms[0] < 0 || ms[1] < 0) {
            ++dropped;
            continue;
        }
        if (i > 0) {
            launcherStart.push_back(ms[0]);
            referenceStart.push_back(ms[1]);
        }
        ++i;
    }
    if (rules.isNull())
        qunsetenv("QT_LOGGING_RULES");
    else
        qputenv("QT_LOGGING_RULES", rules);
    if (dropped) {
        printNote("launch step: " + std::to_string(dropped)
                  + " rounds dropped while a model application ran on this machine"
                  + (lastBox.isEmpty() ? std::string()
                                       : "; the launcher said \"" + lastBox.toStdString() + "\""));
    }
    if (launcherStart.empty()) {
        printNote("launch step: not measured");
        return true;
    }
    printFigure("launch step to started process", median(launcherStart), median(referenceStart),
                "ms");
    return true;
}

} // namespace Bench
