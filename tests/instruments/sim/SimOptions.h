#pragma once
// The command line of the simulated-instrument programs: "--name value"
// pairs over a table of defaults. "--help" (or "-h") prints usage and the
// program ends with 0; an option the table does not hold, or one without
// its value, is named on standard error with usage, and the program ends
// with 2: it never starts serving on a line it did not understand.

#include <map>
#include <string>

using TSimOptions = std::map<std::string, std::string>;

// The options of argv over defaults; usage is the program's help text.
TSimOptions ReadSimOptions(int argc, char **argv, TSimOptions defaults, const char *usage);
