#include "launcher/deployment.h"
#include "launcher/filedigest.h"

#include "debuglines.h"
#include "filesizelimit.h"
#include "filestate.h"
#include "modechange.h"
#include "testhome.h"
#include "testmain.h"
#include "watchdog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <memory>

class tst_Deployment : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paths();
    void heldExecutablesArePresent();

    void digest_data();
    void digest();
    void digestOfWhatCannotBeRead();
    void digestOfAHeldExecutable();

    void folder_data();
    void folder();

    void deploy_data();
    void deploy();
    void identicalFileIsLeftAlone_data();
    void identicalFileIsLeftAlone();
    void targetKinds_data();
    void targetKinds();
    void unremovableStaleEntryStays_data();
    void unremovableStaleEntryStays();
    void otherModelsAreNotTouched();
    void failedCopyLeavesNothing_data();
    void failedCopyLeavesNothing();

private:
    std::unique_ptr<TestHome> home;
};

void tst_Deployment::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
}

void tst_Deployment::cleanup()
{
    home.reset();
}

void tst_Deployment::paths()
{
    QCOMPARE(deploymentFolder(), home->documents() + "/KORVALIS_APP/");
    QCOMPARE(deployedPath(deploymentFolder(), "RK50"),
             home->documents() + "/KORVALIS_APP/RK50.exe");
    QCOMPARE(deployedPath("/x/", "RK70"), QStringLiteral("/x/RK70.exe"));
    QCOMPARE(heldExecutable("RK50"), QStringLiteral(":/exe/RK50.exe"));
}

void tst_Deployment::heldExecutablesArePresent()
{
    for (const char *model : {"RK40", "RK50", "RK70"})
        QVERIFY2(QFile::exists(heldExecutable(QLatin1String(model))), model);
}

void tst_Deployment::digest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog")
                              << "9e107d9d372bb6826bd81d3542a419d6";

    // Longer than any read buffer, with zero bytes in it.
    QByteArray large;
    for (int i = 0; i < 300000; ++i)
        large.append(char(i * 7 % 256));
    QTest::newRow("large") << large
                           << QString::fromLatin1(
                                  QCryptographicHash::hash(large, QCryptographicHash::Md5).toHex());
}

void tst_Deployment::digest()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    const QString file = home->path() + "/file";
    QVERIFY(writeFile(file, content, 0444));
    QCOMPARE(md5OfFile(file), expected);
}

void tst_Deployment::digestOfWhatCannotBeRead()
{
    const QString empty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
    QCOMPARE(md5OfFile(home->path() + "/missing"), empty);
    QCOMPARE(md5OfFile(home->path()), empty);
    const QString socket = home->path() + "/socket";
    QVERIFY(makeSocketFile(socket));
    QVERIFY(QFile::exists(socket));
    QCOMPARE(md5OfFile(socket), empty);
}

