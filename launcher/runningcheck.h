#pragma once

class QString;
class QStringList;

// The first of the models, in list order, whose name occurs anywhere in the process list's
// text (case-sensitive); empty when none does.
QString firstModelIn(const QString &processList, const QStringList &models);

// Asks the system's process lister which model application runs. The lister gets 5000 ms: what it
// printed by then counts, and it is ended then. A lister that cannot run counts as an empty list.
QString runningModel(const QStringList &models);
