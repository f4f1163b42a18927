// A TDR page follows the Smith page it was made from: its sliders choose
// the band and the distance range, and every move recomputes its curves.
#include "chartpages/ChartFrame.h"
#include "chartpages/QuickCharts.h"

#include "chartfiles/TouchstoneChart.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>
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

namespace {

// Chart units per GHz; a chart without a frequency unit counts in GHz.
double UnitsPerGHz(const TSmithChart &smith)
{
    const TFreqUnit *unit = FindFreqUnit(smith.XUnits.toStdString());
    return unit ? 1e9 / unit->Hertz : 1;
}

QString Number(double v)
{
    return QLocale().toString(v, 'g', 6);
}

} // namespace

QString TdrCurveRefusal(const TSmithChart &smith, const TVectCurve &curve, int stopPerMille)
{
    const double e = UnitsPerGHz(smith);
    const int block = ShownBlock(smith);
    double first = 0, last = 0;
    if (!curve.DataSpan(block, first, last))
        return curve.Legend + " holds no data: it gives no TDR profile";
    const double top = std::min(last, std::clamp(stopPerMille, 0, 1000) * last / 1000) / e;
    return QString::fromStdString(TdrDataRefusal(curve.Legend.toStdString(), curve.PointCount(block), first / e, top));
}

QStringList TdrDrawableCurves(const TSmithChart &smith, const QStringList &names, int stopPerMille,
                              QStringList &refusals)
{
    QStringList drawable;
    for (const QString &name : names) {
        const TVectCurve *c = smith.FindcurveX(name);
        if (!c)
            continue;
        if (const QString why = TdrCurveRefusal(smith, *c, stopPerMille); !why.isEmpty())
            refusals << why;
        else
            drawable << name;
    }
    return drawable;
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
                                  std::vector<double> *before, QString *note)
{
    if (!(range > 0) || !(eeff > 0))
        throw ERangeError("The TDR range and Eeff must be above 0");
    const double e = UnitsPerGHz(smith);
    // An MDIF page's curves hold their blocks in segments: the one shown.
    const int block = ShownBlock(smith);
    double first = 0, last = 0;
    curve.DataSpan(block, first, last);
    const double fmax = last / e;
    start = startPerMille * fmax / 1000;
    stop = stopPerMille * fmax / 1000;
    // The band the data give the transform: from DC (or the start edge) to
    // the stop edge, the data's top at most.
    ShellServices().SetStatus(4, "BW " + Number(start) + QChar(0x2013) + Number(std::min(stop, fmax)) + " GHz");
    ShellServices().SetStatus(5, "Range " + Number(range) + " mm");
    const TTdrBand band{range, eeff, start, stop};
    int clipped = 0;
    std::vector<double> z = TdrProfile([&](double f) { return curve.Value(f * e, block).Data; }, fmax, band, fft,
                                       before, &clipped);
    if (note) {
        QStringList words;
        if (start == 0 && TdrFarAboveDC(first / e, std::min(stop, fmax)))
            words << "the data start at " + Number(first / e) + " GHz, far above DC: the profile's level is extrapolated";
        if (clipped > 0)
            words << QStringLiteral("%1 of its impedances lie beyond what the data can tell and are drawn at %2 ohms "
                                    "(open) or %3 ohms (short)")
                         .arg(clipped)
                         .arg(Number(TdrOpenOhms))
                         .arg(Number(TdrShortOhms));
        *note = words.isEmpty() ? QString() : curve.Legend + ": " + words.join(QStringLiteral("; "));
    }
    return z;
}

void HoldTdrFit(Tcurve &curve)
{
    curve.FitLow = TdrFitLowOhms;
    curve.FitHigh = TdrFitHighOhms;
}

