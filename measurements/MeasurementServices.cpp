/*
 * Gives the seam a stateless fallback whose lookups return null, no source or an empty list, so
 * callers have an object to ask before services are installed.
 */
#include "measurements/MeasurementServices.h"

namespace {

class TNoServices : public TMeasurementServices {
public:
    TSweep *FindSweep(const QString &) override { return nullptr; }
    TSweep *ProjectSweep() override { return nullptr; }
    TMeasureSource FindSource(const QString &) override { return {}; }
    std::vector<TChartMeasurements> Measurements() override { return {}; }
    TTimeDomainOptions TimeOptions() override { return {}; }
    bool Loading() override { return false; }
};

} // namespace

template <>
TMeasurementServices &TSeam<TMeasurementServices>::Default()
{
    // Static because the returned reference must outlive the call.
    static TNoServices noServices;
    return noServices;
}
