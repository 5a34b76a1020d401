#pragma once

class QLocale;

// The program entry's language choice: 2 for any Chinese locale, 1 (English) for every other,
// the C locale included.
int languageChoice(const QLocale &locale);
