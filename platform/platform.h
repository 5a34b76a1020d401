#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QSize;

// What differs between Windows, for which the launcher is made, and the other systems it runs on.
namespace Platform {

struct Command
{
    QString program; // absolute path; empty when the system has no such program
    QStringList arguments;
};

// The system's lister of running processes, never looked up in the current folder.
Command processLister();

// Removes a stale deployed entry whatever its permissions: the entry itself, never what a link
// points to, and never a folder. Another name of the same file keeps its content and permissions.
// True when the entry is gone, or goes as soon as nothing holds it open.
bool removeStaleEntry(const QString &path);

// Gives a freshly deployed copy the permissions it needs to be started.
void setDeployedPermissions(const QString &path);

// Gives a deployed file that matches the held copy the permissions of a fresh copy where it lacks
// them. False when it cannot, or not without changing another name of the same file: the file is
// then to be replaced.
bool keepDeployedPermissions(const QString &path);

// Keeps the window at its size where its flags alone do not.
void fixWindowSize(QWidget *window, const QSize &size);

} // namespace Platform
