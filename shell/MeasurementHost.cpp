/*
 * Each call asks the main window's project or the options dialog afresh; the only state kept is
 * the form reference. The list methods copy pointers out of the project's Qt lists into vectors,
 * so a caller gets its own list of the same objects.
 */
#include "shell/MeasurementHost.h"

#include "chartpages/ChartFrame.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "simulator/SimulatorServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

TSweep *TMeasurementHost::FindSweep(const QString &name)
{
    return FForm.Project().FindSweep(name);
}

TSweep *TMeasurementHost::ProjectSweep()
{
    return FForm.Project().ProjectSweep();
}

// The first match wins, in the order schematic, data file, equation: a schematic and an equation
// of one name give the schematic. No match gives a default-built source.
TMeasureSource TMeasurementHost::FindSource(const QString &name)
{
    if (TSchematicSource *s = FindSchematic(name))
        return s;
    if (Tdataset *d = FForm.Project().FindDataFile(name))
        return d;
    if (TopEquation *e = FForm.Project().FindEquation(name))
        return e;
    return {};
}

std::vector<TChartMeasurements> TMeasurementHost::Measurements()
{
    std::vector<TChartMeasurements> charts;
    for (QWidget *page : FForm.Project().Charts()) {
        const QList<Tmeasurement *> list = FForm.Project().Measurements(page);
        // Pages without measurements get no entry: three pages holding 2, 0 and 1 give two
        // entries.
        if (!list.isEmpty())
            charts.push_back({qobject_cast<TChartFrame *>(page), {list.begin(), list.end()}});
    }
    return charts;
}

TTimeDomainOptions TMeasurementHost::TimeOptions()
{
    TTimeDomainOptions o;
    // Without an options dialog the defaults of the struct stand.
    if (const TOptionsForm *options = TheOptionsForm()) {
        o.UseFilter = options->Usefilter->isChecked();
        o.FilterBandwidth = options->FiltBW->value();
        o.FFTpointIndex = options->FFTpointCount->currentIndex();
        o.DFTresFactor = options->DFTresFactor->value();
    }
    return o;
}

bool TMeasurementHost::Loading()
{
    return FForm.Loading || FForm.ProjectFile().Loading;
}

std::vector<TSweep *> TMeasurementHost::Sweeps()
{
    const QList<TSweep *> list = FForm.Project().Sweeps();
    return {list.begin(), list.end()};
}

std::vector<Tdataset *> TMeasurementHost::DataFiles()
{
    const QList<Tdataset *> list = FForm.Project().DataFiles();
    return {list.begin(), list.end()};
}

std::vector<TopEquation *> TMeasurementHost::Equations()
{
    const QList<TopEquation *> list = FForm.Project().Equations();
    return {list.begin(), list.end()};
}

Tdataset *TMeasurementHost::ImportDataFile(const QString &fn)
{
    // The leading :: is needed: the bare name would find this method and recurse without end.
    return ::ImportDataFile(fn);
}
