#include "testhome.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QProcess>
#include <QResource>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#ifndef KORVALIS_STANDIN_DIR
#error "KORVALIS_STANDIN_DIR must name the folder of the stand-in builds"
#endif
#ifndef KORVALIS_HELD_DIR
#error "KORVALIS_HELD_DIR must name the folder of the copies the tree holds"
#endif

namespace {

const QStringList Models = {QStringLiteral("RK40"), QStringLiteral("RK50"), QStringLiteral("RK70")};

// What the tree looked like on the first line of main(), before any application object.
struct EarlyRead
{
    bool applicationExisted = true;
    QByteArray translation;
    QByteArray background;
};
EarlyRead early;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16
        | quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
}

bool isOpaqueOutsideCorners(const QImage &image, int cornerSize, QPoint *where)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inCornerColumn = x < cornerSize || x >= image.width() - cornerSize;
            const bool inCornerRow = y < cornerSize || y >= image.height() - cornerSize;
            if (inCornerColumn && inCornerRow)
                continue;
            if (qAlpha(image.pixel(x, y)) != 255) {
                *where = QPoint(x, y);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void readableBeforeApplication();

    void namingScheme_data();
    void namingScheme();
    void suffixlessPictureNames_data();
    void suffixlessPictureNames();
    void treeHoldsExactlyTheEntries();
    void entriesArePlainFiles_data();
    void entriesArePlainFiles();

    void pictureFormat_data();
    void pictureFormat();
    void backgroundIsOpaque();
    void faceShape_data();
    void faceShape();
    void focusFaceDiffersFromNormal_data();
    void focusFaceDiffersFromNormal();

    void heldExecutableIsTheStandIn_data();
    void heldExecutableIsTheStandIn();
    void heldExecutableRuns_data();
    void heldExecutableRuns();

private:
    static QStringList expectedEntries();
};

QStringList tst_Resources::expectedEntries()
{
    QStringList entries
        = {QStringLiteral(":/Images/CH_Main.png"), QStringLiteral(":/QT_English.qm")};
    for (const QString &model : Models) {
        entries << QStringLiteral(":/Images/%1_normal.png").arg(model)
                << QStringLiteral(":/Images/%1_focus.png").arg(model)
                << QStringLiteral(":/exe/%1.exe").arg(model);
    }
    return entries;
}

void tst_Resources::readableBeforeApplication()
{
    QVERIFY(!early.applicationExisted);
    QVERIFY(early.translation.startsWith(QByteArray("\x3c\xb8\x64\x18\xca\xef\x9c\x95", 8)));
    QCOMPARE(early.translation, readAll(QStringLiteral(":/QT_English.qm")));
    QVERIFY(early.background.startsWith(PngSignature));
    QCOMPARE(early.background, readAll(QStringLiteral(":/Images/CH_Main.png")));
}

void tst_Resources::namingScheme_data()
{
    QTest::addColumn<QString>("model");
    for (const QString &model : Models)
        QTest::newRow(qPrintable(model)) << model;
}

void tst_Resources::namingScheme()
{
    QFETCH(QString, model);
    const QString normal = QStringLiteral(":/Images/%1_normal.png").arg(model);
    const QString focus = QStringLiteral(":/Images/%1_focus.png").arg(model);
    const QString exe = QStringLiteral(":/exe/%1.exe").arg(model);
    for (const QString &path : {normal, focus, exe}) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QVERIFY2(!readAll(path).isEmpty(), qPrintable(path));
    }
    QVERIFY(!QImage(normal).isNull());
    QVERIFY(!QImage(focus).isNull());

    const QString lower = model.toLower();
    const QStringList wrongCase = {
        QStringLiteral(":/images/%1_normal").arg(model),
        QStringLiteral(":/images/%1_normal.png").arg(model),
        QStringLiteral(":/Images/%1_normal.png").arg(lower),
        QStringLiteral(":/Images/%1_focus").arg(lower),
        QStringLiteral(":/Images/%1_Normal.png").arg(model),
        QStringLiteral(":/Images/%1_normal.PNG").arg(model),
        QStringLiteral(":/exe/%1.exe").arg(lower),
        QStringLiteral(":/EXE/%1.exe").arg(model),
        QStringLiteral(":/exe/%1.EXE").arg(model),
    };
    for (const QString &path : wrongCase) {
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY2(readAll(path).isEmpty(), qPrintable(path));
        QVERIFY2(QImage(path).isNull(), qPrintable(path));
    }
}