namespace {

// The Smith page a TDR page transforms: a page read back finds it by name
// the first time it is needed.
const TSmithChart &TdrParent(TChartFrame &page)
{
    if (!page.ParentChart && !page.TdrParentName.isEmpty())
        page.ParentChart = qobject_cast<TChartFrame *>(ShellServices().FindChart(page.TdrParentName));
    if (!page.ParentChart || !page.ParentChart->Smith())
        throw ETrellinError("The TDR page has lost the Smith page it was made from");
    return *page.ParentChart->Smith();
}

} // namespace

void TChartFrame::TDRUpdate()
{
    if (!FXY || !TDRflag || !ScrollBar1)
        return;
    try {
        const TSmithChart &smith = TdrParent(*this);
        const double range = TdrRange;
        if (!fft)
            fft = std::make_unique<Tfft>();
        QStringList notes;
        for (int k = 0; k < FXY->CurveCount(); ++k) {
            Tcurve *c = FXY->Getcurve(k);
            const TVectCurve *source = smith.FindcurveX(c->Legend);
            if (!source)
                continue;
            // Data that give no profile in this band leave the curve as it was, with the reason.
            if (const QString why = TdrCurveRefusal(smith, *source, ScrollBar1->value()); !why.isEmpty()) {
                notes << why;
                continue;
            }
            double start = 0, stop = 0;
            QString note;
            const std::vector<double> z =
                SmithCurveTdr(smith, *source, range, TdrEeff, ScrollBar3->value(), ScrollBar1->value(), *fft, start,
                              stop, &TdrBefore(*this, c->Legend), &note);
            if (!note.isEmpty())
                notes << note;
            Start->SetValue(start);
            Stop->SetValue(stop);
            const double ps = range / (TdrPoints - 1);
            // A marker keeps its distance when the range spreads the points anew.
            TKeptMarkers markers(*FXY, c);
            c->Points.Clear();
            for (int i = 0; i < TdrPoints; ++i)
                c->AddPoint(i * ps, z[std::size_t(i)]);
            HoldTdrFit(*c);
            markers.Restore(FXY->XUnits);
        }
        ShellServices().SetStatus(6, notes.join(QStringLiteral(". ")));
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

void TChartFrame::TdrEdgeTyped()
{
    if (!FXY || !TDRflag || !ScrollBar1)
        return;
    const TSmithChart *parent = nullptr;
    try {
        parent = &TdrParent(*this);
    } catch (const std::exception &e) {
        ShellServices().SetStatus(6, QString::fromUtf8(e.what()));
        return;
    }
    // The bars count a thousandth of the band of the page's first transformed curve.
    const TSmithChart &smith = *parent;
    double top = 0;
    for (int k = 0; k < FXY->CurveCount() && !(top > 0); ++k)
        if (const TVectCurve *source = smith.FindcurveX(FXY->Getcurve(k)->Legend)) {
            double first = 0, last = 0;
            if (source->DataSpan(ShownBlock(smith), first, last))
                top = last / UnitsPerGHz(smith);
        }
    if (!(top > 0)) {
        ShellServices().SetStatus(6, "The TDR page's curves are none of " + ParentChart->Caption +
                                         "'s with data: the band edges have nothing to act on");
        return;
    }
    const auto perMille = [top](double ghz) {
        return std::isfinite(ghz) ? int(std::clamp<long>(std::lround(ghz / top * 1000), 0, 1000)) : -1;
    };
    const int start = perMille(Start->Value());
    const int stop = perMille(Stop->Value());
    if (start < 0 || stop < 0 || start >= stop) {
        // The edits show the bars' band again, and the status bar why.
        TDRUpdate();
        ShellServices().SetStatus(6, QStringLiteral("The TDR band's start must lie below its stop (%1 GHz at most)")
                                         .arg(Number(top)));
        return;
    }
    {
        const QSignalBlocker quiet(ScrollBar3);
        ScrollBar3->setValue(start);
    }
    if (ScrollBar1->value() == stop)
        TDRUpdate();
    else
        ScrollBar1->setValue(stop);
}
