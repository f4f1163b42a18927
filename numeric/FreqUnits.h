#pragma once
// The frequency-unit words of data files, option lines and chart axes ("HZ",
// "KHZ", "MHZ", "GHZ", "THZ", "PHZ", taken in any case), each with its hertz:
// one table for the readers, the option lists of the dialogs and the charts'
// scaling. FreqMultiplier (Vorntypes.h) gives a word's hertz from it. Quantities.h has its own table for the simulator's units, where
// "mHz" and "MHz" differ; the file formats know no millihertz.

#include <cstddef>
#include <span>
#include <string_view>

struct TFreqUnit {
    const char *Word;   // as files write it: "GHZ"
    const char *Text;   // as a chart's axis names it: "GHz"
    const char *Period; // the time unit of its period, as the program writes it: "nS"
    double Hertz;
};

// Hz up to PHz, smallest first.
std::span<const TFreqUnit> FreqUnitTable();
// The unit of the word in any case; null for any other word.
const TFreqUnit *FindFreqUnit(std::string_view word);
// The unit frequencies up to highest (counted in units of unitHertz) are
// shown in: the largest unit up to largestHertz that highest exceeds, Hz
// when it exceeds none. Chart axes go up to GHz, Touchstone files to THz.
const TFreqUnit &FreqUnitFor(double highest, double unitHertz = 1, double largestHertz = 1e9);

// A frequency of `fromHertz` units in units of `toHertz`: where the two are
// a power of ten apart (every pair of the table), the double nearest to the
// value's decimal text with its point moved, so that 0.218 GHz is 218 MHz
// and 218000000 Hz exactly, not the 217999999.99999997 of a product, and a
// frequency read in one unit and written in another keeps its digits. Any
// other ratio is a plain product.
double ScaleFrequency(double value, double fromHertz, double toHertz);
