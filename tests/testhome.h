#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

// A temporary HOME for one test. Its Documents folder, the current folder and a bin/ folder put
// first on PATH all live in it, so fakes of system commands go into bin/. When it goes, every
// process whose executable lies in it is ended, and the environment and the current folder are
// restored.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool isValid() const;
    QString path() const;
    QString documents() const;
    QString deploymentFolder() const;
    QString workDir() const;
    QString binDir() const;

    // A script named ps in bin/, run by /bin/sh.
    void installPs(const QByteArray &body);
    // A ps that lists the command names of the processes whose executable lies in this home, so
    // model applications started by other programs on the machine do not count.
    void installScopedPs();
    void removePs();

private:
    struct Saved
    {
        QByteArray name;
        bool set;
        QByteArray value;
    };

    void setEnv(const QByteArray &name, const QByteArray &value);
    void unsetEnv(const QByteArray &name);

    QTemporaryDir dir;
    QList<Saved> saved;
    QString savedCwd;
};
