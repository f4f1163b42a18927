#include "instruments/capture/TraceCapture.h"

#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "numeric/Errors.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// The left scale an instrument's screen shows, top first; none when it
// reports no usable scale (an unread mark, no divisions).
using TScreenScale = std::optional<std::pair<double, double>>;

bool Usable(double v) { return std::isfinite(v) && std::abs(v) < 1e98; }

// Ten divisions down from the reference level.
TScreenScale LevelScale(double level, double perDivision)
{
    if (!Usable(level) || !Usable(perDivision) || perDivision <= 0)
        return std::nullopt;
    return std::pair{level, level - 10 * perDivision};
}

// Eight divisions of volts, four each side of the trace's position (in divisions).
TScreenScale ScopeScale(double perDivision, double position)
{
    if (!Usable(perDivision) || perDivision <= 0 || !Usable(position))
        return std::nullopt;
    return std::pair{-position * perDivision + 4 * perDivision, -perDivision * position - 4 * perDivision};
}

// What a capture asks of each kind of instrument that delivers a trace.
struct TTraceSource {
    TInstrument &inst;
    // cont: sweeping on its own again (a scope: triggering on its own).
    std::function<void()> single, take, cont, local;
    // The level at the top of the chart; unknown (above 1e98 in size) when
    // the instrument has none.
    std::function<double()> reference;
    QStringList names;
    const char *xTitle;
    // A level in dB: the chart spans 100 dB below the reference; other
    // values span the trace's own range.
    bool decibels;
    // The scale of the instrument's screen; none for a meter without one.
    std::function<TScreenScale()> screen;
    // The unit of a trace's values (the trace counted from 1).
    std::function<QString(int trace)> unit;
};

// A noise-figure meter's traces: gain, noise figure, noise factor, effective temperature.
QString NoiseTraceUnit(int trace)
{
    static const char *const units[] = {"dB", "dB", "", "K"};
    return trace >= 1 && trace <= 4 ? QLatin1String(units[trace - 1]) : QString();
}

// A scope's vertical unit as it reports it (quoted by some), volts when it reports none.
QString ScopeUnit(const TOscilloscope &os)
{
    QString unit = os.VertUnits().trimmed();
    unit.remove(u'"');
    return unit.isEmpty() ? QStringLiteral("V") : unit;
}

std::optional<TTraceSource> SourceOf(TInstrument *inst)
{
    const auto none = [] { return -1e99; };
    if (auto *sa = qobject_cast<TSpecAna *>(inst))
        return TTraceSource{*sa,
                            [sa] { sa->SingleSweep(); },
                            [sa] { sa->TakeSweep(); },
                            [sa] { sa->Cont(); },
                            [sa] { sa->Local(); },
                            [sa] { return sa->GetLevel(); },
                            sa->GetTraceNames(),
                            "Freq ",
                            true,
                            [sa] { return LevelScale(sa->GetLevel(), sa->GetVertRes()); },
                            [](int) { return QStringLiteral("dBm"); }};
    if (auto *sc = qobject_cast<TScalar *>(inst))
        return TTraceSource{*sc,
                            [sc] { sc->SingleSweep(); },
                            [sc] { sc->TakeSweep(); },
                            [sc] { sc->Cont(); },
                            [sc] { sc->Local(); },
                            [sc] { return sc->GetRefLevel(); },
                            sc->GetTraceNames(),
                            "Freq ",
                            true,
                            [sc] { return LevelScale(sc->GetRefLevel(), sc->GetVertRes()); },
                            [](int) { return QStringLiteral("dB"); }};
    if (auto *nf = qobject_cast<TNFmeter *>(inst))
        return TTraceSource{*nf,
                            [nf] { nf->SingleSweep(); },
                            [nf] { nf->TakeSweep(); },
                            [nf] { nf->Cont(); },
                            [nf] { nf->Local(); },
                            none,
                            nf->GetTraceNames(),
                            "Freq ",
                            false,
                            {},
                            NoiseTraceUnit};
    if (auto *os = qobject_cast<TOscilloscope *>(inst))
        return TTraceSource{*os,
                            [os] { os->SingleSweep(); },
                            [os] { os->TakeSweep(); },
                            [os] { os->AutoTrig(); },
                            [os] { os->Local(); },
                            none,
                            os->GetTraceNames(),
                            "Time ",
                            false,
                            [os] { return ScopeScale(os->GetVertScale(), os->GetVertPos()); },
                            [os](int) { return ScopeUnit(*os); }};
    return std::nullopt;
}

TInstrument *CurrentInstrument()
{
    TInstrument *inst = FindInstrument(CaptureHost().CaptureInstrumentName());
    return DeliversTrace(inst) ? inst : nullptr;
}

