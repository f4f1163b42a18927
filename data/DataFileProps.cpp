/*
 * Turns a parsed Touchstone, MDIF or IBIS file into display texts and plot pages, keeping no state
 * between calls. Numbers leave the numeric formatters as std::string and become QString through
 * Text. Frequency limits are read from the two ends of the frequency list, so they are the lowest
 * and highest only if the list ascends. The IBIS functions that take a model index resolve it
 * through ModelAt and answer a bad index with an empty result; the two plots then build their
 * pages curve by curve with IVCurve and VTCurve.
 */
#include "data/DataFileProps.h"

#include "data/IbisFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"

#include <QLocale>

namespace
{

QString Text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A number in the user's format, as the dialogs show numbers.
QString UserNumber(double x)
{
    return Text(FloatToStr(x));
}

QStringList TripleTexts(const Tibisarray &t, std::string (*form)(double))
{
    return {Text(form(t.ibtyp)), Text(form(t.ibmin)), Text(form(t.ibmax))};
}

// The index counts from 0. The pointer refers into file.Models, so it holds only while the file
// lives and its model list is unchanged; null means out of range, and callers test for it first.
const Tibismodel *ModelAt(const TIbisFile &file, int model)
{
    if (model < 0 || model >= static_cast<int>(file.Models.size()))
        return nullptr;
    return &file.Models[static_cast<std::size_t>(model)];
}

// part picks the typical, minimum or maximum current. The one unnamed segment exists even for an
// empty table, which keeps Segments[0] valid.
TPlotCurve IVCurve(const QString &name, const TIVrecordArray &table, double Tibisarray::*part)
{
    TPlotCurve c{name, {TPlotSegment{}}};
    for (const TIVrecord &r : table)
        c.Segments[0].Points.push_back(Fpoint(r.Voltage, r.Current.*part));
    return c;
}

// The name comes from the fixture: prefix Rising_, 50 and 3.3 give Rising_50R_3.3V where the
// locale writes a point, so waveforms with equal fixtures share a name. factor scales the times,
// not the voltages.
TPlotCurve VTCurve(const QString &prefix, const TVTwaveform &w, double factor)
{
    TPlotCurve c{prefix + UserNumber(w.R_fixture) + "R_" + UserNumber(w.Vfixture.ibtyp) + "V", {}};
    const struct {
        const char *name;
        double Tibisarray::*part;
    } segments[] = {{"Typ", &Tibisarray::ibtyp}, {"Min", &Tibisarray::ibmin}, {"Max", &Tibisarray::ibmax}};
    for (const auto &s : segments) {
        // A limit counts as absent when its voltages add up to exactly 0, as they do for a
        // waveform without rows. Typ is exempt, so the curve has at least one segment.
        double sum = 0;
        for (const TVTrecord &r : w.data)
            sum += r.Voltage.*s.part;
        // The limits are drawn only when the waveform gives them.
        if (s.part != &Tibisarray::ibtyp && sum == 0)
            continue;
        TPlotSegment seg{QLatin1String(s.name), {}};
        for (const TVTrecord &r : w.data)
            seg.Points.push_back(Fpoint(r.Time * factor, r.Voltage.*s.part));
        c.Segments.push_back(std::move(seg));
    }
    return c;
}

} // namespace

TSnPProps SnPProps(const TtouchstoneFile &file)
{
    TSnPProps p;
    p.Caption = "SnP File Properties - " + file.Name;
    p.NoPorts = QString::number(file.Ports);
    p.NoPoints = QString::number(file.Pointcount());
    if (!file.Frequencies.empty()) {
        p.MinFreq = Text(FreqToStr(file.Frequencies.front()));
        p.MaxFreq = Text(FreqToStr(file.Frequencies.back()));
    }
    const QLocale loc;
    for (std::size_t k = 0; k < file.PortRef.size(); ++k) {
        const TportOrder &port = file.PortRef[k];
        // Alpha A with PosPort 1 and NegPort 2 reads A1,2; with both ports 1 it reads A1.
        QString desig = QString(port.Alpha) + QString::number(port.PosPort);
        if (port.NegPort != port.PosPort)
            desig += "," + QString::number(port.NegPort);
        p.Ports.push_back({QString::number(k + 1), loc.toString(port.Impedance, 'f', 2), desig,
                           QString::number(port.GMMport)});
    }
    return p;
}

TMdifProps MdifProps(const TmdifFile &file)
{
    return {"MDIF File Properties " + file.Name, file.VarName.trimmed(), QStringLiteral("2"),
            file.BlockCount()};
}

