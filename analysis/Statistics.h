#pragma once
// The statistics of values taken across several curves at one X position:
// the positions themselves, mean, standard deviation and a histogram.

#include <vector>

// n positions from xmin to xmax, both included. No positions for n = 0;
// a single position leaves the spacing undefined and raises.
std::vector<double> StatPositions(double xmin, double xmax, int n);
double MeanOf(const std::vector<double> &values);
// The population standard deviation (divided by n) about mean.
double SigmaOf(const std::vector<double> &values, double mean);

// Counts over bins+1 bin centres low, low + width, ... : each value falls
// to the nearest centre (halves to the even one).
struct TBins {
    double Low = 0;
    double Width = 0;
    std::vector<int> Counts;
};
// False when every value is the same (no width to divide); raises for no bins.
bool Histogram(const std::vector<double> &values, int bins, TBins &out);
