#include "launcher/runningcheck.h"

#include "platform/platform.h"

#include <QProcess>
#include <QString>
#include <QStringList>

QString firstModelIn(const QString &processList, const QStringList &models)
{
    for (const QString &model : models) {
        if (processList.indexOf(model, 0, Qt::CaseSensitive) != -1)
            return model;
    }
    return QString();
}

QString runningModel(const QStringList &models)
{
    const Platform::Command lister = Platform::processLister();
    if (lister.program.isEmpty())
        return QString();
    QProcess process;
    process.start(lister.program, lister.arguments, QIODevice::ReadWrite);
    process.waitForFinished(5000);
    const QString processList = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString found = firstModelIn(processList, models);
    process.close();
    return found;
}
