#include "processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

QString executableOf(qint64 pid)
{
    return QFileInfo(procPath(pid, "exe")).symLinkTarget();
}

// Gone or a zombie, read from the kernel's process state alone.
bool stateEnded(qint64 pid)
{
    QFile stat(procPath(pid, "stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the command name, which is in brackets and may hold blanks itself.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// Scanning must not collect anything: a child may belong to a QProcess that waits for it.
QList<qint64> livingPids()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && !stateEnded(pid))
            pids.append(pid);
    }
    return pids;
}

} // namespace

QList<qint64> processesRunning(const QString &executable)
{
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    QList<qint64> found;
    if (wanted.isEmpty())
        return found;
    for (qint64 pid : livingPids()) {
        if (executableOf(pid) == wanted)
            found.append(pid);
    }
    return found;
}

QList<qint64> processesUnder(const QString &folder)
{
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QList<qint64> found;
    for (qint64 pid : livingPids()) {
        if (executableOf(pid).startsWith(prefix))
            found.append(pid);
    }
    return found;
}

ProcessInfo processInfo(qint64 pid)
{
    ProcessInfo info;
    QFile comm(procPath(pid, "comm"));
    if (comm.open(QIODevice::ReadOnly))
        info.command = QString::fromLocal8Bit(comm.readAll()).trimmed();
    QFile cmdline(procPath(pid, "cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        QByteArray all = cmdline.readAll();
        if (all.endsWith('\0'))
            all.chop(1);
        for (const QByteArray &argument : all.split('\0'))
            info.arguments.append(QString::fromLocal8Bit(argument));
    }
    info.workingDirectory = QFileInfo(procPath(pid, "cwd")).symLinkTarget();
    return info;
}

bool processEnded(qint64 pid)
{
    if (!stateEnded(pid))
        return false;
    ::waitpid(pid_t(pid), nullptr, WNOHANG);
    return true;
}

void endProcess(qint64 pid)
{
    if (processEnded(pid))
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (QTest::qWaitFor([pid] { return processEnded(pid); }, 5000))
        return;
    ::kill(pid_t(pid), SIGKILL);
    const bool ended = QTest::qWaitFor([pid] { return processEnded(pid); }, 5000);
    if (!ended)
        qWarning("process %lld outlived SIGKILL", pid);
}

void adoptDetachedProcesses()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}