// An index outside the blocks leaves all texts empty.
TMdifBlockProps MdifBlockProps(const TmdifFile &file, int k)
{
    TMdifBlockProps p;
    if (k < 0 || k >= file.BlockCount())
        return p;
    const Tdatablock &b = file.Blocks[static_cast<std::size_t>(k)];
    p.BlockLabel = b.name;
    p.NoPoints = QString::number(b.Frequencies.size());
    if (!b.Frequencies.empty()) {
        p.MinFreq = Text(FreqToStr(b.Frequencies.front()));
        p.MaxFreq = Text(FreqToStr(b.Frequencies.back()));
    }
    // File amp, variable Vg and block 2 give amp.Vg2; untrimmed, blanks around the variable's name
    // would end up in the page name.
    p.PlotPageName = file.Name + "." + file.VarName.trimmed() + b.name;
    return p;
}

TIbisProps IbisProps(const TIbisFile &file)
{
    TIbisProps p;
    p.Caption = "IBIS file properties - " + file.Name;
    p.IBISver = UserNumber(file.IBISver);
    p.Manufacturer = file.Man;
    p.Rpkg = TripleTexts(file.R_pkg, ResToStr);
    p.Lpkg = TripleTexts(file.L_pkg, IndToStr);
    p.Cpkg = TripleTexts(file.C_pkg, CapToStr);
    for (const Tibismodel &m : file.Models)
        p.Models << m.Name;
    return p;
}

TIbisModelProps IbisModelProps(const TIbisFile &file, int model)
{
    const Tibismodel *m = ModelAt(file, model);
    if (!m)
        return {};
    return {m->ModelType, m->Polarity, m->Enable, UserNumber(m->Vinl), UserNumber(m->Vinh)};
}

TPlotPage IbisIVPlot(const TIbisFile &file, int model)
{
    const Tibismodel *m = ModelAt(file, model);
    if (!m)
        return {};
    TPlotPage page{
        file.Name + "." + m->Name + ".I-V", m->Name + " IV curves", "Voltage", "V", "Current", "A", {}};
    const struct {
        const char *base;
        const TIVrecordArray *table;
    } tables[] = {{"Pulldown", &m->Pulldown},
                  {"Pullup", &m->Pullup},
                  {"GNDclamp", &m->GNDclamp},
                  {"POWclamp", &m->PowClamp}};
    for (const auto &t : tables) {
        const QString base = QLatin1String(t.base);
        // Added even for an empty table, so a page holds at least four curves.
        page.Curves.push_back(IVCurve(base + "_typ", *t.table, &Tibisarray::ibtyp));
        // The first row alone decides whether a limit curve is drawn. The emptiness test must stay
        // in front, because front() of an empty table is undefined.
        if (!t.table->empty() && t.table->front().Current.ibmin != 0)
            page.Curves.push_back(IVCurve(base + "_min", *t.table, &Tibisarray::ibmin));
        if (!t.table->empty() && t.table->front().Current.ibmax != 0)
            page.Curves.push_back(IVCurve(base + "_max", *t.table, &Tibisarray::ibmax));
    }
    return page;
}

TPlotPage IbisVTPlot(const TIbisFile &file, int model)
{
    const Tibismodel *m = ModelAt(file, model);
    if (!m)
        return {};
    // The scale follows the first rising waveform, else the first falling one.
    const TVTwaveformArray &scaleFrom = m->RisingWaveforms.empty() ? m->FallingWaveforms : m->RisingWaveforms;
    // Rising and falling waveforms share one time axis and so one factor. Without a waveform, or
    // without rows in the chosen one, it stays 1 and the unit is plain S.
    double factor = 1;
    std::string prefix;
    if (!scaleFrom.empty() && !scaleFrom.front().data.empty()) {
        // SIPrefix takes the last time in factor and leaves the multiplier for times there. Were
        // that 1e9 with prefix n, 2e-9 would be plotted as 2 and the unit would read nS.
        factor = scaleFrom.front().data.back().Time;
        SIPrefix(factor, prefix);
        // A zero multiplier would collapse all times onto 0.
        if (factor == 0)
            factor = 1;
    }
    TPlotPage page{file.Name + "." + m->Name + ".V-T",
                   m->Name + " VT curves",
                   "Time",
                   Text(prefix) + "S",
                   "Voltage",
                   "V",
                   {}};
    for (const TVTwaveform &w : m->RisingWaveforms)
        page.Curves.push_back(VTCurve(QStringLiteral("Rising_"), w, factor));
    for (const TVTwaveform &w : m->FallingWaveforms)
        page.Curves.push_back(VTCurve(QStringLiteral("Falling_"), w, factor));
    return page;
}
