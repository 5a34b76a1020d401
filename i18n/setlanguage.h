#pragma once

#include <QObject>

class QTranslator;

// The process-wide owner of the one translator and of the active language:
// 0 nothing chosen yet, 1 English installed, anything else as last passed in.
class SetLanguage : public QObject
{
    Q_OBJECT

public:
    static SetLanguage *instance();

    void setLanguage(int value);

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *translator;
    int language;

    static SetLanguage *self;
};
