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

// Lets a stale deployed entry be removed. Acts on the entry itself, never on what a link points
// to, and changes nothing that another name of the same file would show.
void makeWritable(const QString &path);

// Gives a freshly deployed copy the permissions it needs to be started.
void setDeployedPermissions(const QString &path);

// Gives a deployed file that matches the held copy the permissions of a fresh copy where it lacks
// them. False when it cannot, or not without changing another name of the same file: the file is
// then to be replaced.
bool keepDeployedPermissions(const QString &path);

// Keeps the window at its size where its flags alone do not.
void fixWindowSize(QWidget *window, const QSize &size);

} // namespace Platform