// The instrument sweeping on its own again and back at its front panel, as
// asked, also when the capture failed; a failure there is not reported.
struct TReleaseAfter {
    const TTraceSource &source;
    TTraceRead how;
    ~TReleaseAfter()
    {
        // An instrument that did not answer would only be waited for again.
        if (source.inst.Unanswered())
            return;
        if (how.cont) {
            try {
                source.cont();
            } catch (const std::exception &) {
                // The capture's own error (or none) is what the user needs to see.
            }
        }
        if (how.local)
            CaptureLocal(source.inst);
    }
};

} // namespace

std::pair<double, QString> CaptureXScale(double first, double last, const QString &base)
{
    // Later rules win.
    const double m = std::max(std::abs(first), std::abs(last));
    std::pair<double, QString> s{1, base};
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
    // A point-numbered zero span or a trace at 0 keeps the base unit.
    if (base == QLatin1String("Hz") && s.first < 1)
        s = {1, base};
    return s;
}

double CaptureXDivisor(const TChartFrame &page)
{
    static const std::pair<const char *, double> table[] = {{"GHZ", 1e9}, {"MHZ", 1e6}, {"KHZ", 1e3},
                                                           {"MS", 1e-3}, {"US", 1e-6},  {"NS", 1e-9}, {"PS", 1e-12}};
    const QString units = page.XUnits().toUpper();
    for (const auto &[name, divisor] : table)
        if (units == QLatin1String(name))
            return divisor;
    return 1;
}

void CaptureLocal(TInstrument &inst)
{
    if (inst.Unanswered())
        return;
    try {
        inst.Local();
    } catch (const std::exception &) {
        // The capture's own error (or none) is what the user needs to see.
    }
}

void CaptureRelease(TInstrument &inst)
{
    if (const std::optional<TTraceSource> source = SourceOf(&inst))
        const TReleaseAfter release{*source, {.cont = true, .local = true}};
}

bool DeliversTrace(const TInstrument *inst) { return SourceOf(const_cast<TInstrument *>(inst)).has_value(); }

QStringList CaptureTraceNames(const TInstrument *inst)
{
    const std::optional<TTraceSource> source = SourceOf(const_cast<TInstrument *>(inst));
    return source ? source->names : QStringList();
}

TCapturedTrace ReadCaptureTrace(TInstrument &inst, int trace, TTraceRead how)
{
    const std::optional<TTraceSource> source = SourceOf(&inst);
    if (!source)
        throw ETrellinError(("The instrument \"" + inst.Name + "\" delivers no trace").toStdString());
    TCapturedTrace t;
    t.xTitle = QLatin1String(source->xTitle);
    t.baseUnit = t.xTitle == QLatin1String("Time ") ? QStringLiteral("S") : QStringLiteral("Hz");
    t.yUnit = source->unit(trace);
    double reference = 0;
    TScreenScale screen;
    {
        TReleaseAfter after{*source, how};
        if (how.sweep) {
            source->single();
            source->take();
        }
        if (how.invalidate)
            inst.Invalidate();
        reference = source->reference();
        if (how.screenScale && source->screen)
            screen = source->screen();
        if (auto *sa = qobject_cast<TSpecAna *>(&inst)) {
            const TShellSettings settings = ShellServices().Settings();
            if (settings.CapVbw)
                t.vbw = sa->GetVbw();
            if (settings.CapRbw)
                t.rbw = sa->GetRbw();
            if (settings.CapAtten)
                t.atten = sa->GetAttenuator();
        }
        inst.Getscreen(trace);
        for (int i = 0; i < inst.Screen->count(); ++i)
            t.points.push_back(inst.Screen->get(i));
    }
    if (t.points.empty())
        throw ETrellinError(("The instrument \"" + inst.Name + "\" delivered no trace points").toStdString());
    double highest = t.points.front().y, lowest = highest;
    for (const Tfpoint &p : t.points) {
        highest = std::max(highest, p.y);
        lowest = std::min(lowest, p.y);
    }
    // A level in dB spans 100 dB below the reference (or, when the
    // instrument reports none, below the trace's peak); other values span
    // the trace's own range.
    t.top = reference;
    t.bottom = reference - 100;
    if (source->decibels && std::abs(reference) > 1e98) {
        t.top = std::ceil(highest / 10) * 10;
        t.bottom = t.top - 100;
    } else if (!source->decibels) {
        const double margin = highest > lowest ? (highest - lowest) / 10 : std::max(std::abs(highest), 1.0);
        t.top = highest + margin;
        t.bottom = lowest - margin;
    }
    if (screen) {
        t.top = screen->first;
        t.bottom = screen->second;
    }
    t.zeroSpan = t.points.size() > 1 && t.points.front().x == t.points.back().x;
    if (t.zeroSpan)
        for (std::size_t i = 0; i < t.points.size(); ++i)
            t.points[i].x = double(i);
    return t;
}

void SetupTraceAxes(TChartFrame &page, const TCapturedTrace &t)
{
    TXYchart &chart = *page.XY();
    const auto [divisor, units] = CaptureXScale(t.points.front().x, t.points.back().x, t.baseUnit);
    chart.XTitle = t.xTitle;
    page.SetXUnits(units);
    chart.SetXmin(t.points.front().x / divisor);
    chart.SetXmax(t.points.back().x / divisor);
    chart.SetLYmax(t.top);
    chart.SetLYmin(t.bottom);
    chart.LeftUnits = t.yUnit;
}