void tst_Deployment::digestOfAHeldExecutable()
{
    const QString held = heldExecutable("RK70");
    const QByteArray bytes = contentOf(held);
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(md5OfFile(held),
             QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

void tst_Deployment::folder_data()
{
    QTest::addColumn<QString>("plainFile"); // made a plain file first, relative to HOME
    QTest::addColumn<bool>("createFolderFirst");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("folderAfter");
    QTest::addColumn<bool>("readOnlyHome"); // a case that only an ordinary account can build

    QTest::newRow("nothing there yet")
        << "" << false << QStringList{"新建目录是否成功 true"} << true << false;
    QTest::newRow("folder exists") << "" << true << QStringList() << true << false;
    QTest::newRow("plain file at the folder's path")
        << "Documents/KORVALIS_APP" << false << QStringList() << false << false;
    QTest::newRow("plain file where Documents should be")
        << "Documents" << false << QStringList{"新建目录是否成功 false"} << false << false;
    QTest::newRow("read-only home")
        << "" << false << QStringList{"新建目录是否成功 false"} << false << true;
}

void tst_Deployment::folder()
{
    QFETCH(QString, plainFile);
    QFETCH(bool, createFolderFirst);
    QFETCH(QStringList, lines);
    QFETCH(bool, folderAfter);
    QFETCH(bool, readOnlyHome);

    if (readOnlyHome && modesAreIgnored())
        QSKIP("root may create a folder in a read-only one");
    const QString folder = deploymentFolder();
    if (!plainFile.isEmpty()) {
        QVERIFY(QDir(home->path()).mkpath(QFileInfo(plainFile).path()));
        QVERIFY(writeFile(home->path() + '/' + plainFile, "not a folder", 0644));
    }
    if (createFolderFirst)
        QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<ModeChange> readOnly;
    if (readOnlyHome) {
        readOnly = std::make_unique<ModeChange>(home->path(), 0555);
        QVERIFY(readOnly->isValid());
    }

    DebugLines debug;
    ensureFolder(folder);

    QCOMPARE(debug.lines(), lines);
    QCOMPARE(QFileInfo(folder).isDir(), folderAfter);
    if (!plainFile.isEmpty())
        QCOMPARE(contentOf(home->path() + '/' + plainFile), QByteArray("not a folder"));
}

void tst_Deployment::deploy_data()
{
    QTest::addColumn<bool>("present");
    // "<half>" stands for the first half of the held one, "<flipped>" for the held one with its
    // last byte changed, "<socket>" for an entry that cannot be opened for reading at all.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");

    QTest::newRow("missing") << false << QByteArray() << 0;
    QTest::newRow("other version") << true << QByteArray("MZ another version") << 0555;
    QTest::newRow("truncated") << true << QByteArray("<half>") << 0555;
    QTest::newRow("same size, last byte changed") << true << QByteArray("<flipped>") << 0555;
    QTest::newRow("empty") << true << QByteArray() << 0555;
    QTest::newRow("read-only and different") << true << QByteArray("MZ old") << 0444;
    QTest::newRow("writable and different") << true << QByteArray("MZ old") << 0644;
    QTest::newRow("no permissions and different") << true << QByteArray("MZ old") << 0000;
    QTest::newRow("cannot be opened") << true << QByteArray("<socket>") << 0444;
}

// Whatever stood there, the result is a byte-for-byte copy, read-only and executable.
void tst_Deployment::deploy()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);

    const QString held = heldExecutable("RK40");
    const QByteArray heldBytes = contentOf(held);
    QVERIFY(!heldBytes.isEmpty());
    const QString folder = deploymentFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString target = deployedPath(folder, "RK40");
    if (present) {
        if (content == "<socket>") {
            QVERIFY(makeSocketFile(target));
        } else {
            if (content == "<half>") {
                content = heldBytes.left(heldBytes.size() / 2);
            } else if (content == "<flipped>") {
                content = heldBytes;
                content.back() = char(~content.back());
            }
            QVERIFY(writeFile(target, content, mode));
        }
    }

    deployExecutable(held, target, md5OfFile);

    QCOMPARE(contentOf(target), heldBytes);
    QCOMPARE(modeOf(target), QStringLiteral("555"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"RK40.exe"});
}

void tst_Deployment::identicalFileIsLeftAlone_data()
{
    QTest::addColumn<int>("mode");

    QTest::newRow("as deployed") << 0555;
    QTest::newRow("writable as well") << 0755;
}

// Equal digests and the permissions a fresh copy gets: no rewrite and no permission change.
void tst_Deployment::identicalFileIsLeftAlone()
{
    QFETCH(int, mode);

    const QString held = heldExecutable("RK50");
    const QString folder = deploymentFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString target = deployedPath(folder, "RK50");
    QVERIFY(writeFile(target, contentOf(held), mode));
    const FileState before = stateOf(target);

    deployExecutable(held, target, md5OfFile);

    QVERIFY(stateOf(target) == before);
    QCOMPARE(modeOf(target), QString::number(mode, 8));
}

void tst_Deployment::targetKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("kept"); // the entry that stood there stays, else a fresh copy

    QTest::newRow("symbolic link to a file outside") << "link to file" << false;
    QTest::newRow("symbolic link to a folder outside") << "link to folder" << false;
    QTest::newRow("hard link to a file outside") << "hard link" << false;
    QTest::newRow("hard link to an unchanged copy outside") << "hard link to copy" << false;
    QTest::newRow("dangling link") << "dangling link" << false;
    QTest::newRow("named pipe") << "fifo" << false;
    QTest::newRow("link to /dev/zero") << "link to zero" << false;
    QTest::newRow("unchanged file, mode 0444") << "unchanged" << true;
    // Only an ordinary account is kept from reading it: its digest is then that of no bytes.
    QTest::newRow("unchanged file nobody may read") << "unreadable" << false;
}

