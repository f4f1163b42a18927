// The page kinds table: one row a chart kind, read by the shell's page
// makers, File > New, the project tree and File > Open.
#include "chartpages/ShippedPageKinds.h"

#include "numeric/Errors.h"

#include <algorithm>
#include <string>

namespace {

std::vector<const TChartPageKind *> &KindsTable()
{
    // Built on the first call, so it does not depend on the order in which static objects of other
    // files start up.
    static std::vector<const TChartPageKind *> kinds{&XYPageKind(), &SmithPageKind()};
    return kinds;
}

} // namespace

const std::vector<const TChartPageKind *> &ChartPageKinds() { return KindsTable(); }

const TChartPageKind *FindChartPageKind(int code)
{
    for (const TChartPageKind *kind : KindsTable())
        if (kind->Row.Code == code)
            return kind;
    return nullptr;
}

const TChartPageKind *FindChartPageKind(TpageType page)
{
    for (const TChartPageKind *kind : KindsTable())
        if (kind->Row.Page == page)
            return kind;
    return nullptr;
}

// Unlike the finders, answers an unknown code with an exception, so callers need no null test.
const TChartPageKind &ChartPageKind(TgraphType type)
{
    const TChartPageKind *kind = FindChartPageKind(int(type));
    if (!kind)
        throw ETrellinError("No chart page kind of code " + std::to_string(int(type)));
    return *kind;
}

const TChartPageKind &ChartPageKindFor(TFileKind file)
{
    // The first row that lists the file kind wins; failing that, the last row with OpensTheRest.
    // One row must set that flag, or there is nothing to return.
    const TChartPageKind *rest = nullptr;
    for (const TChartPageKind *kind : KindsTable()) {
        if (std::ranges::find(kind->Row.Opens, file) != kind->Row.Opens.end())
            return *kind;
        if (kind->Row.OpensTheRest)
            rest = kind;
    }
    return *rest;
}

// Added at the end, so the finders prefer an earlier row with the same code. Only the address is
// kept: kind must outlive the scope.
TChartPageKindScope::TChartPageKindScope(const TChartPageKind &kind) : FKind(kind) { KindsTable().push_back(&kind); }

TChartPageKindScope::~TChartPageKindScope() { std::erase(KindsTable(), &FKind); }
