/*
 * Backs the measurement tests with one in-memory project that owns its objects through unique_ptr
 * and hands out raw pointers to them. Tests fill it through the Add functions or push straight
 * into the public lists. The code under test then reaches the same objects through the overridden
 * service calls, whose name lookups ignore case. A pointer stays valid while its entry stays in
 * its list, even when the list grows, because the vectors move the unique_ptrs and not the
 * objects.
 */
#pragma once
// A project for the measurements: chart pages, sweeps, data sets,
// schematics and equations held here, installed as the measurements'
// services, as the simulator's (its schematics) and as the shell (its chart
// pages, the Errors list) for the test's lifetime.
#include "analysis/OutputEquation.h"
#include "chartpages/ChartFrame.h"
#include "data/TouchstoneFile.h"
#include "measurements/Measurement.h"
#include "measurements/MeasurementServices.h"
#include "data/FileKinds.h"
#include "simulator/DatasetSweep.h"
#include "simulator/Sweep.h"
#include "ui/ShellServices.h"

#include <QStringList>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// A schematic whose S21 is its variable "gain" (a plain factor) at every
// frequency; it counts its solves and can be told to fail at one value.
class TFakeSchematic : public TSchematicSource {
public:
    QString name = QStringLiteral("amp_sch");
    std::map<QString, double> variables{{QStringLiteral("gain"), 1.0}};
    QStringList subcircuits;
    int solves = 0;
    // Solve throws when "gain" equals this value exactly. The default of -1 leaves the initial
    // gain of 1 solvable.
    double failAt = -1;

    // This changes what SourcePorts reports and nothing else: the matrices stay 2 by 2 whatever is
    // set here.
    int ports = 2;

    QString Caption() const override { return name; }
    Tnet *Netlist() override { return nullptr; }
    int SourcePorts() override { return ports; }
    std::shared_ptr<const TCmatrixList> Solve(const TSweep &sweep, bool noise) override
    {
        // Counted before the failure check, so a solve that throws is counted too.
        ++solves;
        if (variables.at("gain") == failAt)
            throw std::runtime_error("singular at this gain");
        auto out = std::make_shared<TCmatrixList>();
        // One matrix per sweep point in sweep order, so entry i belongs to sweep.getAbs(i).
        for (int i = 0; i < sweep.count(); ++i)
            out->push_back(noise ? GetSPNresults(sweep.getAbs(i)) : GetSPresults(sweep.getAbs(i)));
        return out;
    }
    TCmatrix GetSPresults(double) override
    {
        TCmatrix s(2, 2);
        // Indices start at zero, so (1, 0) is S[2,1]. With the initial gain of 1 it is 1 + 0j.
        s(1, 0) = Tcomplex{variables.at("gain"), 0};
        return s;
    }
    TCmatrix GetSPNresults(double) override { return TCmatrix(2, 2); }
    // An unknown name throws std::out_of_range here, while Setvariable creates it.
    double Getvariable(const QString &n) override { return variables.at(n); }
    void Setvariable(const QString &n, double v) override { variables[n] = v; }
    bool UsesSubcircuit(const QString &n) const override { return subcircuits.contains(n, Qt::CaseInsensitive); }
};

class TFakeProject : public TMeasurementServices, public TSimulatorServices, public TRecordingShell {
public:
    TFakeProject() : scope(this), simulator(this), shell(this)
    {
        // From 1 to 3 in steps of 0.5 gives five points: 1, 1.5, 2, 2.5 and 3. The sweep is also
        // the first entry of the sweeps list, so FindSweep finds it by name as well.
        projectSweep = AddSweep("Project Frequencies", 1, 3, 0.5);
    }

    TChartFrame *AddChart(const QString &name, TgraphType type)
    {
        charts.push_back({std::make_unique<TChartFrame>(nullptr, name, type), {}});
        // FindChart compares the caption, so it has to hold the name given here.
        charts.back().page->Caption = name;
        return charts.back().page.get();
    }
    // Names are not checked for duplicates; FindSweep returns the sweep added first.
    TSweep *AddSweep(const QString &name, double start, double stop, double step)
    {
        sweeps.push_back(std::make_unique<TSweep>(name));
        TSweep *s = sweeps.back().get();
        s->start = start;
        s->stop = stop;
        s->step = step;
        return s;
    }
    TtouchstoneFile *AddTouchstone(const QString &name, const QString &file)
    {
        auto d = std::make_unique<TtouchstoneFile>();
        // The import runs before the data set joins the list, so an import that throws leaves the
        // project as it was.
        d->ImportFile(file);
        // Set after the import, so the caller's name is the one that stays.
        d->Name = name;
        datasets.push_back(std::move(d));
        // The list holds Tdataset pointers. The downcast is valid because the last entry is the
        // TtouchstoneFile pushed just above.
        return static_cast<TtouchstoneFile *>(datasets.back().get());
    }
    // A measurement of the kind on the page, named after its kind and ports.
    Tmeasurement *AddMeasurement(TChartFrame *page, TMeasureSource src, TSubmeasure kind, int from, int to,
                                 const std::string &text)
    {
        auto m = std::make_unique<Tmeasurement>(page, src);
        m->Submeasure = kind;
        m->Group = MeasureKindInfo(kind).group;
        m->From = from;
        m->FTo = to;
        m->Text = text;
        // The page is matched by address, and its entry takes over the measurement.
        for (auto &c : charts)
            if (c.page.get() == page) {
                c.measurements.push_back(std::move(m));
                return c.measurements.back().get();
            }
        // A page that did not come from AddChart gives null, and the new measurement is destroyed
        // on return.
        return nullptr;
    }

