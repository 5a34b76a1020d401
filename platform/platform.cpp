#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Platform {

#ifdef Q_OS_WIN

// Windows searches the current folder before the search path: only the system folder's own
// tasklist is run.
Command processLister()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    const QString system = QDir::fromNativeSeparators(QString::fromWCharArray(folder, int(length)));
    return {system + QStringLiteral("/tasklist.exe"), {}};
}

// Clears the read-only attribute that every deployed copy carries.
void makeWritable(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther);
}

// The copy keeps the read-only attribute of the held executable.
void setDeployedPermissions(const QString &) { }

// The window flags already give a fixed-size window.
void fixWindowSize(QWidget *, const QSize &) { }

#else

// Only absolute entries of PATH count: an empty or relative one would mean the current folder.
Command processLister()
{
    const QStringList folders
        = QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QFileInfo ps(QDir(folder).filePath(QStringLiteral("ps")));
        if (ps.isFile() && ps.isExecutable())
            return {ps.absoluteFilePath(),
                    {QStringLiteral("-e"), QStringLiteral("-o"), QStringLiteral("comm=")}};
    }
    return {};
}

// Windows' value for this would leave the owner unable to read or run a file that then cannot be
// removed; adding the owner's write permission is all that is needed here. The user flags are left
// out because they tell what the caller may do (everything, for root), not the file's mode.
void makeWritable(const QString &path)
{
    const QFileDevice::Permissions ownerGroupOther = QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QFile::setPermissions(path, ownerGroupOther | QFileDevice::WriteOwner);
}

// A copy out of the resource tree is read-only but not executable.
void setDeployedPermissions(const QString &path)
{
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                              | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
}

// X11 window managers know nothing of the Windows fixed-size flag.
void fixWindowSize(QWidget *window, const QSize &size)
{
    window->setFixedSize(size);
}

#endif

} // namespace Platform