// Whatever stands at the target, the click reads only a regular file, never blocks, changes
// nothing outside the folder and leaves the held executable there, ready to be started.
void tst_Deployment::targetKinds()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);

    if (kind == "unreadable" && modesAreIgnored())
        QSKIP("root may read a file whatever its mode");
    const QString held = heldExecutable("RK40");
    const QByteArray heldBytes = contentOf(held);
    const QString folder = deploymentFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString target = deployedPath(folder, "RK40");

    // Outside the folder: a read-only file, a copy of the held one and a read-only folder.
    QDir outside(home->path() + "/outside");
    QVERIFY(outside.mkpath("folder"));
    const QStringList outsideEntries = {"file", "copy", "folder", "folder/inside"};
    QVERIFY(writeFile(outside.filePath("file"), "not the held one", 0444));
    QVERIFY(writeFile(outside.filePath("copy"), heldBytes, 0444));
    QVERIFY(writeFile(outside.filePath("folder/inside"), "kept", 0644));
    const ModeChange readOnlyFolder(outside.filePath("folder"), 0555);
    QVERIFY(readOnlyFolder.isValid());

    const QByteArray targetName = QFile::encodeName(target);
    const auto symlinkTo = [&](const QString &to) {
        return ::symlink(QFile::encodeName(to).constData(), targetName.constData()) == 0;
    };
    const auto linkTo = [&](const QString &to) {
        return ::link(QFile::encodeName(to).constData(), targetName.constData()) == 0;
    };
    if (kind == "link to file")
        QVERIFY(symlinkTo(outside.filePath("file")));
    else if (kind == "link to folder")
        QVERIFY(symlinkTo(outside.filePath("folder")));
    else if (kind == "hard link")
        QVERIFY(linkTo(outside.filePath("file")));
    else if (kind == "hard link to copy")
        QVERIFY(linkTo(outside.filePath("copy")));
    else if (kind == "dangling link")
        QVERIFY(symlinkTo(outside.filePath("missing")));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(targetName.constData(), 0644), 0);
    else if (kind == "link to zero")
        QVERIFY(symlinkTo("/dev/zero"));
    else
        QVERIFY(writeFile(target, heldBytes, kind == "unreadable" ? 0000 : 0444));
    // Dated in the past, so that a fresh copy tells itself apart even where it reuses the inode.
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, targetName.constData(), past, AT_SYMLINK_NOFOLLOW), 0);

    QList<FileState> outsideBefore;
    QList<QByteArray> outsideContent;
    for (const QString &name : outsideEntries) {
        outsideBefore.append(stateOf(outside.filePath(name)));
        outsideContent.append(contentOf(outside.filePath(name)));
    }
    {
        Watchdog watchdog("the deployment", 1000);
        deployExecutable(held, target, md5OfFile);
    }

    // What the start gets: a regular file of its own with the held bytes, read-only and executable.
    const QFileInfo info(target);
    QVERIFY(info.isFile());
    QVERIFY(!info.isSymLink());
    QCOMPARE(contentOf(target), heldBytes);
    QCOMPARE(modeOf(target), QStringLiteral("555"));
    QCOMPARE(stateOf(target).modified.tv_sec == past[1].tv_sec, kept);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"RK40.exe"});

    for (int i = 0; i < outsideEntries.size(); ++i) {
        const QString &name = outsideEntries.at(i);
        const FileState after = stateOf(outside.filePath(name));
        QVERIFY2(after.inode == outsideBefore.at(i).inode, qPrintable(name));
        QVERIFY2(after.mode == outsideBefore.at(i).mode, qPrintable(name));
        QVERIFY2(contentOf(outside.filePath(name)) == outsideContent.at(i), qPrintable(name));
    }
    QVERIFY(!QFileInfo::exists(outside.filePath("missing")));
    QCOMPARE(outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"copy", "file", "folder"}));
}

void tst_Deployment::unremovableStaleEntryStays_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // a stale file there, else a folder at the target

    QTest::newRow("folder at the target path") << false;
    QTest::newRow("stale file in a read-only folder") << true;
}

