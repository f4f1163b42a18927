#include "instruments/capture/CaptureHost.h"

#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"

#include <QDialog>

namespace {

class TNoWindowHost : public ICaptureHost {
public:
    std::vector<TInstrument *> Instruments() const override { return {}; }
    TInstrument *FindInstrument(const QString &) const override { return nullptr; }
    QString CaptureInstrumentName() const override { return {}; }
    void SetStopEnabled(bool) override {}
    TChartFrame *ActiveChart() const override { return nullptr; }
    TChartFrame *AddChart(const QString &, TgraphType) override { throw ETrellinError("No main window"); }
    void AddDataFile(std::unique_ptr<TtouchstoneFile>) override { throw ETrellinError("No main window"); }
    bool AbortRequested() const override { return false; }
    int ExecModal(QDialog &dialog) override { return dialog.exec(); }
    void ShowHelp(const QString &) override {}
};

TNoWindowHost DefaultHost;
ICaptureHost *Installed = nullptr;

} // namespace

ICaptureHost &CaptureHost() { return Installed ? *Installed : DefaultHost; }

void SetCaptureHost(ICaptureHost *host) { Installed = host; }

TCaptureHostScope::TCaptureHostScope(ICaptureHost *host) : FPrevious(Installed) { Installed = host; }

TCaptureHostScope::~TCaptureHostScope() { Installed = FPrevious; }
