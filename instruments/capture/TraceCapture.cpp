#include "instruments/capture/TraceCapture.h"

#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "numeric/Errors.h"

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <optional>

namespace {

struct TXScale {
    double divisor;
    const char *units;
};

// The x divisor of a trace from first to last (later rules win).
TXScale ChooseXScale(double first, double last)
{
    const double m = std::max(std::abs(first), std::abs(last));
    TXScale s{1, "Hz"};
    if (m < 1)
        s = {1e-3, "mS"};
    if (m < 1e-3)
        s = {1e-6, "uS"};
    if (m < 1e-6)
        s = {1e-9, "nS"};
    if (m < 1e-9)
        s = {1e-12, "pS"};
    if (m > 1000)
        s = {1e3, "KHz"};
    if (m > 1e6)
        s = {1e6, "MHz"};
    if (m > 1e9)
        s = {1e9, "GHz"};
    return s;
}

// The divisor a page's x unit stands for.
double UnitDivisor(const QString &units)
{
    static const std::pair<const char *, double> table[] = {{"GHZ", 1e9}, {"MHZ", 1e6}, {"KHZ", 1e3},
                                                           {"MS", 1e-3}, {"US", 1e-6},  {"NS", 1e-9}, {"PS", 1e-12}};
    for (const auto &[name, divisor] : table)
        if (units.toUpper() == QLatin1String(name))
            return divisor;
    return 1;
}

// What a capture asks of each kind of instrument that delivers a trace.
struct TTraceSource {
    TInstrument &inst;
    std::function<void()> single, take, local;
    // The level at the top of the chart; unknown (above 1e98 in size) when
    // the instrument has none.
    std::function<double()> reference;
    QStringList names;
    const char *xTitle;
    // A level in dB: the chart spans 100 dB below the reference; other
    // values span the trace's own range.
    bool decibels;
};

std::optional<TTraceSource> SourceOf(TInstrument *inst)
{
    const auto none = [] { return -1e99; };
    if (auto *sa = qobject_cast<TSpecAna *>(inst))
        return TTraceSource{*sa, [sa] { sa->SingleSweep(); }, [sa] { sa->TakeSweep(); }, [sa] { sa->Local(); },
                            [sa] { return sa->GetLevel(); }, sa->GetTraceNames(), "Freq ", true};
    if (auto *sc = qobject_cast<TScalar *>(inst))
        return TTraceSource{*sc, [sc] { sc->SingleSweep(); }, [sc] { sc->TakeSweep(); }, [sc] { sc->Local(); },
                            [sc] { return sc->GetRefLevel(); }, sc->GetTraceNames(), "Freq ", true};
    if (auto *nf = qobject_cast<TNFmeter *>(inst))
        return TTraceSource{*nf, [nf] { nf->SingleSweep(); }, [nf] { nf->TakeSweep(); }, [nf] { nf->Local(); },
                            none, nf->GetTraceNames(), "Freq ", false};
    if (auto *os = qobject_cast<TOscilloscope *>(inst))
        return TTraceSource{*os, [os] { os->SingleSweep(); }, [os] { os->TakeSweep(); }, [os] { os->Local(); },
                            none, os->GetTraceNames(), "Time ", false};
    return std::nullopt;
}

std::optional<TTraceSource> CurrentSource()
{
    return SourceOf(CaptureHost().FindInstrument(CaptureHost().CaptureInstrumentName()));
}

// The instrument back at its front panel, also when the capture failed.
struct TLocalAfter {
    const TTraceSource &source;
    ~TLocalAfter()
    {
        try {
            source.local();
        } catch (const std::exception &) {
            // The capture's own error (or none) is what the user needs to see.
        }
    }
};

TChartFrame *TracePage(const std::vector<Tfpoint> &points, double top, double bottom, const char *xTitle)
{
    TChartFrame *active = CaptureHost().ActiveChart();
    if (active && active->XY() && active->Caption.contains(QLatin1String("Trace Capture")))
        return active;
    TChartFrame *page = AddChart(QStringLiteral("Trace Capture"), gtXY);
    TXYchart &chart = *page->XY();
    const TXScale s = ChooseXScale(points.front().x, points.back().x);
    chart.XTitle = QLatin1String(xTitle);
    page->SetXUnits(QLatin1String(s.units));
    chart.SetXmin(points.front().x / s.divisor);
    chart.SetXmax(points.back().x / s.divisor);
    chart.SetLYmax(top);
    chart.SetLYmin(bottom);
    return page;
}

} // namespace

bool DeliversTrace(const TInstrument *inst) { return SourceOf(const_cast<TInstrument *>(inst)).has_value(); }

QStringList CaptureTraceNames(const TInstrument *inst)
{
    const std::optional<TTraceSource> source = SourceOf(const_cast<TInstrument *>(inst));
    return source ? source->names : QStringList();
}

TChartFrame *CaptureSnapshot(TChartFrame *page, int trace)
{
    const std::optional<TTraceSource> source = CurrentSource();
    if (!source)
        return nullptr;
    TInstrument &inst = source->inst;
    std::vector<Tfpoint> points;
    double reference = 0;
    {
        TLocalAfter local{*source};
        inst.Invalidate();
        reference = source->reference();
        inst.Getscreen(trace);
        for (int i = 0; i < inst.Screen->count(); ++i)
            points.push_back(inst.Screen->get(i));
    }
    if (points.empty())
        throw ETrellinError(("The instrument \"" + inst.Name + "\" delivered no trace points").toStdString());
    double highest = points.front().y, lowest = highest;
    for (const Tfpoint &p : points) {
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    // A level in dB spans 100 dB below the reference (or, when the
    // instrument reports none, below the trace's peak); other values span
    // the trace's own range.
    double top = reference, bottom = reference - 100;
    if (source->decibels && std::abs(reference) > 1e98) {
        top = std::ceil(highest / 10) * 10;
        bottom = top - 100;
    } else if (!source->decibels) {
        const double margin = highest > lowest ? (highest - lowest) / 10 : std::max(std::abs(highest), 1.0);
        top = highest + margin;
        bottom = lowest - margin;
    }
    const bool zeroSpan = points.size() > 1 && points.front().x == points.back().x;
    if (zeroSpan)
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].x = double(i);
    if (!page)
        page = TracePage(points, top, bottom, source->xTitle);
    if (!page->XY())
        throw ETrellinError(("The page \"" + page->Caption + "\" is no XY chart").toStdString());
    TXYchart &chart = *page->XY();
    const double divisor = UnitDivisor(page->XUnits());
    if (page->Curvecount() > 0) {
        chart.SetXmin(std::min(chart.Xmin(), points.front().x / divisor));
        chart.SetXmax(std::max(chart.Xmax(), points.back().x / divisor));
    }
    const QString name = (zeroSpan ? "Zspan" : "Trace") + QString::number(page->Curvecount());
    const int curve = page->AddCurve(name, QString());
    for (const Tfpoint &p : points)
        page->AddPoint(curve, p.x / divisor, p.y, 0);
    page->PaintChart();
    QCoreApplication::processEvents();
    page->DataChanged = true;
    return page;
}

TChartFrame *CaptureSingleShot(int trace)
{
    const std::optional<TTraceSource> source = CurrentSource();
    if (!source)
        return nullptr;
    source->single();
    source->take();
    return CaptureSnapshot(nullptr, trace);
}
