#include "i18n/languagechoice.h"

#include <QLocale>

int languageChoice(const QLocale &locale)
{
    return locale.language() == QLocale::Chinese ? 2 : 1;
}
