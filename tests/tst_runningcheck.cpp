#include "launcher/runningcheck.h"

#include "debuglines.h"
#include "processes.h"
#include "testhome.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

const QStringList models = {"RK40", "RK50", "RK70"};

} // namespace

class tst_RunningCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void search_data();
    void search();

    void listerOutput_data();
    void listerOutput();
    void listerGetsItsArguments();
    void listerInTheCurrentFolderIsNotRun();
    void hangingListerIsEndedAfterItsTime();
    void realListerSeesARunningProgram();

private:
    std::unique_ptr<TestHome> home;
};

void tst_RunningCheck::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
}

void tst_RunningCheck::cleanup()
{
    home.reset();
}

void tst_RunningCheck::search_data()
{
    QTest::addColumn<QString>("processList");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty list") << ""
                                << "";
    QTest::newRow("no model") << "systemd\nbash\nXvfb\n"
                              << "";
    QTest::newRow("one model") << "bash\nRK50.exe\n"
                               << "RK50";
    QTest::newRow("list order, not text order") << "RK70.exe\nbash\nRK40.exe\n"
                                                << "RK40";
    QTest::newRow("RK50 before RK70") << "RK70.exe\nRK50.exe\n"
                                      << "RK50";
    QTest::newRow("inside a longer name") << "myRK70tool\n"
                                          << "RK70";
    QTest::newRow("bare name without .exe") << "RK40"
                                            << "RK40";
    QTest::newRow("anywhere in a line") << "RK50.exe  1234 Console  1  20,000 K\n"
                                        << "RK50";
    QTest::newRow("letter case differs") << "rk40.exe\nRk50.EXE\nrK70\n"
                                         << "";
    QTest::newRow("split by a line break") << "RK\n40\n"
                                           << "";
}

void tst_RunningCheck::search()
{
    QFETCH(QString, processList);
    QFETCH(QString, expected);
    QCOMPARE(firstModelIn(processList, models), expected);
}

void tst_RunningCheck::listerOutput_data()
{
    QTest::addColumn<QByteArray>("script"); // a null one: no ps on PATH at all
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing runs") << QByteArray("printf 'init\\nbash\\n'") << "";
    QTest::newRow("prints nothing") << QByteArray("exit 0") << "";
    QTest::newRow("one model") << QByteArray("printf 'bash\\nRK70.exe\\n'") << "RK70";
    QTest::newRow("RK40 and RK70") << QByteArray("printf 'RK70.exe\\nRK40.exe\\n'") << "RK40";
    QTest::newRow("exit status is not looked at") << QByteArray("echo RK50.exe; exit 3") << "RK50";
    QTest::newRow("standard error is not read") << QByteArray("echo RK40.exe >&2") << "";
    QTest::newRow("text ends at a zero byte") << QByteArray("printf 'init\\000RK40.exe\\n'") << "";
    QTest::newRow("crashing lister") << QByteArray("echo RK50.exe; kill -SEGV $$") << "RK50";
    QTest::newRow("no ps at all") << QByteArray() << "";
}

// Whatever the lister does, the check writes nothing to the debug output.
void tst_RunningCheck::listerOutput()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);

    if (script.isNull())
        qputenv("PATH", QFile::encodeName(home->binDir()));
    else
        home->installPs(script);
    DebugLines debug;
    QCOMPARE(runningModel(models), expected);
    QCOMPARE(debug.lines(), QStringList());
    QCOMPARE(debug.warnings(), QStringList());
}

void tst_RunningCheck::listerGetsItsArguments()
{
    const QString record = home->path() + "/arguments";
    home->installPs("for a in \"$@\"; do echo \"[$a]\"; done > '" + QFile::encodeName(record)
                    + "'; echo RK50");
    QCOMPARE(runningModel(models), QStringLiteral("RK50"));

    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[-e]\n[-o]\n[comm=]\n"));
}

// Only PATH is searched: a ps planted beside the user's files never runs.
void tst_RunningCheck::listerInTheCurrentFolderIsNotRun()
{
    const QString marker = home->path() + "/planted-ran";
    QFile planted(home->workDir() + "/ps");
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\necho RK40\n");
    planted.close();
    QVERIFY(planted.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    for (const QByteArray &path : {QByteArray("."), QByteArray(":"), QByteArray("")}) {
        qputenv("PATH", path);
        QCOMPARE(runningModel(models), QString());
    }
    QVERIFY(!QFile::exists(marker));
}

// The lister prints a model name and then hangs: what it printed counts, and it is ended.
void tst_RunningCheck::hangingListerIsEndedAfterItsTime()
{
    const QString pidFile = home->path() + "/lister.pid";
    home->installPs("echo $$ > '" + QFile::encodeName(pidFile)
                    + "'\necho bash\necho RK70.exe\nexec sleep 120");

    QElapsedTimer elapsed;
    elapsed.start();
    const QString found = runningModel(models);
    const qint64 ms = elapsed.elapsed();

    QCOMPARE(found, QStringLiteral("RK70"));
    // Loose bounds only: the 5000 ms wait, not an exact duration.
    QVERIFY2(ms >= 4500 && ms < 15000, qPrintable(QString::number(ms)));

    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY2(!QFile::exists(QStringLiteral("/proc/%1").arg(pid)), "the lister still runs");
}

// The system's own ps: a program of a name of its own is seen while it runs, and only then.
void tst_RunningCheck::realListerSeesARunningProgram()
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        QSKIP("no sleep program");
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("ps")).isEmpty());

    const QString name = QStringLiteral("kvz%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QLatin1Char('0'));
    const QString other = QStringLiteral("kvy%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                      QLatin1Char('0'));
    const QString program = home->path() + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(sleep, program));

    QCOMPARE(runningModel({name}), QString());
    QProcess running;
    running.start(program, {QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    QCOMPARE(runningModel({other, name}), name);
    running.kill();
    QVERIFY(running.waitForFinished());
    QCOMPARE(runningModel({name}), QString());
}

KORVALIS_TEST_MAIN(tst_RunningCheck)
#include "tst_runningcheck.moc"