// A stale entry that cannot be removed stays as it was, and nothing is copied in its place.
void tst_Deployment::unremovableStaleEntryStays()
{
    QFETCH(bool, readOnlyFolder);

    if (readOnlyFolder && modesAreIgnored())
        QSKIP("root may remove a file from a read-only folder");
    const QString folder = deploymentFolder();
    const QString target = deployedPath(folder, "RK70");
    const QString file = readOnlyFolder ? target : target + "/inside";
    QVERIFY(QDir().mkpath(readOnlyFolder ? folder : target));
    QVERIFY(writeFile(file, "kept", 0444));
    std::unique_ptr<ModeChange> readOnly;
    if (readOnlyFolder) {
        readOnly = std::make_unique<ModeChange>(folder, 0555);
        QVERIFY(readOnly->isValid());
    }
    const FileState before = stateOf(target);

    deployExecutable(heldExecutable("RK70"), target, md5OfFile);

    QVERIFY(stateOf(target) == before);
    QCOMPARE(QFileInfo(target).isDir(), !readOnlyFolder);
    QCOMPARE(contentOf(file), QByteArray("kept"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"RK70.exe"});
}

void tst_Deployment::otherModelsAreNotTouched()
{
    const QString folder = deploymentFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString rk50 = deployedPath(folder, "RK50");
    const QString rk70 = deployedPath(folder, "RK70");
    QVERIFY(writeFile(rk50, contentOf(heldExecutable("RK50")), 0555));
    QVERIFY(writeFile(rk70, "an old RK70", 0444));
    const FileState rk50Before = stateOf(rk50);
    const FileState rk70Before = stateOf(rk70);

    const QString rk40 = deployedPath(folder, "RK40");
    deployExecutable(heldExecutable("RK40"), rk40, md5OfFile);
    QVERIFY(QFile::remove(rk40));
    QVERIFY(writeFile(rk40, "changed by hand", 0444));
    deployExecutable(heldExecutable("RK40"), rk40, md5OfFile);

    QCOMPARE(contentOf(rk40), contentOf(heldExecutable("RK40")));
    QVERIFY(stateOf(rk50) == rk50Before);
    QVERIFY(stateOf(rk70) == rk70Before);
    QCOMPARE(contentOf(rk70), QByteArray("an old RK70"));
}

void tst_Deployment::failedCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("target"); // relative to the deployment folder
    QTest::addColumn<bool>("stale"); // a stale file stands at the target first
    QTest::addColumn<int>("sizeLimit"); // a file-size limit of this many bytes, as on a full disk

    QTest::newRow("no held executable") << "RK99"
                                        << "RK99.exe" << false << 0;
    QTest::newRow("no folder") << "RK40"
                               << "../missing/RK40.exe" << false << 0;
    QTest::newRow("stale file removed, no held executable") << "RK98"
                                                            << "RK98.exe" << true << 0;
    QTest::newRow("write cut short") << "RK40"
                                     << "RK40.exe" << false << 4096;
    QTest::newRow("stale file removed, write cut short") << "RK50"
                                                         << "RK50.exe" << true << 4096;
    QTest::newRow("name refused") << "RK70" << QString(300, QLatin1Char('x')) + ".exe" << false
                                  << 0;
}

// Nothing half-written is left at the target, and a stale file once removed is not put back. A
// write cut short cannot show whether its temporary file would be left beside the target: on Linux
// that file has no name until it is linked at the target (O_TMPFILE), so the listing holds nothing
// either way.
void tst_Deployment::failedCopyLeavesNothing()
{
    QFETCH(QString, model);
    QFETCH(QString, target);
    QFETCH(bool, stale);
    QFETCH(int, sizeLimit);

    const QString folder = deploymentFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + target;
    if (stale)
        QVERIFY(writeFile(path, "stale", 0444));

    {
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
            QVERIFY(limit->isValid());
        }
        deployExecutable(heldExecutable(model), path, md5OfFile);
    }

    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(!QFileInfo::exists(home->documents() + "/missing"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QVERIFY(QFileInfo(folder).isDir());
}

KORVALIS_TEST_MAIN(tst_Deployment)
#include "tst_deployment.moc"
