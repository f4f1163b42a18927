/*
 * Binds a computed curve to the project: the calculation calls the overridden hooks here, and they
 * turn the source, the sweeps and the options into plain matrices and points. The source is a
 * variant of pointers, so each hook asks which alternative is held and gives an empty result for
 * one it cannot serve. Sweeps cross over as copied points, and go back to a schematic as a list
 * sweep. The free functions at the end keep measurement names apart across the project and derive
 * an axis title and unit from the finished name, so they depend on how that name is spelled.
 */
#include "measurements/Measurement.h"

#include "analysis/OutputEquation.h"
#include "chartpages/ChartFrame.h"
#include "data/LoadPullFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "measurements/MeasurementServices.h"
#include "simulator/Sweep.h"
#include "ui/MessagePane.h"

TSweepPoints SweepPoints(const TSweep &s)
{
    TSweepPoints p;
    const int n = s.count();
    p.Items.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p.Items.push_back(s.getitems(i));
    p.Multiplier = s.multiplier;
    p.Step = s.step;
    p.Style = s.SweepStyle;
    p.Units = s.Units.toStdString();
    return p;
}

namespace {

// A list sweep over exactly these points, for a schematic to solve over.
TSweep SolveSweep(const TSweepPoints &points)
{
    // Step and Style are dropped because the points are already spelled out as a list. The
    // multiplier and units must go along, since the items are stored unscaled beside them.
    TSweep s(QStringLiteral("Measurement"));
    s.SweepStyle = ss_list;
    s.multiplier = points.Multiplier;
    s.Units = QString::fromStdString(points.Units);
    s.Values = points.Items;
    return s;
}

} // namespace

Tmeasurement::Tmeasurement(TChartFrame *FChart, TMeasureSource Src)
    : Chart(FChart), Source(Src), Xsweep(MeasurementServices().ProjectSweep()), enabled(true)
{
    Group = MG_Port;
    From = 1;
    FTo = 1;
}

QString Tmeasurement::SourceName() const
{
    if (Tdataset *const *d = std::get_if<Tdataset *>(&Source))
        return (*d)->Name;
    if (TSchematicSource *const *s = std::get_if<TSchematicSource *>(&Source))
        return (*s)->Caption();
    if (TopEquation *const *e = std::get_if<TopEquation *>(&Source))
        return QString::fromStdString((*e)->Name);
    return {};
}

bool Tmeasurement::IsVector() const
{
    return Chart && Chart->GraphType() == gtSmith;
}

bool Tmeasurement::IsComplex() const
{
    return IsVector();
}

// Sources are equal when they hold the same kind of pointer to the same object. Kind, modifier and
// dB flag count only as far as the name shows them.
bool Tmeasurement::Compare(const Tmeasurement &m) const
{
    return Chart == m.Chart && Source == m.Source && From == m.From && FTo == m.FTo && Text == m.Text;
}

// Chart, both sweeps, the enabled flag, Mode and Comp stay as the target has them.
void Tmeasurement::Assign(const Tmeasurement &m)
{
    Text = m.Text;
    Group = m.Group;
    Submeasure = m.Submeasure;
    From = m.From;
    FTo = m.FTo;
    MatrixFrom = m.MatrixFrom;
    Matrixto = m.Matrixto;
    ComplexMod = m.ComplexMod;
    IsdB = m.IsdB;
    Value = m.Value;
    Source = m.Source;
}

std::unique_ptr<Tmeasurement> Tmeasurement::Clone() const
{
    // The constructor supplies what Assign leaves out: the clone is on the same chart, but it is
    // enabled and runs over the current project sweep, whatever this one has.
    auto m = std::make_unique<Tmeasurement>(Chart, Source);
    m->Assign(*this);
    return m;
}

std::optional<TSweepPoints> Tmeasurement::XsweepPoints() const
{
    if (!Xsweep)
        return std::nullopt;
    return SweepPoints(*Xsweep);
}

std::optional<TSweepPoints> Tmeasurement::ProjectSweepPoints() const
{
    // Asked for on each call, whereas Xsweep keeps the pointer it was given.
    if (const TSweep *s = MeasurementServices().ProjectSweep())
        return SweepPoints(*s);
    return std::nullopt;
}

