#include "debuglines.h"

#include <QtGlobal>

namespace {

QStringList collected;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        collected.append(message);
    else
        previous(type, context, message);
}

} // namespace

DebugLines::DebugLines()
{
    collected.clear();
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
