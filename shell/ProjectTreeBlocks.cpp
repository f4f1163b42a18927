// The project file's blocks of the items the project tree holds. Each item
// reads and writes its own block; here they join the tree.
#include "shell/ProjectTree.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "numeric/Errors.h"
#include "shell/ProjectFile.h"

// Registers one entry per block keyword: its place in the file, a lambda that reads one block into
// the tree, one that writes the items of the kind, and one that empties the kind. The lambdas hold
// this, and two of them hold file by reference, so the tree must live as long as the file may call
// them.
void TProjectTree::AddBlockKinds(TProjectFile &file)
{
    file.AddBlockKind({QStringLiteral("DATAFILE"), TBlockPlace::DataFiles,
                       [this](TFileParser &F, TProjectReading &reading) {
                           // The try covers the whole block, so an ETrellinError from reading a
                           // data set becomes a line in Skipped and does not leave this lambda.
                           try {
                               AddDataFile(ReadDatasetBlock(F));
                           } catch (const ETrellinError &e) {
                               // An unknown kind: its block was skipped.
                               reading.Skipped.append(QString::fromUtf8(e.what()));
                           }
                       },
                       [this, &file](QStringList &F) {
                           // Each data set's copy into the file as it is written.
                           for (const Tdataset *d : DataFiles()) {
                               d->AddText(F, QString());
                               file.LinesWritten(F);
                           }
                       },
                       [this] { DeleteAllDatafiles(); }, {}});
    // GetString takes the name off the block before read gets the rest. Addsweep answers "Project
    // Frequencies" with the sweep that is there already, so a block of that name fills the project
    // sweep and makes no second one.
    file.AddBlockKind({QStringLiteral("SWEEP"), TBlockPlace::Sweeps,
                       [this](TFileParser &F, TProjectReading &) { Addsweep(F.GetString())->read(F); },
                       [this](QStringList &F) {
                           for (const TSweep *s : Sweeps())
                               s->write(F);
                       },
                       [this] { DeleteAllSweeps(); }, {}});
    file.AddBlockKind({QStringLiteral("LIMIT"), TBlockPlace::Limits,
                       [this](TFileParser &F, TProjectReading &) {
                           // The limit is loaded outside the tree and offered only when complete.
                           // If its name is taken, AddLimit leaves it in this pointer and it is
                           // freed at the end of the lambda: of two blocks with one name, the
                           // first stays.
                           auto limit = std::make_unique<TLimit>(ReadLimitName(F));
                           limit->Load(F);
                           AddLimit(limit);
                       },
                       [](QStringList &F) {
                           // The limits are written from ProjectLimits(), in that list's order and
                           // not the tree's.
                           for (int i = 0; i < ProjectLimits().Count(); ++i)
                               ProjectLimits().MItems(i)->AddText(F, QString());
                       },
                       [this] { DeleteAllLimits(); }, {}});
    // The letters of the equation are tied to measurements later, by ResolveEquations, since a
    // measurement it names may not have been read yet.
    file.AddBlockKind({QStringLiteral("EQUATION"), TBlockPlace::Equations,
                       [this](TFileParser &F, TProjectReading &) { AddEquation(F.GetString())->Load(F); },
                       [this](QStringList &F) {
                           for (const TopEquation *eq : Equations())
                               eq->Write(F);
                       },
                       [this] { DeleteAllEquations(); }, {}});
    file.AddBlockKind({QStringLiteral("COMPONENT"), TBlockPlace::Components,
                       [this](TFileParser &F, TProjectReading &) {
                           // A name taken already gets the next free number, as "New Component" does.
                           const QString name = Numbered(TUserDefComp::ReadName(F), [this](const QString &n) {
                               // The whole tree is searched, not only the components: with a chart
                               // "Amp" and a component "Amp1" present, a block named "Amp" comes
                               // in as "Amp2".
                               return FindItem(n) != nullptr;
                           });
                           // The free name has to be settled before AddComponent, which takes the
                           // component's name as it is. The component starts with two ports, like
                           // one from "New Component", and Load then reads the block into it.
                           auto c = std::make_unique<TUserDefComp>(name, 2);
                           c->Load(F);
                           AddComponent(std::move(c));
                       },
                       [this](QStringList &F) {
                           for (const TUserDefComp *c : Components())
                               c->AddText(F, QString());
                       },
                       [this] { DeleteAllComponents(); }, {}});
    file.AddBlockKind({QStringLiteral("CHART"), TBlockPlace::Charts,
                       [this](TFileParser &F, TProjectReading &reading) {
                           if (!MakeChartPage) {
                               // The line is noted before SkipTo moves the parser on, so the
                               // message points at the start of the block left out. reading.Chart
                               // is not set on this path, so this block gives the measurements
                               // after it no page.
                               const int line = F.ln;
                               F.SkipTo("ENDCHART");
                               reading.Skipped.append(ReadErrorText(
                                   F.Filename, line,
                                   QStringLiteral("A chart page block, which this program cannot read yet, was left out.")));
                               return;
                           }
                           const QString name = F.GetString();
                           // A code of no kind reads as the Smith chart's, as ever.
                           const TChartPageKind *kind = FindChartPageKind(F.GetInt());
                           // The page is kept in reading because a MEASUREMENT block does not have
                           // to name its page: those that follow join the chart read last.
                           reading.Chart = AddChart(name, kind ? kind->Row.Code : gtSmith);
                           auto *page = qobject_cast<TPageFrame *>(reading.Chart);
                           // The cast gives null both for no page and for a page of another class.
                           // Either one throws out of this lambda, where a missing hook only skips
                           // the block.
                           if (!page)
                               throw ETrellinError("A chart page could not be made");
                           page->ReadBlock(F);
                       },
                       [this, &file](QStringList &F) {
                           // Each page is followed at once by its own measurements, in tree order.
                           // The reader depends on this: with all pages written first, every
                           // measurement would join the last chart.
                           for (QWidget *page : Charts()) {
                               if (auto *p = qobject_cast<const TPageFrame *>(page))
                                   p->WriteBlock(F);
                               // A measurement that cannot be written fails the save, which then
                               // leaves the file on the disk as it was.
                               for (const Tmeasurement *m : Measurements(page))
                                   m->Write(F);
                               // A page at a time into the file: a large project is never held whole.
                               file.LinesWritten(F);
                           }
                       },
                       // The pages' measurements go with them.
                       [this] { DeleteAllCharts(); }, {}});
    // Written by the chart pages' kind, each page's after the page.
    file.AddBlockKind({QStringLiteral("MEASUREMENT"), TBlockPlace::Charts,
                       [this](TFileParser &F, TProjectReading &reading) {
                           // Taken before the block is read, so that a message names its first
                           // line.
                           const int line = F.ln;
                           auto m = std::make_unique<Tmeasurement>();
                           m->Text = F.GetString().toStdString();
                           m->Read(F);
                           // A Chart set by Read is kept. The cast leaves it null when the page is
                           // not a TChartFrame, yet the measurement still goes under that page's
                           // node below.
                           if (!m->Chart)
                               m->Chart = qobject_cast<TChartFrame *>(reading.Chart);
                           // Has to come before AddMeasurement, which names the node by Text.
                           TakeOwnName(*m);
                           // The block has been read by now even if it is refused, so its lines
                           // are not left for the next reader. Without a chart the move is not
                           // reached and m is freed here; a null from AddMeasurement is reported
                           // in the same words.
                           if (!reading.Chart || !AddMeasurement(reading.Chart, std::move(m)))
                               reading.Skipped.append(ReadErrorText(
                                   F.Filename, line,
                                   QStringLiteral("A measurement block before any chart page was left out.")));
                       },
                       {}, {}, {}});
}
