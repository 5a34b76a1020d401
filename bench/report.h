#pragma once

#include <string>
#include <vector>

namespace Bench {

double median(std::vector<double> values);

// The mean of the middle half of the values: as robust as the median against the odd value far
// off, but it settles with fewer values.
double middleMean(std::vector<double> values);

// One printed line per figure: what was measured, both sides and their ratio, and the target
// when the figure has one (0 for none).
void printFigure(const std::string &name, double launcher, double reference, const char *unit,
                 double target = 0);
// The same with a ratio of its own, for figures whose ratio is not that of the two values shown.
void printFigure(const std::string &name, double launcher, double reference, const char *unit,
                 double ratio, double target);

// True when any figure printed so far has missed its target.
bool anyTargetMissed();

void printNote(const std::string &text);

} // namespace Bench
