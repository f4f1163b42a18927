#include "shell/DataFileMenu.h"

#include "chartpages/ChartFrame.h"
#include "data/FileKinds.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "datapages/DataFileDialog.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchematicHost.h"
#include "schematic/SchemFrame.h"
#include "shell/DataFileImport.h"
#include "shell/EditForm.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/Circuit.h"
#include "simulator/NetList.h"
#include "simulator/Property.h"
#include "ui/HelpTopics.h"
#include "ui/MessagePane.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

namespace {

TSchemFrame *ActiveSchematic() { return qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data()); }

bool IsNetworkData(const Tdataset *d)
{
    return dynamic_cast<const TtouchstoneFile *>(d) || dynamic_cast<const TmdifFile *>(d);
}

QAction *AddEntry(QMenu *menu, const QString &caption, std::function<void()> command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(caption);
    QObject::connect(a, &QAction::triggered, menu, [command = std::move(command)] { RunReporting(command); });
    return a;
}

QMenu *RootPopup(TMainForm &form)
{
    auto *menu = new QMenu(&form);
    AddEntry(menu, QStringLiteral("Delete All"), [&form] { form.Project().DeleteAllMenuClick(DataFilesNode); });
    AddEntry(menu, QStringLiteral("Import"), [] { AddDataFileClick(); });
    AddEntry(menu, QStringLiteral("Help"), [] { ShowHelpTopic(QStringLiteral("html\\Data_files.htm")); });
    return menu;
}

QMenu *ItemPopup(TMainForm &form, QTreeWidgetItem *node)
{
    auto *d = static_cast<Tdataset *>(TProjectTree::NodeData(node));
    if (!d)
        return nullptr;
    // The commands find the data file again by name: a command before may
    // have deleted it.
    const QString name = node->text(0);
    const auto withData = [&form, name](void (*command)(Tdataset &)) {
        return [&form, name, command] {
            if (Tdataset *found = form.Project().FindDataFile(name))
                command(*found);
        };
    };
    auto *menu = new QMenu(&form);
    AddEntry(menu, QStringLiteral("Properties"), withData(&ShowDataFileProperties));
    AddEntry(menu, QStringLiteral("Show Text"), withData(&ShowDataText));
    AddEntry(menu, QStringLiteral("Rename"), [&form, name] { form.Project().RenameDatafile(name); });
    AddEntry(menu, QStringLiteral("Place on Schematic"), [name] { PlaceOnSchematic(name); })
        ->setVisible(ActiveSchematic() && IsNetworkData(d));
    AddEntry(menu, QStringLiteral("Delete"), [&form, name] {
        form.Project().DeleteDataFile(form.Project().FindItem(form.Project().Roots().DataFiles, name));
    });
    AddEntry(menu, QStringLiteral("Export"), withData([](Tdataset &data) { ExportDataFile(data); }))
        ->setVisible(dynamic_cast<TtouchstoneFile *>(d) != nullptr);
    AddEntry(menu, QStringLiteral("Reload"), withData(&ReloadDataFile));
    return menu;
}

} // namespace

void AddDataFileClick()
{
    static const QString filter =
        "Touchstone files (*.Snp;*.ts)|" + TouchstoneFilePatterns() + "|Mdif Files (*.mdif;*.mdf)|*.mdf;*.mdif|"
        "Load pull files (*.lp,*.lpd,*.lpc)|*.lp;*.sp;*.lpd;*.lpc|Maury sweep plan files (*.spl)|*.spl|"
        "IBIS files (*.ibs)|*.ibs";
    for (const QString &fn : UserPrompt().AskOpenFileNames(QStringLiteral("Import data file"), filter))
        RunReporting([&fn] {
            try {
                if (!ImportDataFile(fn))
                    throw ETrellinError(("\"" + fn + "\" is not a data file this program reads.").toStdString());
            } catch (const std::exception &e) {
                throw ETrellinError(("\"" + fn + "\" could not be imported.\n" + e.what()).toStdString());
            }
        });
}

