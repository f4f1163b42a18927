// A TDR page follows the Smith page it was made from: its sliders choose
// the band and the distance range, and every move recomputes its curves.
#include "chartpages/ChartFrame.h"
#include "chartpages/QuickCharts.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QLocale>
#include <QScrollBar>

#include <cmath>
#include <map>

namespace {

// A TDR page's profiles before time 0, by curve, living with the page.
class TTdrBeforeStore : public QObject {
public:
    explicit TTdrBeforeStore(QObject *page) : QObject(page) { setObjectName(QStringLiteral("TdrBefore")); }
    std::map<QString, std::vector<double>> Curves;
};

TTdrBeforeStore *Store(const TChartFrame &page)
{
    return dynamic_cast<TTdrBeforeStore *>(
        page.findChild<QObject *>(QStringLiteral("TdrBefore"), Qt::FindDirectChildrenOnly));
}

} // namespace

std::vector<double> &TdrBefore(TChartFrame &page, const QString &curve)
{
    TTdrBeforeStore *store = Store(page);
    if (!store)
        store = new TTdrBeforeStore(&page);
    return store->Curves[curve];
}

const std::vector<double> *FindTdrBefore(const TChartFrame &page, const QString &curve)
{
    const TTdrBeforeStore *store = Store(page);
    if (!store)
        return nullptr;
    const auto i = store->Curves.find(curve);
    return i == store->Curves.end() || i->second.empty() ? nullptr : &i->second;
}

TTdrOptions TdrOptions()
{
    const TShellSettings figures = ShellServices().Settings();
    TTdrOptions o;
    o.VRange = figures.TdrVRange;
    o.Eeff = figures.TdrEeff;
    o.Autoscale = figures.TdrAutoscale;
    return o;
}

std::vector<double> SmithCurveTdr(const TSmithChart &smith, const TVectCurve &curve, double range, double eeff,
                                  int startPerMille, int stopPerMille, Tfft &fft, double &start, double &stop,
                                  std::vector<double> *before)
{
    if (!(range > 0) || !(eeff > 0))
        throw ERangeError("The TDR range and Eeff must be above 0");
    // Chart units per GHz; a chart without a frequency unit counts in GHz.
    const TFreqUnit *unit = FindFreqUnit(smith.XUnits.toStdString());
    const double e = unit ? 1e9 / unit->Hertz : 1;
    const double fmax = curve.Maxfreq() / e;
    start = startPerMille * fmax / 1000;
    stop = stopPerMille * fmax / 1000;
    // Twelve digits: the bandwidth without the last bits of rounding.
    const QLocale loc;
    ShellServices().SetStatus(4, "BW " + loc.toString(TdrBandwidth(range, eeff) * 1e-9, 'g', 12) + " " + smith.XUnits);
    ShellServices().SetStatus(5, "Range " + loc.toString(range, 'g', 12) + "mm");
    const TTdrBand band{range, eeff, start, stop};
    return TdrProfile([&](double f) { return curve.Value(f * e, -1).Data; }, fmax, band, fft, before);
}

void TChartFrame::TDRUpdate()
{
    if (!FXY || !TDRflag || !ScrollBar1)
        return;
    try {
        // A reloaded page finds its parent by name the first time it is needed.
        if (!ParentChart && !TdrParentName.isEmpty())
            ParentChart = qobject_cast<TChartFrame *>(ShellServices().FindChart(TdrParentName));
        if (!ParentChart || !ParentChart->Smith())
            throw ETrellinError("The TDR page has lost the Smith page it was made from");
        const TSmithChart &smith = *ParentChart->Smith();
        const double range = ScrollBar2->value();
        if (!fft)
            fft = std::make_unique<Tfft>();
        for (int k = 0; k < FXY->CurveCount(); ++k) {
            Tcurve *c = FXY->Getcurve(k);
            const TVectCurve *source = smith.FindcurveX(c->Legend);
            if (!source)
                continue;
            double start = 0, stop = 0;
            const std::vector<double> z =
                SmithCurveTdr(smith, *source, range, TdrEeff, ScrollBar3->value(), ScrollBar1->value(), *fft, start,
                              stop, &TdrBefore(*this, c->Legend));
            Start->SetValue(start);
            Stop->SetValue(stop);
            const double ps = range / (TdrPoints - 1);
            // A marker keeps its distance when the range spreads the points anew.
            TKeptMarkers markers(*FXY, c);
            c->Points.Clear();
            for (int i = 0; i < TdrPoints; ++i)
                c->AddPoint(i * ps, z[std::size_t(i)]);
            markers.Restore(FXY->XUnits);
        }
        FXY->AutoUpdate = true;
        FXY->Repaint();
    } catch (const std::exception &e) {
        // The curves keep their last values; the sliders go, and the status bar says why.
        ScrollBar1->hide();
        ScrollBar3->hide();
        SliderPanel->hide();
        ShellServices().SetStatus(6, QString::fromUtf8(e.what()));
    }
    FXY->DataChanged = false;
}
