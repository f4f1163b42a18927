/*
 * Spaces X positions evenly and reduces a set of values to mean, deviation and histogram. SigmaOf
 * takes the mean as an argument, so MeanOf comes first. Empty input gives 0 or false, not an
 * exception.
 */
#include "analysis/Statistics.h"

#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>

std::vector<double> StatPositions(double xmin, double xmax, int n)
{
    if (n <= 0)
        return {};
    // Thrown here because the spacing below divides by n - 1.
    if (n == 1)
        throw ERangeError("Statistics need at least 2 X points");
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        x[static_cast<std::size_t>(k)] = xmin + k * (xmax - xmin) / (n - 1);
    return x;
}

double MeanOf(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    double s = 0;
    for (double v : values)
        s += v;
    return s / static_cast<double>(values.size());
}

double SigmaOf(const std::vector<double> &values, double mean)
{
    if (values.empty())
        return 0;
    double s = 0;
    for (double v : values)
        s += (v - mean) * (v - mean);
    return std::sqrt(s / static_cast<double>(values.size()));
}

bool Histogram(const std::vector<double> &values, int bins, TBins &out)
{
    if (bins <= 0)
        throw ERangeError("The number of bins must be at least 1");
    if (values.empty())
        return false;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double w = (*hi - *lo) / bins;
    // Returning before out is written leaves the caller's bins as they were.
    if (w == 0)
        return false;
    out.Low = *lo;
    out.Width = w;
    // Centres sit on both extremes, hence one more count than bins: 0 to 10 in 5 bins has centres
    // 0, 2, ... 10.
    out.Counts.assign(static_cast<std::size_t>(bins) + 1, 0);
    for (double v : values) {
        // With width 2 from 0, the value 3 gives 1.5 and goes to index 2, in the default rounding
        // mode.
        const double i = std::nearbyint((v - *lo) / w);
        ++out.Counts[static_cast<std::size_t>(std::clamp(i, 0.0, double(bins)))];
    }
    return true;
}