// One row per picture of the tree: its name without suffix and its size in pixels.
static void addPictureRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("CH_Main") << QStringLiteral("CH_Main") << QSize(954, 586);
    for (const QString &model : Models) {
        for (const char *state : {"_normal", "_focus"}) {
            const QString name = model + QLatin1String(state);
            QTest::newRow(qPrintable(name)) << name << QSize(136, 44);
        }
    }
}

void tst_Resources::suffixlessPictureNames_data()
{
    addPictureRows();
}

void tst_Resources::suffixlessPictureNames()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QString path = QStringLiteral(":/Images/") + name;
    QVERIFY(!QFile::exists(path));

    const QPixmap pixmap(path);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image, QImage(path + QStringLiteral(".png")));

    QVERIFY(QPixmap(QStringLiteral(":/images/") + name).isNull());
    QVERIFY(QImage(QStringLiteral(":/images/") + name).isNull());
}

void tst_Resources::treeHoldsExactlyTheEntries()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/"), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt's own libraries register these folders.
        const QString top = path.section(QLatin1Char('/'), 1, 1);
        if (top == QLatin1String("qt-project.org") || top == QLatin1String("qgradient")
            || top == QLatin1String("qpdf"))
            continue;
        if (it.fileInfo().isFile())
            files << path;
    }
    files.sort();
    QStringList expected = expectedEntries();
    expected.sort();
    for (const QString &path : files)
        QVERIFY2(expected.contains(path), qPrintable(path + QStringLiteral(" is not expected")));
    QCOMPARE(files, expected);
}

void tst_Resources::entriesArePlainFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QLocale>("locale");
    // An entry with a language of its own would vanish for the other locales.
    const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::Chinese, QLocale::China),
                                    QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany)};
    for (const QString &path : expectedEntries()) {
        for (const QLocale &locale : locales) {
            QTest::addRow("%s %s", qPrintable(path), qPrintable(locale.name())) << path << locale;
        }
    }
}

void tst_Resources::entriesArePlainFiles()
{
    QFETCH(QString, path);
    QFETCH(QLocale, locale);
    const QResource resource(path, locale);
    QVERIFY(resource.isValid());
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    QVERIFY(resource.size() > 0);
    QCOMPARE(resource.uncompressedSize(), resource.size());
}

void tst_Resources::pictureFormat_data()
{
    addPictureRows();
}

void tst_Resources::pictureFormat()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QString path = QStringLiteral(":/Images/%1.png").arg(name);

    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.size() > 33);
    QCOMPARE(bytes.left(8), PngSignature);
    QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(bigEndian32(bytes, 16)), size.width());
    QCOMPARE(int(bigEndian32(bytes, 20)), size.height());
    QCOMPARE(int(quint8(bytes[24])), 8); // bit depth
    QCOMPARE(int(quint8(bytes[25])), 6); // colour type: RGB with alpha
    QCOMPARE(int(quint8(bytes[28])), 0); // not interlaced

    const QImage image(path);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    const QPixelFormat format = image.pixelFormat();
    QCOMPARE(int(format.redSize()), 8);
    QCOMPARE(int(format.greenSize()), 8);
    QCOMPARE(int(format.blueSize()), 8);
    QCOMPARE(int(format.alphaSize()), 8);
}

void tst_Resources::backgroundIsOpaque()
{
    const QImage image
        = QImage(QStringLiteral(":/Images/CH_Main.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not opaque").arg(x).arg(y)));
        }
    }
}

void tst_Resources::faceShape_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &model : Models) {
        for (const char *state : {"_normal", "_focus"}) {
            const QString name = model + QLatin1String(state);
            QTest::newRow(qPrintable(name)) << QStringLiteral(":/Images/%1.png").arg(name);
        }
    }
}

