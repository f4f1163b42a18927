// A project file read into a project whose chart pages are real chart pages
// and whose instruments are the project's instrument list (none connects),
// written back, and cleared. Script blocks are read into script pages.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "numeric/Errors.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"

#include <QTreeWidget>

#include <memory>
#include <vector>

// Runs one input through load, write-back and clear on a project built afresh from locals, so no
// project state held in them carries over to the next input.
int FuzzProject(const std::uint8_t *data, std::size_t size)
{
    QTreeWidget tree;
    for (const char *root : {"Data Files", "Sweeps", "Limits", "Schematics", "Charts", "Scripts", "IO Libraries",
                             "Instruments", "Equations"})
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(root)}));
    TProjectTree project(&tree);
    project.MakeChartPage = [](const QString &name, int kind) -> QWidget * {
        // Only kind 1 gives an XY page; any other number, such as 0 or 7, gives a Smith page, so
        // no kind is refused here.
        return new TChartFrame(nullptr, name, kind == 1 ? gtXY : gtSmith);
    };
    // A plain delete frees the page at once, where deleteLater would wait for an event loop.
    project.FreePage = [](QWidget *page) { delete page; };
    // Answers like a cancelled dialog, since nobody is there to type.
    project.InputQuery = [](const QString &, const QString &, QString &) { return false; };
    TProjectFile file(project, QString());
    TProjectInstruments instruments;
    // The callbacks refer to locals declared after file and so destroyed before it; they may run
    // only while this function's body does.
    file.AddBlockKind({QStringLiteral("INSTRUMENT"), TBlockPlace::Instruments,
                       [&](TFileParser &F, TProjectReading &) { instruments.ReadBlock(F, [](const QString &) {}); },
                       [&](QStringList &F) { instruments.AddText(F); }, [&] { instruments.Clear(); }, {}});
    std::vector<std::unique_ptr<TScriptFrame>> scripts;
    file.AddBlockKind({QStringLiteral("SCRIPT"), TBlockPlace::Scripts,
                       [&](TFileParser &F, TProjectReading &) {
                           // The name is read in its own statement because the evaluation order of
                           // function arguments is unspecified, and it must come before the
                           // number.
                           const QString name = F.GetString();
                           scripts.push_back(std::make_unique<TScriptFrame>(nullptr, name, F.GetInt()));
                           // The page is already in the list, so if this throws, the half-read
                           // page is still owned, written and cleared.
                           scripts.back()->ReadBlock(F);
                       },
                       [&](QStringList &F) {
                           for (const auto &s : scripts)
                               s->WriteBlock(F);
                       },
                       [&] { scripts.clear(); }, {}});
    try {
        file.LoadConfig(fuzz::InputFile(data, size, QStringLiteral(".cfg")));
    } catch (const ETrellinError &) {
    }
    // Reached after a failed load too, so writing and clearing must cope with a partly read
    // project.
    file.ProjectLines();
    file.ClearProject();
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzProject)
