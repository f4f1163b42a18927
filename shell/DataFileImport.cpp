#include "shell/DataFileImport.h"

#include "analysis/LoadPullPlot.h"
#include "data/FileKinds.h"
#include "data/IbisFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "shell/DataFileDialog.h"
#include "shell/IBISpropsForm.h"
#include "shell/LoadPullForm.h"
#include "shell/MDIFpropsForm.h"
#include "shell/MainForm.h"
#include "shell/MdifBuildForm.h"
#include "ui/ModalDialog.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/SnPPropsForm.h"

#include <QAction>
#include <QPointer>
#include <QTreeWidget>

namespace {

// The load-pull dialog is made once and keeps its choices between calls.
TLoadPullForm &LoadPullForm()
{
    static QPointer<TLoadPullForm> form;
    if (!form || form->parent() != MainForm)
        form = new TLoadPullForm(MainForm);
    return *form;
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
    const TProjectTree &project = MainForm->Project();
    const auto taken = [&project](const QString &name) {
        for (const Tdataset *other : project.DataFiles())
            if (other->Name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString base = d->Name;
    for (int k = 1; taken(d->Name); ++k)
        d->Name = base + "_" + QString::number(k);
    return MainForm->Project().AddDataFile(std::move(d));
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
    QObject::connect(form.TreeView1(), &QTreeWidget::itemDoubleClicked, &form, [&form](QTreeWidgetItem *item) {
        if (!item || item->parent() != DataFilesNode)
            return;
        if (Tdataset *d = form.Project().FindDataFile(item->text(0)))
            RunReporting([d] { ShowDataFileProperties(*d); });
    });
    Bind(form, QStringLiteral("Tools/Load Pull"), [] { ShowLoadPull(nullptr); });
    Bind(form, QStringLiteral("Tools/Mdif builder"), [&form] {
        TMdifBuildForm builder(&form);
        ExecModal(builder);
    });
}
