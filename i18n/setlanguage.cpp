#include "i18n/setlanguage.h"

#include <QCoreApplication>
#include <QTranslator>

SetLanguage *SetLanguage::self = nullptr;

// Lives until the process ends: nothing deletes the service or its translator.
SetLanguage *SetLanguage::instance()
{
    if (!self)
        self = new SetLanguage;
    return self;
}

SetLanguage::SetLanguage() : QObject(nullptr), language(0)
{
    translator = new QTranslator;
}

void SetLanguage::setLanguage(int value)
{
    if (value == language)
        return;

    QCoreApplication::removeTranslator(translator);
    if (value == 1) {
        // A file that does not load leaves the language as it was and says nothing.
        if (!translator->load(QStringLiteral(":/QT_English.qm")))
            return;
        QCoreApplication::installTranslator(translator);
    }
    language = value;
    emit LanguageChaned();
}