namespace {

// The source's matrices at each point of the sweep: S-matrices, or noise
// correlation matrices when noise is set; none for a source without them.
TsharedMatrices SourceMatrices(const TMeasureSource &source, int block, const TSweepPoints &sweep, bool noise)
{
    // Solved at exactly the sweep's points: the schematic's matrices as they stand.
    if (TSchematicSource *const *s = std::get_if<TSchematicSource *>(&source))
        return (*s)->Solve(SolveSweep(sweep), noise);
    Tdataset *const *d = std::get_if<Tdataset *>(&source);
    if (!d)
        return nullptr;
    // A data set is read point by point at the sweep's absolute values, so entry i of the result
    // belongs to sweep point i. The block index matters only to an MDIF file.
    const int n = sweep.Count();
    auto out = std::make_shared<TCmatrixList>();
    out->reserve(static_cast<std::size_t>(n));
    if (auto *ts = dynamic_cast<TtouchstoneFile *>(*d)) {
        for (int i = 0; i < n; ++i)
            out->push_back(noise ? ts->calcMatrixCs(sweep.Abs(i)) : ts->GetValue(sweep.Abs(i)));
    } else if (auto *md = dynamic_cast<TmdifFile *>(*d)) {
        for (int i = 0; i < n; ++i)
            out->push_back(noise ? md->calcMatrixCs(block, sweep.Abs(i)) : md->GetValue(block, sweep.Abs(i)));
    } else {
        return nullptr;
    }
    return out;
}

} // namespace

TsharedMatrices Tmeasurement::GetMatrices(const TSweepPoints &sweep)
{
    return SourceMatrices(Source, LPindex, sweep, false);
}

TsharedMatrices Tmeasurement::GetNoiseMatrices(const TSweepPoints &sweep)
{
    return SourceMatrices(Source, LPindex, sweep, true);
}

TCvector Tmeasurement::PortImpedances() const
{
    TSchematicSource *const *s = std::get_if<TSchematicSource *>(&Source);
    return s && *s ? (*s)->PortImpedances() : TCvector();
}

const TLoadPullPoints *Tmeasurement::LoadPullData() const
{
    Tdataset *const *d = std::get_if<Tdataset *>(&Source);
    const auto *lp = d ? dynamic_cast<const Tloadpullfile *>(*d) : nullptr;
    if (!lp)
        return nullptr;
    // Copied on each run: the data set may have been read again since.
    FLoadPull = TLoadPullPoints{lp->afx, lp->afy, lp->aff};
    // Points into this object: the next call overwrites what the caller holds.
    return &*FLoadPull;
}

TopEquation *Tmeasurement::OutputEquation() const
{
    TopEquation *const *e = std::get_if<TopEquation *>(&Source);
    return e ? *e : nullptr;
}

TTimeDomainOptions Tmeasurement::TimeOptions() const
{
    return MeasurementServices().TimeOptions();
}

// The leading :: is needed because this member hides the free function of the same name.
void Tmeasurement::AddErrorLine(const std::string &line)
{
    ::AddErrorLine(QString::fromStdString(line));
}

