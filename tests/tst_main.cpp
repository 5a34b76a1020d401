#include "testhome.h"
#include "testmain.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <memory>

namespace {

struct StartUp
{
    bool finished = false;
    bool exitedNormally = false; // ended through its event loop, not by a crash or a kill
    QMap<QString, QString> findings;
    QString errors;
};

// The program entry, built into the probe, started under the given locale; the probe ends its
// event loop as soon as it runs.
StartUp startUnder(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KORVALIS_ENTRY_PROBE), QStringList());
    StartUp result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitedNormally = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(": ");
        if (colon > 0)
            result.findings.insert(QString::fromUtf8(line.left(colon)),
                                   QString::fromUtf8(line.mid(colon + 2)));
    }
    return result;
}

} // namespace

class tst_Main : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formTextsInTheLocalesLanguage_data();
    void formTextsInTheLocalesLanguage();
    void highDpiScalingBeforeTheApplication();

private:
    std::unique_ptr<TestHome> home;
};

void tst_Main::init()
{
    home = std::make_unique<TestHome>();
    QVERIFY(home->isValid());
}

void tst_Main::cleanup()
{
    home.reset();
}

void tst_Main::formTextsInTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("notice");

    QTest::newRow("English locale") << "en_US.UTF-8" << QStringLiteral("Please wait...");
    QTest::newRow("Chinese locale") << "zh_CN.UTF-8" << QStringLiteral("请稍后...");
}

// The form takes its texts only while it is built: the entry must settle the language first.
void tst_Main::formTextsInTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, notice);

    const StartUp startUp = startUnder(locale);
    QVERIFY2(startUp.finished, qPrintable(startUp.errors));
    QVERIFY2(startUp.exitedNormally, qPrintable(startUp.errors));
    QCOMPARE(startUp.findings.value(QStringLiteral("notice")), notice);
}

// The attribute only counts when it is set before the application object exists.
void tst_Main::highDpiScalingBeforeTheApplication()
{
    const StartUp startUp = startUnder(QStringLiteral("en_US.UTF-8"));
    QVERIFY2(startUp.finished, qPrintable(startUp.errors));
    QVERIFY2(startUp.exitedNormally, qPrintable(startUp.errors));
    QCOMPARE(startUp.findings.value(QStringLiteral("highDpiScaling")), QStringLiteral("on"));
}

KORVALIS_TEST_MAIN(tst_Main)
#include "tst_main.moc"
