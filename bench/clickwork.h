#pragma once

class MainWindow;
class QString;

namespace Bench {

// Times the window's click slot on each model's button in three cases (no deployed file, an
// unchanged one, a stale one) against md5sum and cp doing the same work on the same files.
// scratch is a folder of the benchmark's own. False when it could not run.
bool measureClickWork(MainWindow &window, const QString &scratch, int repetitions);

} // namespace Bench
