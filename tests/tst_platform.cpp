#include "platform/platform.h"

#include "filestate.h"
#include "testhome.h"
#include "testmain.h"
#include "watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Puts an entry of the given kind at `deployed`: a file, a folder or a fifo of that mode, or a
// hard or symbolic link to a file or folder `other` of that mode.
bool makeEntry(const QString &kind, int mode, const QString &deployed, const QString &other)
{
    const QByteArray deployedName = QFile::encodeName(deployed);
    const QByteArray otherName = QFile::encodeName(other);
    if (kind == "file")
        return writeFile(deployed, "content", mode);
    if (kind == "folder")
        return QDir().mkdir(deployed);
    if (kind == "fifo")
        return ::mkfifo(deployedName.constData(), mode_t(mode)) == 0
            && ::chmod(deployedName.constData(), mode_t(mode)) == 0;
    if (kind == "link to folder") {
        if (!QDir().mkdir(other) || ::chmod(otherName.constData(), mode_t(mode)) != 0)
            return false;
    } else if (!writeFile(other, "content", mode)) {
        return false;
    }
    if (kind == "hard link")
        return ::link(otherName.constData(), deployedName.constData()) == 0;
    return ::symlink(otherName.constData(), deployedName.constData()) == 0;
}

} // namespace

class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void processListerIsFoundOnPathOnly_data();
    void processListerIsFoundOnPathOnly();
    void processListerWithoutPath();

    void removeStaleEntryRemovesTheNameOnly_data();
    void removeStaleEntryRemovesTheNameOnly();
    void deployedPermissionsAreReadAndExecute_data();
    void deployedPermissionsAreReadAndExecute();
    void keepDeployedPermissions_data();
    void keepDeployedPermissions();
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

void tst_Platform::removeStaleEntryRemovesTheNameOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode"); // of the file, or of what the link points to
    QTest::addColumn<bool>("removed");

    QTest::newRow("read-only for all") << "file" << 0444 << true;
    QTest::newRow("read and execute for all") << "file" << 0555 << true;
    QTest::newRow("no permissions at all") << "file" << 0000 << true;
    QTest::newRow("read-only, with a second name") << "hard link" << 0444 << true;
    QTest::newRow("link to a read-only file") << "symbolic link" << 0444 << true;
    QTest::newRow("link to a folder") << "link to folder" << 0555 << true;
    QTest::newRow("empty folder") << "folder" << 0755 << false;
}

// Removing an entry takes write permission on its folder only, so nothing is changed first:
// another name of the same file, or what a link points to, keeps its content and mode.
void tst_Platform::removeStaleEntryRemovesTheNameOnly()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, removed);

    const QString deployed = home->path() + "/stale.exe";
    const QString other = home->path() + "/other";
    QVERIFY(makeEntry(kind, mode, deployed, other));

    QCOMPARE(Platform::removeStaleEntry(deployed), removed);
    struct stat st;
    QCOMPARE(::lstat(QFile::encodeName(deployed).constData(), &st) != 0, removed);
    if (kind == "link to folder")
        QVERIFY(QFileInfo(other).isDir());
    if (kind == "hard link" || kind == "symbolic link")
        QCOMPARE(contentOf(other), QByteArray("content"));
    if (kind != "file" && kind != "folder")
        QCOMPARE(modeOf(other), QString::number(mode, 8));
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

void tst_Platform::keepDeployedPermissions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode"); // of the file, or of what the link points to
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("modeAfter");

    QTest::newRow("as deployed") << "file" << 0555 << true << 0555;
    QTest::newRow("writable as well") << "file" << 0755 << true << 0755;
    QTest::newRow("read-only") << "file" << 0444 << true << 0555;
    QTest::newRow("read-only, with a second name") << "hard link" << 0444 << false << 0444;
    QTest::newRow("as deployed, with a second name") << "hard link" << 0555 << true << 0555;
    QTest::newRow("link to a read-only file") << "symbolic link" << 0444 << false << 0444;
    QTest::newRow("pipe") << "fifo" << 0444 << false << 0444;
}

// A file that lacks what a fresh copy gets is given it, unless another name would show the change.
void tst_Platform::keepDeployedPermissions()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, kept);
    QFETCH(int, modeAfter);

    const QString deployed = home->path() + "/deployed.exe";
    const QString other = home->path() + "/other";
    QVERIFY(makeEntry(kind, mode, deployed, other));

    bool result = false;
    {
        Watchdog watchdog("keepDeployedPermissions", 5000);
        result = Platform::keepDeployedPermissions(deployed);
    }
    QCOMPARE(result, kept);
    QCOMPARE(modeOf(kind == "symbolic link" ? other : deployed), QString::number(modeAfter, 8));
}

void tst_Platform::missingFilesAreLeftMissing()
{
    const QString file = home->path() + "/missing.exe";
    QVERIFY(!Platform::removeStaleEntry(file));
    Platform::setDeployedPermissions(file);
    QVERIFY(!Platform::keepDeployedPermissions(file));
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
