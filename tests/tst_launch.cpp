#include "launcher/mainwindow.h"

#include "debuglines.h"
#include "filesizelimit.h"
#include "filestate.h"
#include "i18n/setlanguage.h"
#include "modalboxes.h"
#include "modechange.h"
#include "processes.h"
#include "testhome.h"
#include "testmain.h"
#include "widgets/mypushbutton.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <memory>

// A click on a model button, from the deployment to the started model application or the box,
// with the real stand-in model applications and fakes of ps.
class tst_Launch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstClickDeploysAndStarts();
    void secondClickFindsItRunning();
    void staleFile_data();
    void staleFile();
    void runningCheck_data();
    void runningCheck();
    void twoClicksWithin300ms();
    void launchStepRuns300msAfterTheClick();
    void failedStart_data();
    void failedStart();
    void hangingListerIsEnded();
    void timeoutHidesTheNoticeWhileABoxIsOpen_data();
    void timeoutHidesTheNoticeWhileABoxIsOpen();

private:
    void makeWindow();
    void click(const QString &model);
    QLabel *notice() const;
    QTimer *waitTimer() const;
    QString target(const QString &model) const;
    void expectStarted(const QString &model, qint64 *pid);

    std::unique_ptr<TestHome> home;
    std::unique_ptr<MainWindow> window;
};

void tst_Launch::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
    home->installScopedPs();
}

void tst_Launch::cleanup()
{
    window.reset();
    SetLanguage::instance()->setLanguage(2);
    home.reset();
}

