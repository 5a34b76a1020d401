#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// Root may read, write and remove whatever the modes say, so a case built on a mode exists only
// for an ordinary account.
inline bool modesAreIgnored()
{
    return ::geteuid() == 0;
}

// Gives an entry another mode while it lives and its own mode back when it goes, also when a
// check has failed early: an ordinary account could not remove the temporary home otherwise.
class ModeChange
{
public:
    ModeChange(const QString &path, mode_t mode) : name(QFile::encodeName(path))
    {
        struct stat st = {};
        valid = ::stat(name.constData(), &st) == 0;
        previous = st.st_mode & 07777;
        valid = valid && ::chmod(name.constData(), mode) == 0;
    }

    ~ModeChange()
    {
        if (valid)
            ::chmod(name.constData(), previous);
    }

    ModeChange(const ModeChange &) = delete;
    ModeChange &operator=(const ModeChange &) = delete;

    bool isValid() const { return valid; }

private:
    QByteArray name;
    mode_t previous = 0;
    bool valid = false;
};
