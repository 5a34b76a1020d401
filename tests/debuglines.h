#pragma once

#include <QStringList>

// Collects what goes to the debug output while it lives. Warnings and worse are collected apart
// and go on as before.
class DebugLines
{
public:
    DebugLines();
    ~DebugLines();

    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;

    QStringList lines() const;
    QStringList warnings() const;
};