void ShowDataText(Tdataset &d)
{
    const TStoredText before = d.text;
    TEditForm form(MainForm);
    if (!form.Execute(d))
        return;
    try {
        d.Compile();
    } catch (...) {
        // The text and the values stay together: what does not parse is not kept.
        d.SetText(before);
        d.changed = false;
        throw;
    }
    Checkdependency(&d);
}

bool ExportDataFile(Tdataset &d)
{
    auto *ts = dynamic_cast<TtouchstoneFile *>(&d);
    if (!ts)
        return false;
    QString fn = UserPrompt().AskSaveFileName(QStringLiteral("Export data file"),
                                              "Touchstone files (*.snp)|*.s?p|Touchstone 2 files (*.ts)|*.ts|",
                                              d.Name + ".s" + QString::number(d.Ports) + "p");
    if (fn.isEmpty())
        return false;
    if (ExtractFileExtAny(fn).isEmpty())
        fn += ".s" + QString::number(d.Ports) + "p";
    const int version = ExtractFileExtAny(fn).compare(u".ts", Qt::CaseInsensitive) == 0 ? 2 : 1;
    const QString written = ts->Exportfile(fn, version);
    AddMessageLine("Data file " + d.Name + " exported to " + written);
    return true;
}

bool PlaceOnSchematic(const QString &name)
{
    TSchemFrame *page = ActiveSchematic();
    Tdataset *d = MainForm ? MainForm->Project().FindDataFile(name) : nullptr;
    if (!page || !IsNetworkData(d))
        return false;
    return page->DropSource(DraggedItemOf(d->Name, d));
}

void ReloadDataFile(Tdataset &d)
{
    if (d.filename.isEmpty())
        throw ETrellinError(("Data file " + d.Name + " has no file to reload it from.").toStdString());
    const QString name = d.Name;
    d.Reload();
    d.Name = name;
    Checkdependency(&d);
}

QMenu *DataFilePopup(TMainForm &form, QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    if (node == form.Project().Roots().DataFiles)
        return RootPopup(form);
    if (node->parent() == form.Project().Roots().DataFiles)
        return ItemPopup(form, node);
    return nullptr;
}

void InstallDataFileCommands(TMainForm &form)
{
    TProjectTree &project = form.Project();
    project.DeleteCurve = [](QWidget *page, const QString &name) {
        if (auto *chart = qobject_cast<TChartFrame *>(page))
            chart->Deletecurve(name);
    };
    // Each sub-circuit element of every schematic whose "Net" names the item.
    const auto subcircuits = [&project](const QString &name, const std::function<void(TSchemFrame &, Tproperty &)> &visit) {
        for (QWidget *w : project.Schematics())
            if (auto *page = qobject_cast<TSchemFrame *>(w))
                for (int i = 0; i < page->Doc().Netlist()->Count(); ++i) {
                    Tcircuit *c = page->Doc().Netlist()->Circuits(i);
                    Tproperty *net = c->Ctype() == CIR_SUBCKT ? c->Properties->find(QStringLiteral("NET")) : nullptr;
                    if (net && net->ValueString.compare(name, Qt::CaseInsensitive) == 0)
                        visit(*page, *net);
                }
    };
    project.SubcircuitReferences = [subcircuits](const QString &name) {
        int n = 0;
        subcircuits(name, [&n](TSchemFrame &, Tproperty &) { ++n; });
        return n;
    };
    project.RenameSubcircuits = [subcircuits](const QString &oldName, const QString &newName) {
        QList<TSchemFrame *> changed;
        subcircuits(oldName, [&](TSchemFrame &page, Tproperty &net) {
            net.ValueString = newName;
            if (!changed.contains(&page))
                changed << &page;
        });
        // The flattened netlist held the old name: it is built again.
        for (TSchemFrame *page : changed) {
            page->Diagram1DataChanged();
            page->Diagram().Repaint();
        }
    };
}
