#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Child processes started and timed without the toolkit, so that the reference side pays only for
// the commands themselves.
namespace Bench {

using Strings = std::vector<std::string>;

double nowMs();

// The current environment with the given NAME=value entries replacing or adding to it; an entry
// without '=' removes that variable.
Strings environmentWith(const Strings &changes);

// Starts argv[0] (looked up in PATH when it has no slash); -1 when it could not be started.
// The standard output goes to outputFd when given, else to /dev/null; standard error to /dev/null.
pid_t spawn(const Strings &argv, const Strings *environment = nullptr, int outputFd = -1);

// Runs a command to its end and gives its exit status, or -1 when it could not run.
int run(const Strings &argv, std::string *output = nullptr);

// Ends a process of ours (a child, or an orphan handed to us as subreaper) and reaps it.
void endProcess(pid_t pid);

// Peak resident memory of a running process in KiB (VmHWM), 0 when unknown.
long peakResidentKiB(pid_t pid);

// The ids of all processes now, and the command line (arguments joined by NUL) of one.
std::vector<pid_t> processIds();
std::string commandLine(pid_t pid);

} // namespace Bench
