#include "measurements/SimulationRun.h"

#include "chartpages/ChartFrame.h"
#include "charts/ChartMarker.h"
#include "charts/CurveArithmetic.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/Dataset.h"
#include "measurements/Measurement.h"
#include "numeric/Errors.h"
#include "simulator/Sweep.h"
#include "ui/MessagePane.h"

#include <QLocale>

#include <cmath>
#include <exception>

namespace {

QString ErrorText(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Puts the results of one pass into the curve: on an XY page into the main
// points or the segment of that name, on a Smith page as complex points (or
// circles) at their X values. The page hears of the change once, not once
// a point.
void AddPoints(TChartFrame &page, int crv, const Tmeasurement &m, const QString &segment)
{
    const TDataNoticeBatch batch(page.Model());
    const int n = m.results.GetLength();
    const auto xOf = [&](int i) {
        if (m.IsTime)
            return m.results[i].r;
        return m.Xsweep && i < m.Xsweep->count() ? m.Xsweep->getitems(i) : double(i);
    };
    if (TXYchart *xy = page.XY()) {
        Tcurve *curve = xy->Getcurve(crv);
        int seg = -1;
        if (!segment.isEmpty()) {
            seg = Findsegment(*curve, segment);
            if (seg < 0)
                seg = Addsegment(*curve, segment);
        }
        for (int i = 0; i < n; ++i) {
            const double y = m.IsTime ? m.results[i].i : m.results[i].r;
            if (seg < 0)
                xy->Addpoint(crv, xOf(i), y);
            else
                AddSegPoint(*curve, seg, xOf(i), y);
        }
        return;
    }
    TSmithChart *smith = page.Smith();
    TVectCurve *curve = smith->GetCurve(crv);
    const bool circles = m.Group == MG_Circ;
    for (int i = 0; i < n; ++i) {
        // A point without a value (no noise data there) has no place on the chart.
        if (std::isnan(m.results[i].r) || std::isnan(m.results[i].i))
            continue;
        if (circles)
            curve->AddPoint(xOf(i), m.results[i], i < int(m.FuncVals.size()) ? m.FuncVals[std::size_t(i)] : 0.0);
        else
            smith->Addpoint(crv, xOf(i), m.results[i]);
    }
}

// The load-pull kinds draw into the Smith curve of their name: contour lines
// with their level as the frequency, one named group per level, or the
// measured source points alone at frequency 0.
void DrawLoadPull(TChartFrame &page, int crv, const Tmeasurement &m)
{
    TSmithChart *smith = page.Smith();
    if (!smith)
        return;
    TVectCurve *curve = smith->GetCurve(crv);
    curve->Clear();
    curve->FSegments.clear();
    if (m.Submeasure == M_LPCM) {
        // The surface goes with its contours: the readout under the mouse is its value there.
        curve->Spline = m.Contours.Surface ? m.Contours.Surface->Clone() : nullptr;
        for (const TContourSegment &s : m.Contours.segments) {
            if (s.name.empty())
                curve->NewSegment();
            else
                curve->AddSegment(QString::fromStdString(s.name));
            for (const TContourPoint &p : s.points)
                curve->AddPoint(p.level, p.gamma, 0);
        }
    } else {
        curve->Style = csPoints;
        for (int i = 0; i < m.results.GetLength(); ++i)
            curve->AddPoint(0, m.results[i], 0);
    }
}

// What the measurement's values can be, so that the fit of their scale stays
// within it: a VSWR is no less than 1, a linear magnitude no less than 0, an
// angle within a turn.
TValueBounds QuantityBounds(const Tmeasurement &m)
{
    if (m.Submeasure == M_VSWR)
        return {m.IsdB ? 0.0 : 1.0, HUGE_VAL}; // 1 is 0 dB
    if ((m.Group == MG_Port || m.Group == MG_MM) && !m.IsComplex() && !m.IsdB) {
        if (m.ComplexMod == CM_linmag)
            return {0, HUGE_VAL};
        if (m.ComplexMod == CM_Ang)
            return {-180, 180};
    }
    return {};
}

// Runs one measurement into its curve; raises what the measurement raises,
// with a swept schematic variable restored first.
void RunMeasurement(Tmeasurement &m, TChartFrame &page, int crv)
{
    TMeasurementServices &project = MeasurementServices();
    // A load-pull data set needs no fit of its own first: the contour kind
    // fits the quantity it draws.
    m.LastFreq = 0;

    // A curve drawn for the first time brings its scale to its values.
    const bool fresh = page.CurveEmpty(crv);
    TKeptMarkers markers(page.Model(), page.Model().CurveAt(crv));
    page.Clearcurve(crv);
    if (m.Xsweep)
        page.SetXUnits(m.Xsweep->Units);
    if (m.Group == MG_LPull) {
        // Drawn and rescaled also when the run fails half-way.
        struct TRescale {
            TChartFrame &page;
            ~TRescale()
            {
                page.RescaleX();
                page.PaintChart();
            }
        } rescale{page};
        m.Execute();
        m.Done = true;
        DrawLoadPull(page, crv, m);
        return;
    }
    m.Execute();
    m.Done = true;
    struct TPutBack {
        TKeptMarkers &markers;
        TChartFrame &page;
        ~TPutBack() { markers.Restore(page.XUnits()); }
    } putBack{markers, page};
    // The curve carries its own quantity's unit, whatever the page's first
    // measurement put on the axis; on a Smith page a curve's own units are
    // its frequency's, and a real quantity says so.
    const QString units = MeasurementAxis(m).Units;
    if (TXYchart *xy = page.XY()) {
        Tcurve *c = xy->Getcurve(crv);
        c->Yunits = units;
        c->OwnUnits = true;
        c->Bounds = QuantityBounds(m);
    } else if (TSmithChart *smith = page.Smith()) {
        TVectCurve *c = smith->GetCurve(crv);
        c->RealValued = !MeasureKindInfo(m.Submeasure).modifier && m.Group != MG_Circ && m.Group != MG_Time;
        // What the page's tools may take as a reflection or transmission.
        c->Coefficient = !c->RealValued && m.Group != MG_Circ && GivesCoefficients(m.Submeasure);
        c->ValueUnits = c->Coefficient ? QString() : units;
        // Read against the right axis in its own unit, apart from the reflections.
        if (c->RealValued) {
            c->Scale = RightScale;
            smith->LabelRealScale();
        }
    }
    if (m.Group == MG_Circ)
        if (TSmithChart *smith = page.Smith())
            smith->GetCurve(crv)->IsCircle = true;

    if (!m.Sweep) {
        AddPoints(page, crv, m, QString());
    } else {
        TSchematicSource *sch = FindSchematic(m.Sweep->Source);
        if (!sch) {
            // Not done: the next run looks for the schematic again.
            m.Done = false;
            throw ETrellinError(("Unable to find source " + m.Sweep->Source).toStdString());
        }
        const QString variable = m.Sweep->variable;
        const double saved = sch->Getvariable(variable);
        struct TRestore {
            TSchematicSource *sch;
            const QString &variable;
            double value;
            ~TRestore()
            {
                try {
                    sch->Setvariable(variable, value);
                } catch (...) {
                    // The pass's own error is the one to report.
                }
            }
        } restore{sch, variable, saved};
        const QLocale locale;
        for (int k = 0; k < m.Sweep->count(); ++k) {
            const double value = m.Sweep->getitems(k);
            sch->Setvariable(variable, value);
            m.Clear();
            m.Execute();
            const QString segment = page.XY() ? m.Sweep->name + "(" + locale.toString(value, 'g', 15) + ")"
                                              : QString();
            AddPoints(page, crv, m, segment);
        }
    }
    page.PaintChart();
    if (!project.Loading()) {
        page.RescaleX();
        // A curve drawn for the first time, or one that now runs beyond its
        // scale or along its frame (a part tuned), brings the scale to its values.
        if (fresh || !page.CurveScaleShowsCurves(crv))
            page.FitCurveScale(crv);
    }
}

// Marks the measurements for which depends(m) holds as not done, clears
// them and runs the measurements not done when there was one.
template <typename F> bool MarkDependants(F depends)
{
    bool any = false;
    for (const TChartMeasurements &chart : MeasurementServices().Measurements())
        for (Tmeasurement *m : chart.Measurements)
            if (m && depends(*m)) {
                m->Done = false;
                m->SaidFault.clear();
                m->Clear();
                any = true;
            }
    if (any)
        DoSimulate(false);
    return any;
}

bool UsesAsSubcircuit(const Tmeasurement &m, const QString &name)
{
    TSchematicSource *const *s = std::get_if<TSchematicSource *>(&m.Source);
    return s && *s && (*s)->UsesSubcircuit(name);
}

} // namespace

void DoSimulate(bool Force)
{
    TMeasurementServices &project = MeasurementServices();
    for (const TChartMeasurements &chart : project.Measurements())
        for (Tmeasurement *m : chart.Measurements) {
            if (!m || !m->enabled || (m->Done && !Force))
                continue;
            TChartFrame *page = m->Chart ? m->Chart : chart.Chart;
            if (!page)
                continue;
            const int crv = page->GetCurve(QString::fromStdString(m->Text));
            if (crv < 0)
                continue;
            try {
                RunMeasurement(*m, *page, crv);
                m->SaidFault.clear();
            } catch (...) {
                // A measurement not done is run again by every run; what it
                // said stands until it has something else to say.
                const QString why = "Error in measurement - " + QString::fromStdString(m->Text) + " : " +
                                    ErrorText(std::current_exception());
                if (Force || why != m->SaidFault)
                    AddErrorLine(why);
                m->SaidFault = why;
            }
        }
}

bool Checkdependency(const TSweep *item)
{
    return item && MarkDependants([item](const Tmeasurement &m) { return m.Xsweep == item || m.Sweep == item; });
}

bool Checkdependency(const TSchematicSource *item)
{
    if (!item)
        return false;
    const QString name = item->Caption();
    return MarkDependants([item, &name](const Tmeasurement &m) {
        TSchematicSource *const *s = std::get_if<TSchematicSource *>(&m.Source);
        return (s && *s == item) || UsesAsSubcircuit(m, name);
    });
}

bool Checkdependency(const TopEquation *item)
{
    return item && MarkDependants([item](const Tmeasurement &m) { return m.OutputEquation() == item; });
}

bool Checkdependency(const Tdataset *item)
{
    if (!item)
        return false;
    const QString name = item->Name;
    return MarkDependants([item, &name](const Tmeasurement &m) {
        Tdataset *const *d = std::get_if<Tdataset *>(&m.Source);
        return (d && *d == item) || UsesAsSubcircuit(m, name);
    });
}
