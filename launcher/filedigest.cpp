#include "launcher/filedigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>

QString md5OfFile(const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    hash.addData(&file);
    const QString digest = QString::fromLatin1(hash.result().toHex());
    file.close();
    return digest;
}
