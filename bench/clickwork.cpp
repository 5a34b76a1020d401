#include "bench/clickwork.h"

#include "bench/modelbuttons.h"
#include "bench/process.h"
#include "bench/report.h"
#include "launcher/deployment.h"
#include "launcher/mainwindow.h"
#include "widgets/mypushbutton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace Bench {

namespace {

enum class Case { FirstDeployment, Unchanged, Stale };

struct ModelFiles
{
    QString model;
    myPushButton *button = nullptr;
    QString heldCopy; // the held executable's bytes on disk, for the reference commands
    QString stale; // the same size, one byte different
    QString target; // where both sides deploy
    qint64 size = 0;
};

bool copyReplacing(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Puts the target in the case's starting state; the copies leave it in the page cache, as a
// file that was just deployed would be, for both sides alike.
bool prepare(const ModelFiles &files, Case c)
{
    switch (c) {
    case Case::FirstDeployment:
        QFile::remove(files.target);
        return !QFile::exists(files.target);
    case Case::Unchanged:
        return copyReplacing(files.heldCopy, files.target);
    case Case::Stale:
        return copyReplacing(files.stale, files.target);
    }
    return false;
}

// Both sides must have left the held executable's bytes at the target.
bool deployedCorrectly(const ModelFiles &files)
{
    QFile target(files.target);
    if (target.size() != files.size || !target.open(QIODevice::ReadOnly))
        return false;
    QFile held(files.heldCopy);
    if (!held.open(QIODevice::ReadOnly))
        return false;
    // The stale file differs in its last byte only.
    target.seek(files.size - 1);
    held.seek(files.size - 1);
    return target.read(1) == held.read(1);
}

double timeLauncher(const ModelFiles &files)
{
    const double start = nowMs();
    files.button->click();
    return nowMs() - start;
}

double timeReference(const ModelFiles &files, Case c)
{
    const std::string held = files.heldCopy.toStdString();
    const std::string target = files.target.toStdString();
    const double start = nowMs();
    if (c == Case::FirstDeployment) {
        run({"cp", held, target});
    } else {
        std::string heldSum, targetSum;
        run({"md5sum", held}, &heldSum);
        run({"md5sum", target}, &targetSum);
        if (heldSum.substr(0, 32) != targetSum.substr(0, 32))
            run({"cp", "--remove-destination", held, target});
    }
    return nowMs() - start;
}

bool setUpFiles(MainWindow &window, const QString &scratch, QList<ModelFiles> &all)
{
    const QString folder = deploymentFolder();
    QDir().mkpath(scratch + QStringLiteral("/held"));
    QDir().mkpath(scratch + QStringLiteral("/stale"));
    const QList<myPushButton *> buttons = modelButtons(window);
    for (myPushButton *button : buttons) {
        ModelFiles files;
        files.model = button->buttonData.toString();
        files.button = button;
        files.heldCopy = scratch + QStringLiteral("/held/") + files.model + QStringLiteral(".exe");
        files.stale = scratch + QStringLiteral("/stale/") + files.model + QStringLiteral(".exe");
        files.target = deployedPath(folder, files.model);

        QFile held(heldExecutable(files.model));
        if (!held.open(QIODevice::ReadOnly)) {
            printNote("click work: no held executable for " + files.model.toStdString());
            return false;
        }
        QByteArray bytes = held.readAll();
        files.size = bytes.size();
        QFile copy(files.heldCopy);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != files.size)
            return false;
        copy.close();
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5a);
        QFile stale(files.stale);
        if (!stale.open(QIODevice::WriteOnly) || stale.write(bytes) != files.size)
            return false;
        all.append(files);
    }
    if (all.isEmpty()) {
        printNote("click work: the window has no model buttons");
        return false;
    }
    return true;
}

} // namespace

bool measureClickWork(MainWindow &window, const QString &scratch, int repetitions)
{
    QList<ModelFiles> all;
    if (!setUpFiles(window, scratch, all))
        return false;

    const struct
    {
        Case c;
        const char *name;
    } cases[] = {{Case::FirstDeployment, "first deployment"},
                 {Case::Unchanged, "unchanged file"},
                 {Case::Stale, "stale file"}};

    for (const ModelFiles &files : all) {
        printNote(files.model.toStdString() + ": " + std::to_string(files.size) + " bytes");
        for (const auto &kind : cases) {
            std::vector<double> launcher, reference;
            // The first round of each side is a warm-up and is not counted.
            for (int i = 0; i <= repetitions; ++i) {
                for (int k = 0; k < 2; ++k) {
                    const bool launcherTurn = (i + k) % 2 == 0;
                    if (!prepare(files, kind.c)) {
                        printNote("click work: cannot prepare " + files.target.toStdString());
                        return false;
                    }
                    const double ms
                        = launcherTurn ? timeLauncher(files) : timeReference(files, kind.c);
                    if (!deployedCorrectly(files)) {
                        printNote(std::string("click work: ")
                                  + (launcherTurn ? "the launcher" : "the reference")
                                  + " left no correct copy at " + files.target.toStdString());
                        return false;
                    }
                    if (i > 0)
                        (launcherTurn ? launcher : reference).push_back(ms);
                }
            }
            printFigure("click " + files.model.toStdString() + " " + kind.name, median(launcher),
                        median(reference), "ms", 1.2);
        }
    }
    return true;
}

} // namespace Bench
