#pragma once
// The built-in words of the circuit expression parser: constants, the
// operators with their precedences (a lower number binds tighter) and the
// functions, and the arithmetic rules they share.

#include "simulator/expressions/ExprWords.h"

#include <memory>
#include <vector>

// The built-in words in the order the parser registers them; ArgSeparators
// are the characters that separate function arguments.
std::vector<std::unique_ptr<TExprWord>> BuiltinWords(const QString &ArgSeparators);

// x rounded to the nearest integer, ties to even. NaN, infinities and values
// beyond the 64-bit range raise "Invalid floating point operation".
long long RoundToInt64(double x);

// a to the power b: an integral b of magnitude up to 2^31 - 1 by repeated
// squaring (so negative bases work), any other b as e^(b ln a), 0 for a = 0.
double PowerOf(double a, double b);
