// The load-pull kinds: contour lines of a measured quantity, and the
// measured source points themselves.
#include "analysis/KindHandlers.h"

#include "analysis/ContourMapper.h"
#include "numeric/Errors.h"

namespace KindHandlers
{

void LoadPull(TmeasureCalc &m, TSubmeasure kind)
{
    const TLoadPullPoints *data = m.LoadPullData();
    if (!data)
        throw ETrellinError(std::string(MeasureKindInfo(kind).code) +
                            " needs a load-pull data set as its source");
    if (kind == M_LPCM) {
        // The X sweep's items are the contour levels.
        m.Contours = {};
        TContourMapper mapper(*data);
        mapper.ContourChart(m.Contours, m.LPindex, m.Xpoints ? m.Xpoints->Items : std::vector<double>{});
        PlaceLevelLabels(m.Contours.segments);
        return;
    }
    const int n = data->Count();
    if (static_cast<int>(data->y.size()) < n)
        throw ETrellinError("The load-pull data set's points are incomplete");
    StartResults(m, n);
    for (int i = 0; i < n; ++i)
        m.results[i] =
            ZtoGamma(Tcomplex{data->x[static_cast<std::size_t>(i)], data->y[static_cast<std::size_t>(i)]});
}

} // namespace KindHandlers
