#pragma once

#include <string>

namespace Bench {

struct StartupPrograms
{
    std::string launcher; // the launcher's executable
    std::string bareWindow; // the benchmark's bare main window of the same size
    std::string decodeProbe; // decodes the launcher's background picture twice, fresh
    std::string home; // a temporary HOME for both
    int repetitions;
};

// Times both programs from their start to their window's first painted frame on a virtual X
// display of our own, and takes their peak resident memory. False when it could not run.
bool measureStartup(const StartupPrograms &programs);

} // namespace Bench