void tst_Launch::makeWindow()
{
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_Launch::click(const QString &model)
{
    const QList<myPushButton *> buttons
        = window->findChildren<myPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (myPushButton *button : buttons) {
        if (button->buttonData.toString() == model) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button for " + model));
}

QLabel *tst_Launch::notice() const
{
    return window->findChild<QLabel *>(QStringLiteral("label_waiting"));
}

QTimer *tst_Launch::waitTimer() const
{
    return window->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

QString tst_Launch::target(const QString &model) const
{
    return home->deploymentFolder() + model + QStringLiteral(".exe");
}

// Started from the deployed file, with its own path as the only argument, in the launcher's
// current folder.
void tst_Launch::expectStarted(const QString &model, qint64 *pid)
{
    *pid = 0;
    const QString path = target(model);
    QTRY_COMPARE_WITH_TIMEOUT(processesRunning(path).size(), 1, 10000);
    *pid = processesRunning(path).first();
    const ProcessInfo info = processInfo(*pid);
    QCOMPARE(info.command, model + QStringLiteral(".exe"));
    QCOMPARE(info.arguments, QStringList({path, path}));
    QCOMPARE(info.workingDirectory, QFileInfo(QDir::currentPath()).canonicalFilePath());
    QCOMPARE(info.workingDirectory, QFileInfo(home->workDir()).canonicalFilePath());
}

void tst_Launch::firstClickDeploysAndStarts()
{
    makeWindow();
    ModalBoxes boxes;
    DebugLines debug;
    QVERIFY(!QFileInfo::exists(home->documents()));

    click("RK40");
    // The deployment is done, and the notice shown, before the slot returns.
    QVERIFY(!notice()->isHidden());
    QCOMPARE(debug.lines(), QStringList{"新建目录是否成功 true"});
    QCOMPARE(contentOf(target("RK40")), contentOf(":/exe/RK40.exe"));
    QCOMPARE(modeOf(target("RK40")), QStringLiteral("555"));
    QVERIFY(processesRunning(target("RK40")).isEmpty());

    QTRY_VERIFY(notice()->isHidden());
    qint64 pid = 0;
    expectStarted("RK40", &pid);
    QVERIFY(boxes.seen().isEmpty());
    QCOMPARE(QDir(home->deploymentFolder()).entryList(QDir::Files), QStringList{"RK40.exe"});

    // The step started the window's timer; its first timeout stops it.
    QTimer *timer = waitTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 10000);
    QVERIFY(notice()->isHidden());

    endProcess(pid);
    QVERIFY(processEnded(pid));
}

// The running stand-in is found; nothing is rewritten and no second one starts.
void tst_Launch::secondClickFindsItRunning()
{
    makeWindow();
    ModalBoxes boxes;
    click("RK40");
    QTRY_VERIFY(notice()->isHidden());
    qint64 pid = 0;
    expectStarted("RK40", &pid);
    const FileState deployed = stateOf(target("RK40"));

    DebugLines debug;
    click("RK40");
    QVERIFY(!notice()->isHidden());
    QTRY_COMPARE(boxes.seen().size(), 1);
    QTRY_VERIFY(notice()->isHidden());
    QCOMPARE(boxes.seen().first().title, QStringLiteral("提示"));
    QCOMPARE(boxes.seen().first().text, QStringLiteral("RK40 已经运行！请关闭后再运行"));
    QCOMPARE(processesRunning(target("RK40")), QList<qint64>{pid});
    QVERIFY(stateOf(target("RK40")) == deployed);
    QVERIFY(debug.lines().isEmpty());

    endProcess(pid);
}

void tst_Launch::staleFile_data()
{
    QTest::addColumn<QString>("stale"); // what stands at RK70's target: a held executable or text
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("started"); // the held executable whose bytes are started

    QTest::newRow("replaced before the start") << "an older RK70" << false << ":/exe/RK70.exe";
    // Only an ordinary account is kept from removing it.
    QTest::newRow("in a read-only folder, started as it is")
        << ":/exe/RK40.exe" << true << ":/exe/RK40.exe";
}

// A stale file is replaced; one that cannot be removed stays, and the start runs it.
void tst_Launch::staleFile()
{
    QFETCH(QString, stale);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, started);

    if (readOnlyFolder && modesAreIgnored())
        QSKIP("root may remove a file from a read-only folder");
    QVERIFY(QDir().mkpath(home->deploymentFolder()));
    const QByteArray staleBytes = stale.startsWith(':') ? contentOf(stale) : stale.toUtf8();
    QVERIFY(writeFile(target("RK70"), staleBytes, readOnlyFolder ? 0555 : 0444));
    std::unique_ptr<ModeChange> readOnly;
    if (readOnlyFolder) {
        readOnly = std::make_unique<ModeChange>(home->deploymentFolder(), 0555);
        QVERIFY(readOnly->isValid());
    }
    makeWindow();
    ModalBoxes boxes;
    DebugLines debug;

    click("RK70");
    QTRY_VERIFY(notice()->isHidden());
    qint64 pid = 0;
    expectStarted("RK70", &pid);
    QCOMPARE(contentOf(target("RK70")), contentOf(started));
    QVERIFY(boxes.seen().isEmpty());
    QVERIFY(debug.lines().isEmpty());
    endProcess(pid);
}

void tst_Launch::runningCheck_data()
{
    QTest::addColumn<QByteArray>("lister"); // a null one: no ps on PATH at all
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("title"); // empty: the picked model is started
    QTest::addColumn<QString>("text");

    const QString running = QStringLiteral(" 已经运行！请关闭后再运行");
    QTest::newRow("nothing runs") << QByteArray("printf 'init\\nbash\\n'") << 2 << "RK40"
                                  << ""
                                  << "";
    QTest::newRow("RK40 and RK70 run, RK50 picked")
        << QByteArray("printf 'RK70.exe\\nRK40.exe\\n'") << 2 << "RK50"
        << "提示"
        << "RK40" + running;
    QTest::newRow("RK70 runs, RK40 picked") << QByteArray("echo RK70.exe") << 2 << "RK40"
                                            << "提示"
                                            << "RK70" + running;
    QTest::newRow("a longer name holds RK50") << QByteArray("echo xRK50tool") << 2 << "RK70"
                                              << "提示"
                                              << "RK50" + running;
    QTest::newRow("letter case differs")
        << QByteArray("printf 'rk40.exe\\nRk70.exe\\n'") << 2 << "RK40"
        << ""
        << "";
    QTest::newRow("no ps") << QByteArray() << 2 << "RK50"
                           << ""
                           << "";
    QTest::newRow("English, RK40 runs") << QByteArray("echo RK40.exe") << 1 << "RK70"
                                        << "prompt"
                                        << "RK40 Running! Please close before running again";
}

void tst_Launch::runningCheck()
{
    QFETCH(QByteArray, lister);
    QFETCH(int, language);
    QFETCH(QString, picked);
    QFETCH(QString, title);
    QFETCH(QString, text);

    if (lister.isNull()) {
        home->removePs();
        qputenv("PATH", QFile::encodeName(home->binDir()));
    } else {
        home->installPs(lister);
    }
    SetLanguage::instance()->setLanguage(language);
    makeWindow();
    ModalBoxes boxes;

    click(picked);
    QTRY_VERIFY(notice()->isHidden());
    if (title.isEmpty()) {
        qint64 pid = 0;
        expectStarted(picked, &pid);
        QVERIFY(boxes.seen().isEmpty());
        endProcess(pid);
    } else {
        QTRY_COMPARE(boxes.seen().size(), 1);
        QCOMPARE(boxes.seen().first().title, title);
        QCOMPARE(boxes.seen().first().text, text);
        QCOMPARE(boxes.openCount(), 0);
        QVERIFY(processesRunning(target(picked)).isEmpty());
        QCOMPARE(contentOf(target(picked)), contentOf(":/exe/" + picked + ".exe"));
    }
}

// Both steps act on the second model: the first starts it, the second then finds it running.
void tst_Launch::twoClicksWithin300ms()
{
    makeWindow();
    ModalBoxes boxes;

    click("RK40");
    click("RK50");
    QVERIFY(QFileInfo::exists(target("RK40")));
    QVERIFY(QFileInfo::exists(target("RK50")));

    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 10000);
    QTRY_VERIFY(notice()->isHidden());
    QCOMPARE(boxes.seen().first().title, QStringLiteral("提示"));
    QCOMPARE(boxes.seen().first().text, QStringLiteral("RK50 已经运行！请关闭后再运行"));
    qint64 pid = 0;
    expectStarted("RK50", &pid);
    QVERIFY(processesRunning(target("RK40")).isEmpty());
    QCOMPARE(contentOf(target("RK40")), contentOf(":/exe/RK40.exe"));
    endProcess(pid);
}

