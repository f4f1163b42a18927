#pragma once
// How network data files write a complex value as two numbers: magnitude and
// angle, dB and angle (angles in degrees), or real and imaginary part; the
// one conversion of such a pair for every reader.

#include "numeric/Complex.h"

#include <string_view>

// The order is the one the program's settings store (0 MA, 1 DB, 2 RI).
enum class TPairFormat { MA, DB, RI };

// The format an option line names, in upper case: "DB", "MA", and RI for any
// other word (Touchstone and MDIF alike).
TPairFormat PairFormatOf(std::string_view upper);

// The pair (a, b) written in format, as real and imaginary part.
Tcomplex PairToRI(TPairFormat format, double a, double b);
