#include "debuglines.h"

#include <QtGlobal>

namespace {

QStringList collected;
QStringList warned;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg) {
        collected.append(message);
        return;
    }
    if (type != QtInfoMsg)
        warned.append(message);
    previous(type, context, message);
}

} // namespace

DebugLines::DebugLines()
{
    collected.clear();
    warned.clear();
    previous = qInstallMessageHandler(collect);
}

DebugLines::~DebugLines()
{
    qInstallMessageHandler(previous);
}

QStringList DebugLines::lines() const
{
    return collected;
}

QStringList DebugLines::warnings() const
{
    return warned;
}