// From the click to the lister's start: the 300 ms of the timer, with room for a loaded machine.
void tst_Launch::launchStepRuns300msAfterTheClick()
{
    const QString started = home->path() + "/lister.started";
    home->installPs("date +%s%N > '" + QFile::encodeName(started) + "'; echo RK70.exe");
    makeWindow();
    ModalBoxes boxes;

    click("RK40");
    // Taken once the slot has returned, so that the deployment's own time does not pad the delay.
    const qint64 clicked = QDateTime::currentMSecsSinceEpoch();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 10000);
    // The step is scheduled at the slot's end and starts the lister, so no less than 300 ms; a
    // loaded machine gets half a second to start the fake lister, and a 1000 ms delay fails.
    const qint64 delay = contentOf(started).trimmed().toLongLong() / 1000000 - clicked;
    QVERIFY2(delay >= 295 && delay < 800, qPrintable(QString::number(delay)));
}

void tst_Launch::failedStart_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("debugLines");

    const QStringList notCreated = {"新建目录是否成功 false"};
    QTest::newRow("folder cannot be created") << "documents" << 2 << "错误"
                                              << "RK50 运行失败" << notCreated;
    QTest::newRow("folder cannot be created, English") << "documents" << 1 << "Error"
                                                       << "RK50 Run failed" << notCreated;
    QTest::newRow("plain file where the folder should be") << "folder" << 2 << "错误"
                                                           << "RK50 运行失败" << QStringList();
    QTest::newRow("stale entry cannot be removed") << "target" << 2 << "错误"
                                                   << "RK50 运行失败" << QStringList();
    QTest::newRow("stale entry cannot be removed, English") << "target" << 1 << "Error"
                                                            << "RK50 Run failed" << QStringList();
    QTest::newRow("copy cut short by a full disk")
        << "full disk" << 2 << "错误"
        << "RK50 运行失败" << QStringList{"新建目录是否成功 true"};
}

