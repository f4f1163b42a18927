/*
 * Supplies the fallback capture host, used while no other host is installed, so captures can run
 * without a main window.
 */
#include "instruments/capture/CaptureHost.h"

#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

#include <QDialog>

namespace {

class TNoWindowHost : public TCaptureHost {
public:
    QString CaptureInstrumentName() const override { return {}; }
    void SetStopEnabled(bool) override {}
    TChartFrame *ActiveChart() const override { return nullptr; }
    void AddDataFile(std::unique_ptr<TtouchstoneFile>) override { throw ETrellinError("No main window"); }
    int ExecModal(QDialog &dialog) override { return dialog.exec(); }
};

} // namespace

template <>
TCaptureHost &TSeam<TCaptureHost>::Default()
{
    // Built on the first request and shared by later ones; it holds no state.
    static TNoWindowHost defaultHost;
    return defaultHost;
}
