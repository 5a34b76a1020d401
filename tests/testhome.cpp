#include "testhome.h"

#include "processes.h"

#include <QDir>
#include <QFile>

TestHome::TestHome() : savedCwd(QDir::currentPath())
{
    if (!dir.isValid())
        return;
    QDir home(dir.path());
    home.mkpath(QStringLiteral("bin"));
    home.mkpath(QStringLiteral("work"));
    home.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    setEnv("HOME", QFile::encodeName(dir.path()));
    setEnv("PATH", QFile::encodeName(binDir()) + ':' + qgetenv("PATH"));
    setEnv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("runtime"))));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_DOCUMENTS_DIR"})
        unsetEnv(name);
    QDir::setCurrent(workDir());
}

TestHome::~TestHome()
{
    if (dir.isValid()) {
        for (qint64 pid : processesUnder(dir.path()))
            endProcess(pid);
    }
    QDir::setCurrent(savedCwd);
    for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
        if (it->set)
            qputenv(it->name.constData(), it->value);
        else
            qunsetenv(it->name.constData());
    }
}

bool TestHome::isValid() const
{
    return dir.isValid();
}

QString TestHome::path() const
{
    return dir.path();
}

QString TestHome::documents() const
{
    return dir.path() + QStringLiteral("/Documents");
}

QString TestHome::deploymentFolder() const
{
    return documents() + QStringLiteral("/KORVALIS_APP/");
}

QString TestHome::workDir() const
{
    return dir.path() + QStringLiteral("/work");
}

QString TestHome::binDir() const
{
    return dir.path() + QStringLiteral("/bin");
}

void TestHome::installPs(const QByteArray &body)
{
    QFile ps(binDir() + QStringLiteral("/ps"));
    ps.remove();
    if (!ps.open(QIODevice::WriteOnly))
        return;
    ps.write("#!/bin/sh\n" + body + '\n');
    ps.close();
    ps.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                      | QFileDevice::ExeOther);
}

void TestHome::installScopedPs()
{
    installPs("find /proc -mindepth 2 -maxdepth 2 -name exe -lname '"
              + QFile::encodeName(dir.path())
              + "/*' -printf '%h\\n' 2>/dev/null | while read -r p; do\n"
                "    cat \"$p/comm\" 2>/dev/null\n"
                "done");
}

void TestHome::removePs()
{
    QFile::remove(binDir() + QStringLiteral("/ps"));
}

void TestHome::setEnv(const QByteArray &name, const QByteArray &value)
{
    saved.append({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
    qputenv(name.constData(), value);
}

void TestHome::unsetEnv(const QByteArray &name)
{
    saved.append({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
    qunsetenv(name.constData());
}
