#include "bench/report.h"

#include <algorithm>
#include <cstdio>

namespace Bench {

namespace {
bool missed = false;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double middleMean(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t quarter = values.size() / 4;
    double sum = 0;
    for (size_t i = quarter; i < values.size() - quarter; ++i)
        sum += values[i];
    return sum / double(values.size() - 2 * quarter);
}

void printFigure(const std::string &name, double launcher, double reference, const char *unit,
                 double target)
{
    printFigure(name, launcher, reference, unit, reference > 0 ? launcher / reference : 0, target);
}

void printFigure(const std::string &name, double launcher, double reference, const char *unit,
                 double ratio, double target)
{
    char verdict[48] = "";
    if (target > 0) {
        const bool ok = ratio <= target;
        missed = missed || !ok;
        std::snprintf(verdict, sizeof verdict, "  (target <= %.1f: %s)", target,
                      ok ? "met" : "MISSED");
    }
    std::printf("%-38s launcher %9.2f %-3s  reference %9.2f %-3s  ratio %5.2f%s\n", name.c_str(),
                launcher, unit, reference, unit, ratio, verdict);
    std::fflush(stdout);
}

bool anyTargetMissed()
{
    return missed;
}

void printNote(const std::string &text)
{
    std::printf("# %s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace Bench
