#include "shell/DataFileImport.h"

#include "analysis/LoadPullPlot.h"
#include "data/FileKinds.h"
#include "data/IbisFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "datapages/DataFileDialog.h"
#include "datapages/IBISpropsForm.h"
#include "datapages/LoadPullForm.h"
#include "datapages/MdifBuildForm.h"
#include "datapages/MDIFpropsForm.h"
#include "datapages/SnPPropsForm.h"
#include "numeric/Errors.h"
#include "schematic/SchemFrame.h"
#include "shell/DataFileMenu.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/DatasetSweep.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QPointer>
#include <QTreeWidget>

namespace {

// The load-pull dialog is made once and keeps its choices between calls.
QPointer<TLoadPullForm> TheLoadPullForm;

TLoadPullForm &LoadPullForm()
{
    if (!TheLoadPullForm || TheLoadPullForm->parent() != MainForm)
        TheLoadPullForm = new TLoadPullForm(MainForm);
    return *TheLoadPullForm;
}

bool InProject(const Tdataset *d)
{
    return d && MainForm && MainForm->Project().DataFiles().contains(const_cast<Tdataset *>(d));
}

void Bind(TMainForm &form, const QString &name, std::function<void()> command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, [command] { RunReporting(command); });
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

} // namespace

Tdataset *ImportDataFile(const QString &fn)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    std::unique_ptr<Tdataset> d = CreateDatasetForFile(fn);
    if (!d)
        return nullptr;
    d->ImportFile(fn);
    if (dynamic_cast<TtouchstoneFile *>(d.get()))
        d->Name = ExtractBaseName(d->filename);
    return AddDataFile(std::move(d));
}

Tdataset *AddDataFile(std::unique_ptr<Tdataset> d)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    TProjectTree &project = MainForm->Project();
    const QString base = d->Name;
    for (int k = 1; project.FindDataFile(d->Name); ++k)
        d->Name = base + "_" + QString::number(k);
    Tdataset *added = project.AddDataFile(std::move(d));
    // A project being read brings its sweeps along.
    if (!MainForm->Loading)
        if (std::unique_ptr<TSweep> sweep = MakeDatasetSweep(*added))
            project.AddSweep(std::move(sweep));
    return added;
}

void ShowDataFileProperties(Tdataset &d)
{
    if (auto *ts = dynamic_cast<TtouchstoneFile *>(&d)) {
        TSnPPropsForm form(MainForm);
        form.execute(*ts);
    } else if (auto *mdif = dynamic_cast<TmdifFile *>(&d)) {
        TMDIFpropsForm form(MainForm);
        form.execute(*mdif);
    } else if (auto *ibis = dynamic_cast<TIbisFile *>(&d)) {
        TIBISpropsForm form(MainForm);
        form.execute(*ibis);
    } else if (IsLoadPullDataset(&d)) {
        ShowLoadPull(&d);
    }
}

void ShowLoadPull(Tdataset *d)
{
    TLoadPullForm &form = LoadPullForm();
    // A data set deleted from the project is let go of.
    if (!InProject(form.Data()))
        form.Forget();
    if (!d)
        d = form.Data();
    if (!d)
        throw ETrellinError("There is no load-pull data set to show: open or import a load-pull file first");
    form.Execute(*d);
}

void InstallDataFiles(TMainForm &form)
{
    // A Touchstone data set goes onto an active schematic page as a block;
    // any other double click shows the data set's dialog.
    QObject::connect(form.TreeView1(), &QTreeWidget::itemDoubleClicked, &form, [&form](QTreeWidgetItem *item) {
        if (!item || item->parent() != DataFilesNode)
            return;
        Tdataset *d = form.Project().FindDataFile(item->text(0));
        if (!d)
            return;
        if (dynamic_cast<TtouchstoneFile *>(d) && qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data()))
            RunReporting([d] { PlaceOnSchematic(d->Name); });
        else
            RunReporting([d] { ShowDataFileProperties(*d); });
    });
    form.Project().DataFileDeleted = [](const Tdataset *d) {
        if (TheLoadPullForm && TheLoadPullForm->Data() == d)
            TheLoadPullForm->Forget();
    };
    InstallDataFileCommands(form);
    Bind(form, QStringLiteral("Tools/Load Pull"), [] { ShowLoadPull(nullptr); });
    Bind(form, QStringLiteral("Tools/Mdif builder"), [&form] {
        TMdifBuildForm builder(&form);
        ExecModal(builder);
    });
}
