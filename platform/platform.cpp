#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// Clears the read-only attribute that every deployed copy carries, on the entry itself: a link is
// opened as a link, not followed. The attribute of a file with more than one name belongs to all
// of them, so such a file keeps it.
void makeWritable(const QString &path)
{
    const HANDLE file = CreateFileW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
        FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        && (info.nNumberOfLinks <= 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        FILE_BASIC_INFO basic = {}; // zero times stay as they are
        basic.FileAttributes = info.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
        if (basic.FileAttributes == 0)
            basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic));
    }
    CloseHandle(file);
}

// The copy keeps the read-only attribute of the held executable.
void setDeployedPermissions(const QString &) { }

// The attributes of an unchanged file stay as they are.
bool keepDeployedPermissions(const QString &)
{
    return true;
}

// The window flags already give a fixed-size window.
void fixWindowSize(QWidget *, const QSize &) { }

#else

// r-xr-xr-x: what a deployed copy needs to be started by everybody, and nothing more.
constexpr mode_t deployedMode = S_IRUSR | S_IXUSR | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;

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

// Removing an entry takes write permission on its folder, not on the entry: nothing to do.
void makeWritable(const QString &) { }

// A copy out of the resource tree is read-only but not executable.
void setDeployedPermissions(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), deployedMode);
}

// Opened without following a link and without waiting on a pipe; the mode is changed through the
// open file, so it is the file that was checked.
bool keepDeployedPermissions(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool kept = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (kept && (st.st_mode & deployedMode) != deployedMode)
        kept = st.st_nlink == 1 && ::fchmod(fd, deployedMode) == 0;
    ::close(fd);
    return kept;
}

// X11 window managers know nothing of the Windows fixed-size flag.
void fixWindowSize(QWidget *window, const QSize &size)
{
    window->setFixedSize(size);
}

#endif

} // namespace Platform
