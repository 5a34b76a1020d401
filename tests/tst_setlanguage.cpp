#include "i18n/setlanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Message
{
    QString source;
    QString translation;
};

const QList<Message> &englishMessages()
{
    static const QList<Message> messages = {
        {QStringLiteral("请稍后..."), QStringLiteral("Please wait...")},
        {QStringLiteral("提示"), QStringLiteral("prompt")},
        {QStringLiteral("已经运行！请关闭后再运行"),
         QStringLiteral("Running! Please close before running again")},
        {QStringLiteral("错误"), QStringLiteral("Error")},
        {QStringLiteral("运行失败"), QStringLiteral("Run failed")},
    };
    return messages;
}

QString lookUp(const char *source)
{
    return QCoreApplication::translate("MainWindow", source);
}

bool englishInstalled()
{
    return lookUp("提示") == QLatin1String("prompt");
}

} // namespace

class tst_SetLanguage : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void instanceIsOneObject();
    void transitions_data();
    void transitions();
    void stateIsStoredBeforeTheSignal();
    void sameValueFromTheSlotIsNoChange();
    void englishLookUps();
    void unloadableTranslationChangesNothing();

    void translationFileThroughTranslator();
    void translationFileThroughLconvert();
};

// Language 0 with nothing installed is the state of a new service; every case starts there.
void tst_SetLanguage::init()
{
    SetLanguage::instance()->setLanguage(0);
    QVERIFY(!englishInstalled());
}

void tst_SetLanguage::instanceIsOneObject()
{
    SetLanguage *first = SetLanguage::instance();
    QVERIFY(first);
    QCOMPARE(SetLanguage::instance(), first);
    QVERIFY(!first->parent());
}

void tst_SetLanguage::transitions_data()
{
    QTest::addColumn<QList<int>>("calls");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("english");

    QTest::newRow("0 on a new service") << QList<int>{0} << 0 << false;
    QTest::newRow("1 on a new service") << QList<int>{1} << 1 << true;
    QTest::newRow("1 twice") << QList<int>{1, 1} << 1 << true;
    QTest::newRow("1 then 2") << QList<int>{1, 2} << 2 << false;
    QTest::newRow("2 on a new service") << QList<int>{2} << 1 << false;
    QTest::newRow("5 on a new service") << QList<int>{5} << 1 << false;
    QTest::newRow("2 twice") << QList<int>{2, 2} << 1 << false;
    QTest::newRow("5 then 2") << QList<int>{5, 2} << 2 << false;
    QTest::newRow("2 then 1") << QList<int>{2, 1} << 2 << true;
    QTest::newRow("1, 2, 1") << QList<int>{1, 2, 1} << 3 << true;
    QTest::newRow("1 then 0") << QList<int>{1, 0} << 2 << false;
}

void tst_SetLanguage::transitions()
{
    QFETCH(QList<int>, calls);
    QFETCH(int, emitted);
    QFETCH(bool, english);

    SetLanguage *service = SetLanguage::instance();
    QSignalSpy spy(service, &SetLanguage::LanguageChaned);
    for (int value : calls)
        service->setLanguage(value);

    QCOMPARE(spy.count(), emitted);
    QCOMPARE(englishInstalled(), english);
}

void tst_SetLanguage::stateIsStoredBeforeTheSignal()
{
    SetLanguage *service = SetLanguage::instance();
    QList<bool> seen;
    QMetaObject::Connection c = connect(service, &SetLanguage::LanguageChaned, this,
                                        [&seen] { seen << englishInstalled(); });
    service->setLanguage(1);
    service->setLanguage(2);
    disconnect(c);

    QCOMPARE(seen, (QList<bool>{true, false}));
}

// A slot that asks again for the value just set must find it stored already.
void tst_SetLanguage::sameValueFromTheSlotIsNoChange()
{
    SetLanguage *service = SetLanguage::instance();
    QSignalSpy spy(service, &SetLanguage::LanguageChaned);
    int value = 0;
    bool inSlot = false;
    QObject context;
    connect(service, &SetLanguage::LanguageChaned, &context, [&] {
        // Not from within itself, so that a service which stores too late signals twice
        // instead of recursing without end.
        if (inSlot)
            return;
        inSlot = true;
        service->setLanguage(value);
        inSlot = false;
    });

    value = 1;
    service->setLanguage(value);
    QCOMPARE(spy.count(), 1);
    value = 2;
    service->setLanguage(value);
    QCOMPARE(spy.count(), 2);
}

