#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the kernel says of running processes, read from /proc.
struct ProcessInfo
{
    QString command; // /proc/<pid>/comm
    QStringList arguments; // /proc/<pid>/cmdline, the program's own name first
    QString workingDirectory; // /proc/<pid>/cwd
};

// Living processes (zombies left out) whose executable is the file at this path.
QList<qint64> processesRunning(const QString &executable);
// Living processes whose executable lies under this folder.
QList<qint64> processesUnder(const QString &folder);
ProcessInfo processInfo(qint64 pid);

// Gone, or a zombie that only waits to be collected. Collects it when it is ours.
bool processEnded(qint64 pid);
// Terminates, kills if need be, and waits until it has ended.
void endProcess(qint64 pid);

// Makes this process the parent of the processes that its children start detached, so that it
// can collect them once they have been ended.
void adoptDetachedProcesses();
