#pragma once

#include <QStringList>

// Collects what goes to the debug output while it lives; other messages go on as before.
class DebugLines
{
public:
    DebugLines();
    ~DebugLines();

    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;

    QStringList lines() const;
};
