/*
 * Fills the option table in two passes, looking for help first so that it wins even when another
 * option on the line is wrong.
 */
#include "SimOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

TSimOptions ReadSimOptions(int argc, char **argv, TSimOptions defaults, const char *usage)
{
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) {
            std::fputs(usage, stdout);
            std::exit(0);
        }
    for (int k = 1; k < argc; k += 2) {
        const char *why = !defaults.count(argv[k]) ? "unknown option" : k + 1 >= argc ? "no value for" : nullptr;
        if (why) {
            std::fprintf(stderr, "%s %s\n\n%s", why, argv[k], usage);
            std::exit(2);
        }
        // An option given twice keeps its last value.
        defaults[argv[k]] = argv[k + 1];
    }
    return defaults;
}
