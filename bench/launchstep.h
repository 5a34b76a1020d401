#pragma once

class MainWindow;

namespace Bench {

// Times the running check with the system's process lister, and the launch step from its start
// to the started model application existing, against the same commands run directly.
// The window's buttons must have deployed their models already. False when it could not run.
bool measureLaunchStep(MainWindow &window, int repetitions);

} // namespace Bench
