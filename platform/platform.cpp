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

namespace {

// FileDispositionInfoEx and its flags, with the values that Windows gives them. Not every kit's
// headers declare them, and the one-step removal must be built in with any of them.
constexpr auto dispositionInfoEx = FILE_INFO_BY_HANDLE_CLASS(21);
constexpr ULONG dispositionDelete = 0x1;
constexpr ULONG dispositionPosixSemantics = 0x2;
constexpr ULONG dispositionForceImageSectionCheck = 0x4;
constexpr ULONG dispositionIgnoreReadOnlyAttribute = 0x10;

struct DispositionInfoEx
{
    ULONG flags;
};

// Zero attributes would mean "leave them as they are".
bool setAttributes(HANDLE entry, DWORD attributes)
{
    FILE_BASIC_INFO basic = {}; // zero times stay as they are
    basic.FileAttributes = attributes ? attributes : DWORD(FILE_ATTRIBUTE_NORMAL);
    return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof(basic));
}

// The read-only attribute belongs to the file, which all its names share, so it is never left
// cleared. From Windows 10 1809 on NTFS the name goes at once despite it, though, as with a plain
// deletion, not while a program runs from the file. Elsewhere the attribute counts only when the
// name is marked: it is cleared for that moment and put back, and the name goes at the close.
bool markForDeletion(HANDLE entry, DWORD attributes)
{
    DispositionInfoEx ex
        = {dispositionDelete | dispositionPosixSemantics | dispositionForceImageSectionCheck
           | dispositionIgnoreReadOnlyAttribute};
    if (SetFileInformationByHandle(entry, dispositionInfoEx, &ex, sizeof(ex)))
        return true;
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    if (readOnly && !setAttributes(entry, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)))
        return false;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool marked
        = SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof(disposition));
    if (readOnly)
        setAttributes(entry, attributes);
    return marked;
}

} // namespace

// Everything goes through one handle to the entry itself: a link is opened as a link, not
// followed, and what is marked is what was looked at. A folder stays; a link to one goes as a link.
bool removeStaleEntry(const QString &path)
{
    const HANDLE entry = CreateFileW(
        reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
        DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE)
        return false;
    FILE_ATTRIBUTE_TAG_INFO info;
    const bool removed
        = GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &info, sizeof(info))
        && (!(info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            || ((info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                && IsReparseTagNameSurrogate(info.ReparseTag)))
        && markForDeletion(entry, info.FileAttributes);
    CloseHandle(entry);
    return removed;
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

// Removing an entry takes write permission on its folder, not on the entry, and unlink removes
// the name alone, never what a link points to nor a folder.
bool removeStaleEntry(const QString &path)
{
    return QFile::remove(path);
}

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