void tst_Resources::faceShape()
{
    QFETCH(QString, path);
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    const int right = image.width() - 1, bottom = image.height() - 1;

    QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    const int cornerSize = 12;
    QPoint where;
    QVERIFY2(isOpaqueOutsideCorners(image, cornerSize, &where),
             qPrintable(QStringLiteral("(%1, %2) is not opaque").arg(where.x()).arg(where.y())));

    const QPoint corners[] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    for (const QPoint &corner : corners) {
        QVERIFY(qAlpha(image.pixel(corner)) < 255);
        // A rounded, anti-aliased corner has pixels between clear and opaque along its arc.
        const QRect square(corner.x() == 0 ? 0 : image.width() - cornerSize,
                           corner.y() == 0 ? 0 : image.height() - cornerSize, cornerSize,
                           cornerSize);
        int partial = 0;
        for (int y = square.top(); y <= square.bottom(); ++y) {
            for (int x = square.left(); x <= square.right(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                if (alpha > 0 && alpha < 255)
                    ++partial;
            }
        }
        QVERIFY2(partial >= 3,
                 qPrintable(QStringLiteral("corner (%1, %2) has %3 blended pixels")
                                .arg(corner.x())
                                .arg(corner.y())
                                .arg(partial)));
    }
}

void tst_Resources::focusFaceDiffersFromNormal_data()
{
    namingScheme_data();
}

void tst_Resources::focusFaceDiffersFromNormal()
{
    QFETCH(QString, model);
    const QImage normal = QImage(QStringLiteral(":/Images/%1_normal.png").arg(model))
                              .convertToFormat(QImage::Format_ARGB32);
    const QImage focus = QImage(QStringLiteral(":/Images/%1_focus.png").arg(model))
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(focus.size(), normal.size());

    // Plainly different: a mean colour distance a person notices, not a few changed pixels.
    qint64 distance = 0;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb a = normal.pixel(x, y), b = focus.pixel(x, y);
            distance += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                + qAbs(qBlue(a) - qBlue(b));
        }
    }
    const qint64 mean = distance / (normal.width() * normal.height());
    QVERIFY2(mean >= 60, qPrintable(QStringLiteral("mean colour distance %1").arg(mean)));
}

void tst_Resources::heldExecutableIsTheStandIn_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<qint64>("paddedSize");
    QTest::newRow("RK40") << QStringLiteral("RK40") << qint64(18845696);
    QTest::newRow("RK50") << QStringLiteral("RK50") << qint64(18861568);
    QTest::newRow("RK70") << QStringLiteral("RK70") << qint64(21884928);
}

void tst_Resources::heldExecutableIsTheStandIn()
{
    QFETCH(QString, model);
    QFETCH(qint64, paddedSize);
    const QString fileName = model + QStringLiteral(".exe");
    const QByteArray held = readAll(QStringLiteral(":/exe/") + fileName);
    const QByteArray build = readAll(QStringLiteral(KORVALIS_STANDIN_DIR "/") + fileName);
    QVERIFY(!build.isEmpty());
    QCOMPARE(held, readAll(QStringLiteral(KORVALIS_HELD_DIR "/") + fileName));

    const QByteArray sizes = QByteArray::number(held.size()) + " bytes held, "
        + QByteArray::number(build.size()) + " bytes built";
    if (KORVALIS_PADDED) {
        QCOMPARE(qint64(held.size()), paddedSize);
        QVERIFY2(held.startsWith(build), sizes.constData());
    } else {
        QVERIFY2(held == build, sizes.constData());
    }
}

void tst_Resources::heldExecutableRuns_data()
{
    namingScheme_data();
}

void tst_Resources::heldExecutableRuns()
{
    QFETCH(QString, model);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(model + QStringLiteral(".exe"));
    {
        QFile copy(path);
        QVERIFY(copy.open(QIODevice::WriteOnly));
        const QByteArray bytes = readAll(QStringLiteral(":/exe/%1.exe").arg(model));
        QCOMPARE(copy.write(bytes), qint64(bytes.size()));
    }
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(path, {path});
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    const auto end = qScopeGuard([&app] {
        app.kill();
        app.waitForFinished();
    });

    const QString ps = QStandardPaths::findExecutable(QStringLiteral("ps"));
    if (!ps.isEmpty()) {
        const QString pid = QString::number(app.processId());
        auto commandName = [&] {
            QProcess list;
            list.start(ps,
                       {QStringLiteral("-p"), pid, QStringLiteral("-o"), QStringLiteral("comm=")});
            list.waitForFinished();
            return QString::fromLocal8Bit(list.readAllStandardOutput()).trimmed();
        };
        QTRY_COMPARE(commandName(), model + QStringLiteral(".exe"));
    }
    // It stays up until it is closed; an exit here means it failed to start its window.
    QVERIFY2(!app.waitForFinished(1000),
             qPrintable(QStringLiteral("exited with %1").arg(app.exitCode())));
}

int main(int argc, char *argv[])
{
    // The tree is registered during static initialisation, so it must be readable here already.
    early.applicationExisted = QCoreApplication::instance() != nullptr;
    early.translation = readAll(QStringLiteral(":/QT_English.qm"));
    early.background = readAll(QStringLiteral(":/Images/CH_Main.png"));
    if (early.translation.isEmpty() || early.background.isEmpty()) {
        std::fprintf(stderr,
                     "FAIL: the resource tree is not readable before the application object\n");
        return 1;
    }

    TestHome home;
    QApplication app(argc, argv);
    tst_Resources test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resources.moc"
