#pragma once
// The trace lists of the capture toolbar: for each instrument family a table
// of trace names per model, read from the program folder's "Itraces.txt".
//
// File format (keyword text): "!" starts a comment line, blank lines are
// skipped; a section line is its keyword ("Specana", "Scalar", "Scope",
// "NFmeter", any case) followed by "=" or a blank and the number of rows N;
// the N lines after it list one model's trace names each, separated by
// blanks, tabs or commas (a name may be quoted).

#include "shell/ShellGlobals.h"

#include <QString>

struct TTraceLists {
    TTraceTable Specana, Scalar, Scope, NFmeter;
};

// Raises ETrellinError when the file cannot be read or a row count is no number.
TTraceLists ReadTraceLists(const QString &fileName);
