#include "chartpages/ChartPageHost.h"

namespace {

class TNoHost : public TChartPageHost {
public:
    TDraggedItem DraggedItem(const QObject *) override { return {}; }
    bool CanAddMeasurement() override { return false; }
    void AddMeasurement(TChartFrame &) override {}
    bool CanCapture(const TChartFrame &, TChartCapture) override { return false; }
    void Capture(TChartFrame &, TChartCapture) override {}
};

} // namespace

template <>
TChartPageHost &TSeam<TChartPageHost>::Default()
{
    static TNoHost none;
    return none;
}

QString ChartCaptureText(TChartCapture item)
{
    switch (item) {
    case TChartCapture::S11: return QStringLiteral("S11");
    case TChartCapture::S12: return QStringLiteral("S12");
    case TChartCapture::S21: return QStringLiteral("S21");
    case TChartCapture::S22: return QStringLiteral("S22");
    case TChartCapture::Snap: return QStringLiteral("Snap");
    case TChartCapture::Memory: return QStringLiteral("Memory");
    case TChartCapture::Catalog: return QStringLiteral("Catalog");
    case TChartCapture::ScreenSnap: break;
    }
    return QStringLiteral("ScreenSnap");
}
