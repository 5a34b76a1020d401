#include "platform/platform.h"

#include "filestate.h"
#include "testhome.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QWidget>
#include <QtTest>

#include <memory>

class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void processListerIsFoundOnPathOnly_data();
    void processListerIsFoundOnPathOnly();
    void processListerWithoutPath();

    void makeWritableAddsTheOwnersWrite_data();
    void makeWritableAddsTheOwnersWrite();
    void deployedPermissionsAreReadAndExecute_data();
    void deployedPermissionsAreReadAndExecute();
    void missingFilesAreLeftMissing();

    void windowSizeIsFixed();

private:
    std::unique_ptr<TestHome> home;
};

void tst_Platform::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
}

void tst_Platform::cleanup()
{
    home.reset();
}

void tst_Platform::processListerIsFoundOnPathOnly_data()
{
    QTest::addColumn<QString>("path"); // "~" stands for the temporary home
    QTest::addColumn<QString>("expected");

    QTest::newRow("first absolute entry wins") << "~/a:~/b"
                                               << "~/a/ps";
    QTest::newRow("later entry when the first has none") << "~/empty:~/b"
                                                         << "~/b/ps";
    QTest::newRow("not executable is skipped") << "~/noexec:~/b"
                                               << "~/b/ps";
    QTest::newRow("folder named ps is skipped") << "~/folder:~/b"
                                                << "~/b/ps";
    QTest::newRow("empty entries are not the current folder") << "::"
                                                              << "";
    QTest::newRow("dot is not searched") << ".:~/empty"
                                         << "";
    QTest::newRow("relative entry is not searched") << "rel"
                                                    << "";
    QTest::newRow("relative entry before an absolute one") << "rel:~/b"
                                                           << "~/b/ps";
    QTest::newRow("no ps anywhere on the path") << "~/empty"
                                                << "";
}

// The current folder holds a ps of its own, and so does its folder rel/: neither may ever run.
void tst_Platform::processListerIsFoundOnPathOnly()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QDir root(home->path());
    for (const char *folder : {"a", "b", "empty", "noexec", "folder/ps", "work/rel"})
        QVERIFY(root.mkpath(QLatin1String(folder)));
    QVERIFY(writeFile(root.filePath("a/ps"), "content", 0755));
    QVERIFY(writeFile(root.filePath("b/ps"), "content", 0755));
    QVERIFY(writeFile(root.filePath("noexec/ps"), "content", 0644));
    QVERIFY(writeFile(root.filePath("work/ps"), "content", 0755));
    QVERIFY(writeFile(root.filePath("work/rel/ps"), "content", 0755));
    QCOMPARE(QDir::currentPath(), home->workDir());

    qputenv("PATH", QFile::encodeName(path.replace(QLatin1Char('~'), home->path())));
    const Platform::Command lister = Platform::processLister();

    QCOMPARE(lister.program, expected.replace(QLatin1Char('~'), home->path()));
    if (!expected.isEmpty())
        QCOMPARE(lister.arguments, QStringList({"-e", "-o", "comm="}));
}

void tst_Platform::processListerWithoutPath()
{
    QVERIFY(writeFile(home->workDir() + "/ps", "content", 0755));
    qunsetenv("PATH");
    QVERIFY(Platform::processLister().program.isEmpty());
}

void tst_Platform::makeWritableAddsTheOwnersWrite_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    QTest::newRow("read-only for all") << 0444 << 0644;
    QTest::newRow("read and execute for all") << 0555 << 0755;
    QTest::newRow("owner may only read") << 0400 << 0600;
    QTest::newRow("no permissions at all") << 0000 << 0200;
    QTest::newRow("already writable") << 0640 << 0640;
}

// The owner must keep reading and running a file whose removal then fails.
void tst_Platform::makeWritableAddsTheOwnersWrite()
{
    QFETCH(int, before);
    QFETCH(int, after);

    const QString file = home->path() + "/stale.exe";
    QVERIFY(writeFile(file, "content", before));
    Platform::makeWritable(file);
    QCOMPARE(modeOf(file), QString::number(after, 8));
}

void tst_Platform::deployedPermissionsAreReadAndExecute_data()
{
    QTest::addColumn<int>("before");

    QTest::newRow("as copied out of the resources") << 0444;
    QTest::newRow("writable for the owner") << 0644;
    QTest::newRow("everything for everybody") << 0777;
    QTest::newRow("nothing") << 0000;
}

void tst_Platform::deployedPermissionsAreReadAndExecute()
{
    QFETCH(int, before);

    const QString file = home->path() + "/fresh.exe";
    QVERIFY(writeFile(file, "content", before));
    Platform::setDeployedPermissions(file);
    QCOMPARE(modeOf(file), QStringLiteral("555"));
}

void tst_Platform::missingFilesAreLeftMissing()
{
    const QString file = home->path() + "/missing.exe";
    Platform::makeWritable(file);
    Platform::setDeployedPermissions(file);
    QVERIFY(!QFile::exists(file));
}

void tst_Platform::windowSizeIsFixed()
{
    QWidget window;
    Platform::fixWindowSize(&window, QSize(954, 586));
    QCOMPARE(window.size(), QSize(954, 586));
    QCOMPARE(window.minimumSize(), QSize(954, 586));
    QCOMPARE(window.maximumSize(), QSize(954, 586));
}

KORVALIS_TEST_MAIN(tst_Platform)
#include "tst_platform.moc"