// Root ignores permissions, so the obstacles are entries of the wrong kind (a plain file where
// Documents or the folder should be, a folder at the target path) or a file-size limit that cuts
// the copy short.
void tst_Launch::failedStart()
{
    QFETCH(QString, obstacle);
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, debugLines);

    QString plainFile;
    if (obstacle == "documents") {
        plainFile = home->documents();
    } else if (obstacle == "folder") {
        QVERIFY(QDir().mkpath(home->documents()));
        plainFile = home->documents() + "/KORVALIS_APP";
    } else if (obstacle == "target") {
        QVERIFY(QDir().mkpath(target("RK50")));
        QVERIFY(writeFile(target("RK50") + "/inside", "kept", 0644));
    }
    if (!plainFile.isEmpty())
        QVERIFY(writeFile(plainFile, "in the way", 0644));
    const FileState before = stateOf(plainFile.isEmpty() ? target("RK50") : plainFile);

    SetLanguage::instance()->setLanguage(language);
    makeWindow();
    ModalBoxes boxes;
    DebugLines debug;

    {
        // Far below the size of the held executable, and only while the click deploys it.
        std::unique_ptr<FileSizeLimit> limit;
        if (obstacle == "full disk") {
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->isValid());
        }
        click("RK50");
    }
    QCOMPARE(debug.lines(), debugLines);
    QTRY_COMPARE(boxes.seen().size(), 1);
    QTRY_VERIFY(notice()->isHidden());
    QCOMPARE(boxes.seen().first().title, title);
    QCOMPARE(boxes.seen().first().text, text);
    QCOMPARE(boxes.openCount(), 0);

    const FileState after = stateOf(plainFile.isEmpty() ? target("RK50") : plainFile);
    QCOMPARE(after.inode, before.inode);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.modified.tv_sec, before.modified.tv_sec);
    QCOMPARE(after.modified.tv_nsec, before.modified.tv_nsec);
    const QStringList deployed
        = QDir(home->deploymentFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (obstacle == "target") {
        QCOMPARE(contentOf(target("RK50") + "/inside"), QByteArray("kept"));
        QCOMPARE(deployed, QStringList{"RK50.exe"});
    } else if (obstacle == "full disk") {
        // Nothing at the target. Whether the copy's temporary file would be left beside it cannot
        // be seen here: on Linux it has no name until it is linked at the target (O_TMPFILE).
        QCOMPARE(deployed, QStringList());
    } else {
        QCOMPARE(contentOf(plainFile), QByteArray("in the way"));
    }
}

// A lister that prints a model name and then hangs: after its 5000 ms that name counts, the
// lister is ended, and nothing starts.
void tst_Launch::hangingListerIsEnded()
{
    const QString pidFile = home->path() + "/lister.pid";
    home->installPs("echo $$ > '" + QFile::encodeName(pidFile)
                    + "'\necho RK70.exe\nexec sleep 120");
    makeWindow();
    ModalBoxes boxes;

    click("RK40");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 20000);
    QCOMPARE(boxes.seen().first().text, QStringLiteral("RK70 已经运行！请关闭后再运行"));
    QTRY_VERIFY(notice()->isHidden());

    const qint64 pid = contentOf(pidFile).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), "the lister still runs");
    QVERIFY(processesRunning(target("RK40")).isEmpty());
}

void tst_Launch::timeoutHidesTheNoticeWhileABoxIsOpen_data()
{
    QTest::addColumn<QByteArray>("lister");
    QTest::addColumn<int>("giveUpMs"); // the box is closed by force after this
    // The notice must still show when the box opens; with an overdue timer it may already be gone.
    QTest::addColumn<bool>("shownAtOpen");

    QTest::newRow("quick lister: 3000 ms after the step began")
        << QByteArray("echo RK40.exe") << 10000 << true;
    // The timer, started before the check, is overdue when the box opens.
    QTest::newRow("lister slower than 3000 ms: as soon as the box opens")
        << QByteArray("sleep 3.5; echo RK40.exe") << 2000 << false;
}

// The box's own event loop runs the window's 3000 ms timeout, which hides the notice; the box is
// closed only once the notice has gone.
void tst_Launch::timeoutHidesTheNoticeWhileABoxIsOpen()
{
    QFETCH(QByteArray, lister);
    QFETCH(int, giveUpMs);
    QFETCH(bool, shownAtOpen);

    home->installPs(lister);
    makeWindow();
    ModalBoxes boxes([this] { return notice()->isHidden(); }, giveUpMs);

    click("RK50");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen().size(), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.openCount(), 0, 15000);
    if (shownAtOpen)
        QVERIFY(!boxes.seen().first().closeWhenHeldAtOpen);
    QCOMPARE(boxes.forcedCount(), 0);
    QVERIFY(notice()->isHidden());
    QVERIFY(!waitTimer()->isActive());
}

KORVALIS_TEST_MAIN(tst_Launch)
#include "tst_launch.moc"