namespace {

// The unit of a measurement's values where the kind has one: what its run
// gave (a group delay's scaled seconds), else the kind's own.
QString QuantityUnits(const Tmeasurement &m)
{
    // The run's unit goes first, as it may be scaled to suit the values.
    if (!m.Units.empty())
        return QString::fromStdString(m.Units);
    switch (m.Submeasure) {
    case M_Z:
    case M_ZIN:
    case M_ZODD:
    case M_ZEVEN:
    case M_RN: return QStringLiteral("Ohm");
    case M_Y: return QStringLiteral("S");
    case M_NTMP: return QStringLiteral("K");
    default: break;
    }
    // A gain or a noise figure without the dB box is a power ratio.
    return QString();
}

// Whether a measurement of the project other than self is named name (any case).
bool MeasurementNamed(const QString &name, const Tmeasurement *self)
{
    for (const TChartMeasurements &chart : MeasurementServices().Measurements())
        for (const Tmeasurement *m : chart.Measurements)
            if (m && m != self && QString::fromStdString(m->Text).compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

QString FreeMeasurementName(const QString &text, const Tmeasurement *self, const TChartFrame *page, int ownCurve)
{
    // A name is taken if another measurement has it, or if the page has a curve of that name other
    // than the caller's own. With ownCurve -1, each curve found counts.
    const auto taken = [&](const QString &name) {
        if (MeasurementNamed(name, self))
            return true;
        const int k = page ? page->Findcurve(name) : -1;
        return k >= 0 && k != ownCurve;
    };
    if (!taken(text))
        return text;
    // Numbers go on the original text, not on the last try: with "K" and "K (2)" taken, the result
    // is "K (3)".
    for (int n = 2;; ++n)
        if (const QString name = text + " (" + QString::number(n) + ")"; !taken(name))
            return name;
}

void TakeOwnName(Tmeasurement &m)
{
    const QString text = QString::fromStdString(m.Text);
    if (!MeasurementNamed(text, &m))
        return;
    // The old name stays in text, as the curve search below is built from it.
    m.Text = FreeMeasurementName(text, &m, m.Chart, -1).toStdString();
    if (!m.Chart)
        return;
    // The page numbered the curve of each further measurement of the name
    // as it does any curve whose name is taken.
    for (int n = 1; n <= 100; ++n) {
        const QString old = text + "(" + QString::number(n) + ")";
        // Example: a second "K" becomes "K (2)", and the page's curve "K(1)" is relabelled to
        // match. A curve whose name another measurement bears is passed over. If no curve fits,
        // only the measurement is renamed.
        if (m.Chart->Findcurve(old) >= 0 && !MeasurementNamed(old, &m)) {
            m.Chart->ChangeLegend(old, QString::fromStdString(m.Text));
            return;
        }
    }
}

TMeasurementAxis MeasurementAxis(const Tmeasurement &m)
{
    QString quantity = QString::fromStdString(m.Text);
    const QString source = m.SourceName();
    // The dot is part of the test, so source "amp" does not cut into "amp2.S[2,1]". Prefixes come
    // off in the order they were written: "amp.DB.ANG.S[2,1]" ends as "S[2,1]".
    if (!source.isEmpty() && quantity.startsWith(source + "."))
        quantity = quantity.mid(source.size() + 1);
    // The dialog writes "DB." and then a modifier's word before the kind's code.
    if (quantity.startsWith(QLatin1String("DB.")))
        quantity = quantity.mid(3);
    static const char *const words[] = {"ANG.", "RE.", "IM."};
    for (const char *w : words)
        if (quantity.startsWith(QLatin1String(w)))
            quantity = quantity.mid(int(qstrlen(w)));
    TMeasurementAxis axis;
    const TopEquation *eq = m.Submeasure == M_EQ ? m.OutputEquation() : nullptr;
    // An equation counts as complex only if its own result is; load-pull values never do. Without
    // this the title would name a part of a plain real value.
    const bool complexKind =
        MeasureKindInfo(m.Submeasure).modifier && m.Mode != MM_LP && (m.Submeasure != M_EQ || (eq && eq->iscomplex()));
    // A real kind is sent to the CM_re case, which then leaves out the "Re".
    switch (complexKind ? m.ComplexMod : CM_re) {
    case CM_linmag: axis.Title = "|" + quantity + "|"; break;
    case CM_Ang:
        axis.Title = "Ang " + quantity;
        axis.Units = QStringLiteral("deg");
        break;
    case CM_re: axis.Title = complexKind ? "Re " + quantity : quantity; break;
    case CM_im: axis.Title = "Im " + quantity; break;
    }
    const bool dB = m.Submeasure == M_EQ ? complexKind && m.ComplexMod != CM_Ang
                                         : TakesDb(m.Submeasure, m.IsVector(), m.ComplexMod);
    // dB replaces the kind's unit: an impedance magnitude reads "Ohm", or "dB" when the flag is
    // set and applies. An angle that takes no dB keeps "deg".
    if (m.IsdB && dB)
        axis.Units = QStringLiteral("dB");
    else if (axis.Units.isEmpty() && !(complexKind && m.ComplexMod == CM_Ang))
        axis.Units = QuantityUnits(m);
    return axis;
}
