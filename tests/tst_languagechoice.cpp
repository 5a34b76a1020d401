#include "i18n/languagechoice.h"

#include <QLocale>
#include <QtTest>

class tst_LanguageChoice : public QObject
{
    Q_OBJECT

private slots:
    void byLocale_data();
    void byLocale();
};

void tst_LanguageChoice::byLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("choice");

    // Every Chinese locale keeps the source texts, whatever its country or script.
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << 2;
    QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::Taiwan) << 2;
    QTest::newRow("zh_HK") << QLocale(QLocale::Chinese, QLocale::HongKong) << 2;
    QTest::newRow("zh_SG") << QLocale(QLocale::Chinese, QLocale::Singapore) << 2;
    QTest::newRow("zh_Hant_CN") << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript,
                                           QLocale::China)
                                << 2;
    QTest::newRow("zh by name") << QLocale(QStringLiteral("zh")) << 2;

    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << 1;
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << 1;
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << 1;
    QTest::newRow("C") << QLocale::c() << 1;
    QTest::newRow("unknown name") << QLocale(QStringLiteral("xx_YY")) << 1;
}

void tst_LanguageChoice::byLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, choice);
    QCOMPARE(languageChoice(locale), choice);
}

QTEST_GUILESS_MAIN(tst_LanguageChoice)
#include "tst_languagechoice.moc"