void WidenTraceAxes(TChartFrame &page, const TCapturedTrace &t)
{
    TXYchart &chart = *page.XY();
    const double divisor = CaptureXDivisor(page);
    chart.SetXmin(std::min(chart.Xmin(), t.points.front().x / divisor));
    chart.SetXmax(std::max(chart.Xmax(), t.points.back().x / divisor));
    double low = t.bottom, high = t.top;
    for (const Tfpoint &p : t.points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    chart.SetLYmin(std::min(chart.LYmin(), low));
    chart.SetLYmax(std::max(chart.LYmax(), high));
    if (chart.LeftUnits.isEmpty())
        chart.LeftUnits = t.yUnit;
}

namespace {

// A bandwidth in the largest of MHz, KHz and Hz it exceeds.
QString Bandwidth(double hertz)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (hertz > 1e6)
        return locale.toString(hertz / 1e6, 'g', 15) + "MHz";
    if (hertz > 1e3)
        return locale.toString(hertz / 1e3, 'g', 15) + "KHz";
    return locale.toString(hertz, 'g', 15) + "Hz";
}

} // namespace

QStringList CaptureAnnotation(const TCapturedTrace &t, const QDateTime &when)
{
    const TShellSettings settings = ShellServices().Settings();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QStringList lines;
    if (settings.CapDateTime)
        lines << "Date: " + locale.toString(when.date(), QLocale::ShortFormat) + " Time: " +
                     when.time().toString(QStringLiteral("hh:mm:ss"));
    if (settings.CapVbw && !std::isnan(t.vbw))
        lines << "Vbw: " + Bandwidth(t.vbw);
    if (settings.CapRbw && !std::isnan(t.rbw))
        lines << "Rbw: " + Bandwidth(t.rbw);
    if (settings.CapAtten && !std::isnan(t.atten))
        lines << "Atten: " + locale.toString(t.atten, 'g', 15) + "dB";
    return lines;
}

TChartFrame *TraceCapturePage(const TCapturedTrace &t)
{
    // A time trace on a frequency page (or the other way round) would be
    // drawn against the wrong axis: it gets a page of its own.
    // A trace of another unit would be read against the wrong scale: a
    // spectrum in dBm on a scalar page's dB.
    TChartFrame *active = CaptureHost().ActiveChart();
    if (active && active->XY() && active->Caption.contains(QLatin1String("Trace Capture")) &&
        active->XY()->XTitle == t.xTitle && active->XY()->LeftUnits == t.yUnit)
        return active;
    TChartFrame *page = AddChart(QStringLiteral("Trace Capture"), gtXY);
    SetupTraceAxes(*page, t);
    if (const QStringList notes = CaptureAnnotation(t, QDateTime::currentDateTime()); !notes.isEmpty())
        page->AddTextBox(notes);
    return page;
}

namespace {

TChartFrame *DrawSnapshot(TChartFrame *page, const TCapturedTrace &t)
{
    if (!page)
        page = TraceCapturePage(t);
    if (!page->XY())
        throw ETrellinError(("The page \"" + page->Caption + "\" is no XY chart").toStdString());
    // A page chosen for the trace that reads its values in another unit
    // would show it against the wrong scale.
    if (const QString units = page->XY()->LeftUnits; page->Curvecount() > 0 && !units.isEmpty() && units != t.yUnit)
        throw ETrellinError(("The trace is in " + (t.yUnit.isEmpty() ? QStringLiteral("no unit") : t.yUnit) +
                             " and the page \"" + page->Caption + "\" in " + units +
                             ": capture it onto a page of its own (Single Shot)")
                                .toStdString());
    if (page->Curvecount() > 0)
        WidenTraceAxes(*page, t);
    else
        SetupTraceAxes(*page, t);
    const double divisor = CaptureXDivisor(*page);
    const QString name = (t.zeroSpan ? "Zspan" : "Trace") + QString::number(page->Curvecount());
    const int curve = page->AddCurve(name, QString());
    for (const Tfpoint &p : t.points)
        page->AddPoint(curve, p.x / divisor, p.y, 0);
    page->PaintChart();
    QCoreApplication::processEvents();
    page->DataChanged = true;
    return page;
}

} // namespace

TChartFrame *CaptureSnapshot(TChartFrame *page, int trace)
{
    TInstrument *inst = CurrentInstrument();
    return inst ? DrawSnapshot(page, ReadCaptureTrace(*inst, trace, {})) : nullptr;
}

TChartFrame *CaptureSingleShot(int trace)
{
    TInstrument *inst = CurrentInstrument();
    return inst ? DrawSnapshot(nullptr, ReadCaptureTrace(*inst, trace, {.sweep = true})) : nullptr;
}