void tst_SetLanguage::englishLookUps()
{
    for (const Message &m : englishMessages())
        QCOMPARE(QCoreApplication::translate("MainWindow", m.source.toUtf8()), m.source);

    SetLanguage::instance()->setLanguage(1);
    for (const Message &m : englishMessages())
        QCOMPARE(QCoreApplication::translate("MainWindow", m.source.toUtf8()), m.translation);
    // No entry, or another context: the source text comes back.
    QCOMPARE(lookUp("Ostrebel"), QStringLiteral("Ostrebel"));
    QCOMPARE(QCoreApplication::translate("OtherWindow", "提示"), QStringLiteral("提示"));

    SetLanguage::instance()->setLanguage(2);
    for (const Message &m : englishMessages())
        QCOMPARE(QCoreApplication::translate("MainWindow", m.source.toUtf8()), m.source);
}

void tst_SetLanguage::unloadableTranslationChangesNothing()
{
    SetLanguage *service = SetLanguage::instance();
    service->setLanguage(2);

    Q_CLEANUP_RESOURCE(korvalis_tst_setlanguage);
    QVERIFY(!QFile::exists(QStringLiteral(":/QT_English.qm")));
    QSignalSpy spy(service, &SetLanguage::LanguageChaned);
    service->setLanguage(1);
    Q_INIT_RESOURCE(korvalis_tst_setlanguage);

    QCOMPARE(spy.count(), 0);
    QVERIFY(!englishInstalled());
    // The stored value is still 2: asking for 2 again changes nothing, 1 now succeeds.
    service->setLanguage(2);
    QCOMPARE(spy.count(), 0);
    service->setLanguage(1);
    QCOMPARE(spy.count(), 1);
    QVERIFY(englishInstalled());
}

void tst_SetLanguage::translationFileThroughTranslator()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/QT_English.qm")));
    QCOMPARE(translator.language(), QStringLiteral("en"));
    for (const Message &m : englishMessages()) {
        QCOMPARE(translator.translate("MainWindow", m.source.toUtf8()), m.translation);
        QVERIFY(translator.translate("OtherWindow", m.source.toUtf8()).isEmpty());
    }
    QVERIFY(translator.translate("MainWindow", "Ostrebel").isEmpty());
}

void tst_SetLanguage::translationFileThroughLconvert()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString qm = dir.filePath(QStringLiteral("english.qm"));
    const QString ts = dir.filePath(QStringLiteral("english.ts"));
    QVERIFY(QFile::copy(QStringLiteral(":/QT_English.qm"), qm));

    QProcess lconvert;
    lconvert.start(QStringLiteral(KORVALIS_LCONVERT),
                   {QStringLiteral("-i"), qm, QStringLiteral("-of"), QStringLiteral("ts"),
                    QStringLiteral("-o"), ts});
    QVERIFY(lconvert.waitForFinished(30000));
    QCOMPARE(lconvert.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lconvert.exitCode(), 0);

    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString language;
    QStringList contexts;
    QList<Message> found;
    int comments = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("TS")) {
            language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            contexts << xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message m;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source"))
                    m.source = xml.readElementText();
                else if (xml.name() == QLatin1String("translation"))
                    m.translation = xml.readElementText();
                else if (xml.name() == QLatin1String("comment"))
                    comments += !xml.readElementText().isEmpty();
                else
                    xml.skipCurrentElement();
            }
            found << m;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(language, QStringLiteral("en"));
    QCOMPARE(contexts, QStringList{QStringLiteral("MainWindow")});
    QCOMPARE(comments, 0);
    QCOMPARE(found.size(), englishMessages().size());
    for (const Message &expected : englishMessages()) {
        auto it = std::find_if(found.cbegin(), found.cend(),
                               [&](const Message &m) { return m.source == expected.source; });
        QVERIFY2(it != found.cend(), qPrintable(expected.source));
        QCOMPARE(it->translation, expected.translation);
    }
}

QTEST_GUILESS_MAIN(tst_SetLanguage)
#include "tst_setlanguage.moc"
