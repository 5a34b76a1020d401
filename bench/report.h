#pragma once

#include <string>
#include <vector>

namespace Bench {

double median(std::vector<double> values);

// One printed line per figure: what was measured, both sides and their ratio, and the target
// when the figure has one (0 for none).
void printFigure(const std::string &name, double launcher, double reference, const char *unit,
                 double target = 0);

// True when any figure printed so far has missed its target.
bool anyTargetMissed();

void printNote(const std::string &text);

} // namespace Bench
