#include "numeric/Errors.h"

#include <cstring>

void RaiseAssertion(const char *file, int line, const std::string &what)
{
    // Keep only the path below the source tree so messages do not depend on
    // where the program was built.
    const char *unit = file;
    for (const char *marker : {"numeric/", "data/", "charts/", "chartpages/", "shell/", "analysis/",
                               "instruments/", "simulator/", "schematic/", "automation/",
                               "scriptlang/", "layout/", "platform/"}) {
        if (const char *p = std::strstr(file, marker)) {
            unit = p;
            break;
        }
    }
    std::string msg = "Assertion failure (" + std::string(unit) + ", line " + std::to_string(line) + ")";
    if (!what.empty())
        msg += ": " + what;
    throw EAssertionFailed(msg);
}
