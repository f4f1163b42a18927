#include "shell/InstrumentHooks.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/BusSettings.h"
#include "instruments/bus/BusWait.h"
#include "instruments/bus/Gpib.h"
#include "instruments/capture/LogForm.h"
#include "instruments/ivi/IviControl.h"
#include "platform/IniFile.h"
#include "ui/HelpTopics.h"
#include "shell/MainForm.h"
#include "ui/MessagePane.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QPointer>
#include <QTreeWidgetItem>

namespace {

// Lives as long as the main window.
class TShellInstruments : public QObject {
public:
    explicit TShellInstruments(QObject *owner) : QObject(owner), Gpib(new TGPIB(this)) {}
    TGPIB *Gpib;
    TProjectInstruments List;
    QPointer<TLogForm> LogForm;
};

QPointer<TShellInstruments> Shell;

QTreeWidgetItem *AddNode(const QString &text, const QString &tip, QObject *item)
{
    if (!InstrumentsNode)
        return nullptr;
    auto *node = new QTreeWidgetItem(QStringList{text});
    node->setToolTip(0, tip);
    if (item) {
        node->setData(0, Qt::UserRole, QVariant::fromValue(item));
        TProjectTree::SetNodeData(node, item);
    }
    InstrumentsNode->addChild(node);
    return node;
}

QString TargetTip(const TInstrument &inst)
{
    QString tip = "Connection: " + inst.TargetText();
    if (!inst.TargetConfirmed())
        tip += "\nFrom the project file; not connected until you confirm it.";
    return tip;
}

void ShowLog(TMainForm &form)
{
    if (!Shell->LogForm) {
        Shell->LogForm = new TLogForm(&form);
        Shell->LogForm->DefaultFolder = DataFolder;
        Shell->LogForm->ShowHelp = [](const QString &topic) { ShowHelpTopic(topic); };
    }
    Shell->LogForm->show();
    Shell->LogForm->raise();
    Shell->LogForm->activateWindow();
}

} // namespace

TGPIB *ProgramGpib() { return Shell ? Shell->Gpib : nullptr; }

TProjectInstruments *ProjectInstruments() { return Shell ? &Shell->List : nullptr; }

void WriteInstrumentSettings(TIniFile &ini)
{
    // Also makes the library locations visible in the settings file for editing.
    if (Shell)
        WriteSystemSettings(ini, *Shell->Gpib);
}

void InstallInstruments(TMainForm &form)
{
    Shell = new TShellInstruments(&form);
    // Written back at exit with the other settings (WriteInstrumentSettings).
    if (SettingsIni)
        ReadSystemSettings(*SettingsIni, *Shell->Gpib);
    // No IVI runtime exists here: IVI stays off and its model lists stay empty.
    TIviRuntime::Instance().Start(nullptr);
    SetBusStopCheck([] { return AbortRequested; });

    TProjectInstruments &list = Shell->List;
    list.OnAdded = [](TInstrument *inst) {
        inst->SetGpib(Shell->Gpib);
        AddNode(inst->Name, TargetTip(*inst), inst);
    };
    TProjectFile &file = form.ProjectFile();
    file.LoadInstrument = [](TFileParser &F) {
        TProjectInstruments &l = Shell->List;
        if (!l.ReadBlock(F, [](const QString &error) { AddErrorLine(error); }))
            AddNode(l.KeptNames().last() + " (not read)",
                    QStringLiteral("This instrument's block could not be read; it is kept unchanged in the project."),
                    nullptr);
    };
    file.WriteInstruments = [](QStringList &F) { Shell->List.AddText(F); };
    file.ClearInstruments = [] {
        Shell->List.Clear();
        if (InstrumentsNode)
            qDeleteAll(InstrumentsNode->takeChildren());
    };

    if (QAction *log = form.Action(QStringLiteral("Options/Remote log"))) {
        QObject::connect(log, &QAction::triggered, &form, [&form] { ShowLog(form); });
        log->setEnabled(true);
        log->setProperty("trellinCommand", true);
    }
}