    TChartFrame *FindChart(const QString &caption) override
    {
        for (auto &c : charts)
            if (c.page->Caption.compare(caption, Qt::CaseInsensitive) == 0)
                return c.page.get();
        return nullptr;
    }
    TSweep *FindSweep(const QString &name) override
    {
        for (auto &s : sweeps)
            if (s->name.compare(name, Qt::CaseInsensitive) == 0)
                return s.get();
        return nullptr;
    }
    TSweep *ProjectSweep() override { return projectSweep; }
    TMeasureSource FindSource(const QString &name) override
    {
        // The order settles equal names: a schematic wins over a data set, and a data set over an
        // equation.
        if (TSchematicSource *s = FindSchematic(name))
            return s;
        for (auto &d : datasets)
            if (d->Name.compare(name, Qt::CaseInsensitive) == 0)
                return d.get();
        for (auto &e : equations)
            if (QString::fromStdString(e->Name).compare(name, Qt::CaseInsensitive) == 0)
                return e.get();
        // The empty value holds std::monostate, which is how a caller sees that no source has this
        // name.
        return {};
    }
    TSchematicSource *FindSchematic(const QString &name)
    {
        for (auto &s : schematics)
            if (s->name.compare(name, Qt::CaseInsensitive) == 0)
                return s.get();
        return nullptr;
    }
    std::vector<TChartMeasurements> Measurements() override
    {
        std::vector<TChartMeasurements> out;
        for (auto &c : charts) {
            TChartMeasurements cm{c.page.get(), {}};
            for (auto &m : c.measurements)
                cm.Measurements.push_back(m.get());
            // Pages without measurements are left out of the list.
            if (!cm.Measurements.empty())
                out.push_back(cm);
        }
        return out;
    }
    // A Touchstone file as the shell imports it: named after the file, with its sweep.
    Tdataset *ImportDataFile(const QString &fn) override
    {
        TtouchstoneFile *d = AddTouchstone(ExtractBaseName(fn), fn);
        // The sweep is made from the data just read. If the import throws, this line is not
        // reached and neither list changes.
        sweeps.push_back(MakeDatasetSweep(*d));
        return d;
    }
    void AddLine(TMessageList list, const QString &line) override
    {
        TRecordingShell::AddLine(list, line);
        // Errors are also kept in a list of their own, so a test can check them apart from the
        // other messages.
        if (list == TMessageList::Errors)
            errors.append(line);
    }
    TTimeDomainOptions TimeOptions() override { return {}; }
    bool Loading() override { return loading; }
    std::vector<TSweep *> Sweeps() override
    {
        std::vector<TSweep *> out;
        for (auto &s : sweeps)
            out.push_back(s.get());
        return out;
    }
    std::vector<Tdataset *> DataFiles() override
    {
        std::vector<Tdataset *> out;
        for (auto &d : datasets)
            out.push_back(d.get());
        return out;
    }
    std::vector<TSchematicSource *> Schematics() override
    {
        std::vector<TSchematicSource *> out;
        for (auto &s : schematics)
            out.push_back(s.get());
        return out;
    }
    void SweepChanged(const TSweep &) override {}
    std::vector<TopEquation *> Equations() override
    {
        std::vector<TopEquation *> out;
        for (auto &e : equations)
            out.push_back(e.get());
        return out;
    }

    // Members are destroyed in reverse order, so the measurements go before the page they were
    // made for.
    struct TChart {
        std::unique_ptr<TChartFrame> page;
        std::vector<std::unique_ptr<Tmeasurement>> measurements;
    };
    std::vector<TChart> charts;
    std::vector<std::unique_ptr<TSweep>> sweeps;
    std::vector<std::unique_ptr<Tdataset>> datasets;
    std::vector<std::unique_ptr<TFakeSchematic>> schematics;
    std::vector<std::unique_ptr<TopEquation>> equations;
    TSweep *projectSweep = nullptr;
    QStringList errors;
    bool loading = false;
    // The three scopes are declared last on purpose. The lists are built before the project is
    // installed as a service, and on destruction the scopes go first, so no service call can reach
    // a list that is already destroyed.
    TMeasurementServicesScope scope;
    TSimulatorServicesScope simulator;
    TShellScope shell;
};

// Fixture("analysis/amp.s2p") gives the path in TRELLIN_FIXTURES followed by "/analysis/amp.s2p".
inline QString Fixture(const char *name)
{
    return QString(TRELLIN_FIXTURES) + "/" + name;
}
