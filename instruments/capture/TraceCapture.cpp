#include "instruments/capture/TraceCapture.h"

#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/SpecAna.h"
#include "numeric/Errors.h"

#include <QCoreApplication>

#include <cmath>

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

TSpecAna *CurrentAnalyser()
{
    return qobject_cast<TSpecAna *>(CaptureHost().FindInstrument(CaptureHost().CaptureInstrumentName()));
}

// The analyser back at its front panel, also when the capture failed.
struct TLocalAfter {
    TSpecAna &sa;
    ~TLocalAfter()
    {
        try {
            sa.Local();
        } catch (const std::exception &) {
            // The capture's own error (or none) is what the user needs to see.
        }
    }
};

TChartFrame *TracePage(const std::vector<Tfpoint> &points, double reference)
{
    TChartFrame *active = CaptureHost().ActiveChart();
    if (active && active->XY() && active->Caption.contains(QLatin1String("Trace Capture")))
        return active;
    TChartFrame *page = AddChart(QStringLiteral("Trace Capture"), gtXY);
    TXYchart &chart = *page->XY();
    const TXScale s = ChooseXScale(points.front().x, points.back().x);
    chart.XTitle = QStringLiteral("Freq ");
    page->SetXUnits(QLatin1String(s.units));
    chart.SetXmin(points.front().x / s.divisor);
    chart.SetXmax(points.back().x / s.divisor);
    chart.SetLYmax(reference);
    chart.SetLYmin(reference - 100);
    return page;
}

} // namespace

bool DeliversTrace(const TInstrument *inst) { return qobject_cast<const TSpecAna *>(inst) != nullptr; }

TChartFrame *CaptureSnapshot(TChartFrame *page, int trace)
{
    TSpecAna *sa = CurrentAnalyser();
    if (!sa)
        return nullptr;
    std::vector<Tfpoint> points;
    double reference = 0;
    {
        TLocalAfter local{*sa};
        sa->Invalidate();
        reference = sa->GetLevel();
        sa->Getscreen(trace);
        for (int i = 0; i < sa->Screen->count(); ++i)
            points.push_back(sa->Screen->get(i));
    }
    if (points.empty())
        throw ETrellinError(("The analyser \"" + sa->Name + "\" delivered no trace points").toStdString());
    // A reference level the analyser does not report: the scale follows the trace.
    if (std::abs(reference) > 1e98) {
        reference = points.front().y;
        for (const Tfpoint &p : points)
            reference = std::max(reference, p.y);
        reference = std::ceil(reference / 10) * 10;
    }
    const bool zeroSpan = points.size() > 1 && points.front().x == points.back().x;
    if (zeroSpan)
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i].x = double(i);
    if (!page)
        page = TracePage(points, reference);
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
    TSpecAna *sa = CurrentAnalyser();
    if (!sa)
        return nullptr;
    sa->SingleSweep();
    sa->TakeSweep();
    return CaptureSnapshot(nullptr, trace);
}
