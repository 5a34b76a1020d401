#include "i18n/languagechoice.h"
#include "i18n/setlanguage.h"
#include "launcher/mainwindow.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication a(argc, argv);

    // The form takes its texts while it is built, so the language comes first.
    SetLanguage *language = SetLanguage::instance();
    if (languageChoice(QLocale()) == 1)
        language->setLanguage(1);

    MainWindow w;
    w.show();
    return a.exec();
}
