/*
 * Ties the project's instruments to the main window: tree nodes, the instrument box, menu
 * commands, project file blocks and bus settings. InstallInstruments must run first; it makes the
 * one TShellInstruments, which the other functions reach through Shell. A new instrument goes into
 * its list, whose OnAdded callback makes the node and the box entry. List, tree and box are
 * matched by instrument name, so a rename or deletion has to carry through all three. Operations
 * that could disturb a capture under way are refused before they change anything.
 */
#include "shell/InstrumentHooks.h"

#include "instruments/InstrumentServices.h"
#include "data/FileParser.h"
#include "datapages/DataFileDialog.h"
#include "instruments/bus/BusSettings.h"
#include "instruments/bus/BusWait.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/scan/AutoscanForm.h"
#include "instruments/setup/SystemForm.h"
#include "ui/IPEdit.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/Sicl.h"
#include "instruments/bus/Visa.h"
#include "instruments/capture/LogForm.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/setup/InstrSetupForm.h"
#include "instruments/setup/ScalarSetupForm.h"
#include "instruments/drivers/VNA.h"
#include "instruments/ivi/IviControl.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/setup/VNAsetupForm.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "ui/HelpTopics.h"
#include "ui/ImgComboBox.h"
#include "ui/MessagePane.h"
#include "ui/ModalDialog.h"
#include "ui/ShellIcons.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The kinds the Add Instrument menu offers: caption, base of the name, the
// project file's class word, the picture in the tree and the instrument box.
struct TInstrumentKind {
    const char *caption;
    const char *base;
    const char *classWord;
    const char *glyph;
    int image;
};
// A row's position is its kind number. KindOf returns it and the box's pictures are laid out in
// the same order, so a new row needs no other table changed.
const TInstrumentKind Kinds[] = {
    {"VNA", "VNA", "VNA", "N", 42},
    {"Spectrum Analyser", "SpecAna", "SPECANA", "SA", 54},
    {"Scalar Analyser", "Scalar", "SCALAR", "SC", 55},
    {"Oscilloscope", "Scope", "OSCILLOSCOPE", "OS", 56},
    {"Noise Figure Meter", "NFM", "NFMETER", "NF", 79},
    {"DMM", "DMM", "DMM", "DM", 171},
    {"Power Meter", "PowerMeter", "POWERMETER", "PM", 97},
};
// The node of a block that could not be read, kept unchanged in the project.
const QString KeptSuffix = QStringLiteral(" (not read)");
// One past the last row, 7 with the seven rows above, so it must not index Kinds; KindIcon and
// AddNode test for it first.
constexpr int OtherKind = std::size(Kinds); // any other instrument: image 97
constexpr int OtherImage = 97;
// The capture toolbar's colour.
const QColor KindTile(0xB4, 0x52, 0x2E);

// Goes by the class word the driver carries, not by its C++ type; an empty or unlisted word gives
// OtherKind.
int KindOf(const TInstrument &inst)
{
    for (int k = 0; k < int(std::size(Kinds)); ++k)
        if (inst.InstClass.compare(QLatin1String(Kinds[k].classWord), Qt::CaseInsensitive) == 0)
            return k;
    return OtherKind;
}

QIcon KindIcon(int kind)
{
    return GlyphIcon(kind < OtherKind ? QString::fromLatin1(Kinds[kind].glyph) : QStringLiteral("I"), KindTile);
}

// Lives as long as the main window.
// Also what the automation objects ask of the window about instruments.
class TShellInstruments : public QObject, public TInstrumentServices {
public:
    explicit TShellInstruments(QObject *owner) : QObject(owner), Gpib(new TGPIB(this))
    {
        // From here on the automation side reaches the instruments through this object, so the
        // destructor has to withdraw it again.
        TSeam<TInstrumentServices>::Set(this);
    }
    ~TShellInstruments() override
    {
        // If something else has been installed since, that one stays: clearing it here would take
        // away a service this object does not own.
        if (TSeam<TInstrumentServices>::Installed() == this)
            TSeam<TInstrumentServices>::Set(nullptr);
    }
    // In the order the project tree lists them; blocks kept unread have no driver.
    std::vector<TInstrument *> Instruments() override
    {
        std::vector<TInstrument *> list;
        // Without an Instruments node the condition fails at once and the list comes back empty.
        for (int i = 0; InstrumentsNode && i < InstrumentsNode->childCount(); ++i)
            if (auto *inst = static_cast<TInstrument *>(TProjectTree::NodeData(InstrumentsNode->child(i))))
                list.push_back(inst);
        return list;
    }
    void DeleteAllInstruments() override { ::DeleteAllInstruments(); }
    void Rename(TInstrument &inst, const QString &name) override;
    TGPIB *Controller() override { return Gpib; }
    void RequestStop() override { AbortRequested = true; }

    TGPIB *Gpib;
    TProjectInstruments List;
    QPointer<TLogForm> LogForm;
    QPointer<TImgComboBox> Box;
};

// The object is a child of the main window. When the window deletes it this pointer turns null,
// which is what the tests of Shell below rely on.
QPointer<TShellInstruments> Shell;

// What a new name changes besides the tree: the driver and the capture box's entry.
std::function<void(const QString &, const QString &)> InstrumentRenamer(TInstrument &inst)
{
    // The instrument is captured by reference, so the function must be used while the instrument
    // lives. The box is searched by the old name; an instrument without a screen has no entry
    // there and only its driver changes. A renamed entry also becomes the current one.
    return [&inst](const QString &old, const QString &renamed) {
        inst.Name = renamed;
        if (TImgComboBox *box = Shell ? Shell->Box.data() : nullptr) {
            const int i = box->findText(old, Qt::MatchFixedString);
            if (i >= 0) {
                box->setItemText(i, renamed);
                box->setCurrentIndex(i);
            }
        }
    };
}

// A null item makes a node without a driver, as for a block kept unread: it gets the picture of
// the other kinds, and readers of the node's data must expect null. Any other item has to be a
// TInstrument, because the cast below is not checked.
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
    const int kind = item ? KindOf(*static_cast<TInstrument *>(item)) : OtherKind;
    node->setIcon(0, KindIcon(kind));
    node->setData(0, TProjectTree::ImageRole, kind < OtherKind ? Kinds[kind].image : OtherImage);
    InstrumentsNode->addChild(node);
    InstrumentsNode->sortChildren(0, Qt::AscendingOrder);
    return node;
}

// Compares the whole node text, ignoring case. A block kept unread is therefore found as "VNA1
// (not read)" and not as "VNA1".
QTreeWidgetItem *NodeOf(const QString &name)
{
    for (int i = 0; InstrumentsNode && i < InstrumentsNode->childCount(); ++i)
        if (InstrumentsNode->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return InstrumentsNode->child(i);
    return nullptr;
}

// The box's pictures follow its entries: after a removal every entry's index
// is given again.
void RefreshBoxImages()
{
    TImgComboBox *box = Shell->Box;
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i)
        if (TInstrument *inst = FindInstrument(box->itemText(i)))
            box->SetImageIndex(i, KindOf(*inst));
}

QString TargetTip(const TInstrument &inst)
{
    QString tip = InstrumentHint(inst) + "\nConnection: " + inst.TargetText();
    if (!inst.TargetConfirmed())
        tip += "\nFrom the project file; not connected until you confirm it.";
    return tip;
}

void ShowLog(TMainForm &form)
{
    // Made on first use and shown again afterwards; should the window have been deleted, the
    // pointer is null and a new one is made.
    if (!Shell->LogForm) {
        Shell->LogForm = new TLogForm(&form);
        Shell->LogForm->DefaultFolder = DataFolder;
        Shell->LogForm->ShowHelp = [](const QString &topic) { ShowHelpTopic(topic); };
    }
    Shell->LogForm->show();
    Shell->LogForm->raise();
    Shell->LogForm->activateWindow();
}

void TShellInstruments::Rename(TInstrument &inst, const QString &name)
{
    // The node is looked up by name, but its data must also be this very instrument: a client's
    // own driver may bear the same name as one in the project, whose node must not be renamed for
    // it.
    QTreeWidgetItem *node = NodeOf(inst.Name);
    // A client's own instrument is in no list: its driver alone takes the name.
    if (!node || TProjectTree::NodeData(node) != &inst || !MainForm) {
        TInstrumentServices::Rename(inst, name);
        return;
    }
    if (name.trimmed().isEmpty())
        throw ETrellinError("An instrument's name cannot be empty");
    // An exact comparison, so a change of case alone, "vna1" to "VNA1", still goes through as a
    // rename.
    if (name == inst.Name)
        return;
    TProjectTree &project = MainForm->Project();
    // Finding the instrument's own node is no clash. Both refusals come before anything is
    // changed, so a failed rename leaves tree, driver and box as they were.
    if (QTreeWidgetItem *other = project.FindItem(name); other && other != node)
        throw ETrellinError(("An object with name \"" + name + "\" already exists").toStdString());
    project.RenameSourceTo(node, name, InstrumentRenamer(inst));
    InstrumentsNode->sortChildren(0, Qt::AscendingOrder);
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

QString InstrumentHint(const TInstrument &inst)
{
    const int model = inst.ModelIndex();
    QString hint = inst.ModelStrings.isEmpty() ? QStringLiteral("??") : inst.ModelStrings.value(model, QStringLiteral("??"));
    switch (inst.RCtype()) {
    case rc_gpib:
        return hint + " on GPIB " + QString::number(inst.Address());
    case rc_rs232:
        return hint + " on COM" + QString::number(inst.Comport().Port());
    case rc_lan:
        return hint + " on LAN " + inst.Socket().Address();
    case rc_usb:
        return hint + " on USB " + QString::fromLatin1(inst.Descriptor);
    case rc_visa:
        return hint + " on VISA " + QString::fromLatin1(inst.Descriptor);
    default:
        return hint;
    }
}

// Takes ownership. The pointer returned is borrowed from the list and must not be deleted by the
// caller; without a Shell the instrument is destroyed on return and the result is null.
TInstrument *AddInstrument(std::unique_ptr<TInstrument> inst)
{
    if (!Shell)
        return nullptr;
    // OnAdded makes the node and the box entry.
    return Shell->List.Add(std::move(inst));
}

TInstrument *AddInstrumentOfKind(const QString &caption)
{
    // A menu text may carry "&" before its shortcut letter; the table's captions have none.
    const QString plain = QString(caption).remove(QLatin1Char('&'));
    for (const TInstrumentKind &kind : Kinds) {
        if (plain.compare(QLatin1String(kind.caption), Qt::CaseInsensitive) != 0)
            continue;
        if (!TProjectInstruments::HasClass(QLatin1String(kind.classWord)))
            return nullptr;
        std::unique_ptr<TInstrument> inst = TProjectInstruments::MakeInstrument(QLatin1String(kind.classWord));
        // The tree and the box choose their picture by this word, so a driver that leaves it empty
        // would be shown as an unknown kind.
        if (inst->InstClass.isEmpty())
            inst->InstClass = QLatin1String(kind.classWord);
        // Takes the lowest free number, filling gaps: with VNA1 and VNA3 present the new one is
        // VNA2.
        for (int n = 1;; ++n)
            if (!FindInstrument(QLatin1String(kind.base) + QString::number(n))) {
                inst->Name = QLatin1String(kind.base) + QString::number(n);
                break;
            }
        TInstrument *added = AddInstrument(std::move(inst));
        // The instrument is already in the project when its dialog opens, and cancelling the
        // dialog does not take it out again.
        if (added)
            EditInstrument(*added);
        return added;
    }
    return nullptr;
}

// No pointer to the active instrument is kept: the text shown in the box is the record, looked up
// on each call. That is why a rename must change the driver's name and the box entry together.
TInstrument *ActiveInstrument()
{
    return Shell && Shell->Box ? FindInstrument(Shell->Box->currentText()) : nullptr;
}

// An instrument without a screen has no entry in the box, so the call leaves the active one as it
// was.
void SetActiveInstr(TInstrument *inst)
{
    if (!Shell || !Shell->Box || !inst)
        return;
    const int i = Shell->Box->findText(inst->Name, Qt::MatchFixedString);
    if (i >= 0)
        Shell->Box->setCurrentIndex(i);
}

void RenameInstrument(const QString &name)
{
    TInstrument *inst = FindInstrument(name);
    QTreeWidgetItem *node = NodeOf(name);
    if (!inst || !node || !MainForm)
        return;
    // The renamer does its work inside this call, while the instrument is certain to exist; the
    // nodes are sorted again only if the rename took place.
    if (MainForm->Project().RenameSource(node, QStringLiteral("Instrument"), InstrumentRenamer(*inst)))
        InstrumentsNode->sortChildren(0, Qt::AscendingOrder);
}

void DeleteInstrument(const QString &name)
{
    // The questions and refusals come first. Then the box entry, the node and the project's
    // references go, and the driver last, since the steps before it still use the pointer or the
    // name.
    QTreeWidgetItem *node = NodeOf(name);
    if (!node || !MainForm)
        return;
    // A capture under way holds the instrument: it is not freed under it.
    const QString command = "delete \"" + node->text(0) + "\"";
    RefuseWhileCaptureWaits(command);
    TProjectTree &project = MainForm->Project();
    if (!project.ConfirmDelete(node->text(0)))
        return;
    // Checked a second time because a capture may have begun while the question was open.
    RefuseWhileCaptureWaits(command);
    TInstrument *inst = static_cast<TInstrument *>(TProjectTree::NodeData(node));
    if (!inst) {
        // A block kept unread goes with its node "<name> (not read)".
        QString kept = node->text(0);
        // Cuts the suffix off by length, "VNA1 (not read)" to "VNA1", since the list keeps the
        // block under its plain name. The suffix must stay the same one that the block reader
        // appends.
        kept.chop(KeptSuffix.size());
        Shell->List.RemoveKept(kept);
        delete node;
        return;
    }
    // The counting function is optional; when none is set, the instrument counts as having no
    // references.
    if (const int refs = project.SubcircuitReferences ? project.SubcircuitReferences(inst->Name) : 0; refs > 0)
        throw ETrellinError(("Can't delete! " + inst->Name + " has " + QString::number(refs) +
                             " subcircuit references.")
                                .toStdString());
    // Measurements drawn from the instrument would be left pointing at
    // nothing: they go with it (the user is asked first, as for a data file).
    if (const int n = project.MeasUsesSource(inst, false); n > 0) {
        if (!project.ConfirmDependants(QStringLiteral("Instrument"), inst->Name, n, QStringLiteral("instrument")))
            return;
        // The call with false only counted the measurements; with true they are removed, now that
        // the user has agreed.
        project.MeasUsesSource(inst, true);
    }
    if (TImgComboBox *box = Shell->Box) {
        const int i = box->findText(inst->Name, Qt::MatchFixedString);
        if (i >= 0)
            box->removeItem(i);
        // Has to follow the removal, since the entries after the removed one have moved up by one.
        RefreshBoxImages();
    }
    // Deleting the item also takes it out of the tree. The driver is not owned by the node, so
    // inst is still valid for the two calls below.
    delete node;
    project.ForgetSource(inst);
    Shell->List.Remove(inst);
}

void DeleteAllInstruments()
{
    if (!Shell)
        return;
    // Stands before the first change, so a refusal leaves every instrument in place.
    RefuseWhileCaptureWaits(QStringLiteral("delete the instruments"));
    // The project drops its references while the drivers still exist; after Clear the pointers
    // would be dangling.
    if (MainForm)
        for (TInstrument *inst : Shell->List.Instruments())
            MainForm->Project().ForgetSource(inst);
    Shell->List.Clear();
    // Takes the whole branch, so nodes without a driver, those of blocks kept unread, go as well.
    if (InstrumentsNode)
        qDeleteAll(InstrumentsNode->takeChildren());
    if (Shell->Box)
        Shell->Box->clear();
}

bool EditInstrument(TInstrument &inst)
{
    // Apply would change the transport a capture is waiting on.
    RefuseWhileCaptureWaits("change the set-up of \"" + inst.Name + "\"");
    // Network and scalar analysers have their own dialogs; every other kind,
    // known or not, the instrument set-up dialog with the model names its
    // driver lists.
    int result = QDialog::Rejected;
    if (auto *vna = qobject_cast<TVNA *>(&inst)) {
        TVNAsetupForm form(MainForm);
        result = form.execute(vna);
    } else if (auto *scalar = qobject_cast<TScalar *>(&inst)) {
        TScalarSetupForm form(MainForm);
        result = form.execute(scalar);
    } else {
        TInstrSetupForm form(MainForm);
        result = form.Execute(&inst);
    }
    // Cancelling ends here: the target is not confirmed and the active instrument does not change.
    if (result != QDialog::Accepted)
        return false;
    // The user has seen and confirmed where it connects.
    inst.ConfirmTarget();
    // The tip is built after the target is confirmed, so the line saying it still awaits
    // confirmation is gone, and it shows the model and address just set.
    if (QTreeWidgetItem *node = NodeOf(inst.Name))
        node->setToolTip(0, TargetTip(inst));
    SetActiveInstr(&inst);
    return true;
}

void ScanForInterfaces()
{
    if (!IOLibrariesNode)
        return;
    // A second scan lists what is there now, not twice.
    qDeleteAll(IOLibrariesNode->takeChildren());
    QStringList found;
    // Makes the node and notes the name for the message at the end, so that tree and message list
    // the same libraries.
    const auto add = [&found](const char *text, const char *glyph, int image) {
        auto *node = new QTreeWidgetItem(QStringList{QString::fromLatin1(text)});
        node->setIcon(0, GlyphIcon(QString::fromLatin1(glyph), KindTile));
        node->setData(0, TProjectTree::ImageRole, image);
        IOLibrariesNode->addChild(node);
        found << QString::fromLatin1(text);
    };
    // The loaders report success differently: this one and SICL return 0, while VISA returns true.
    // The tests must not be made alike.
    if (TGpibLibrary::Instance().Load(false) == 0)
        add("NI488", "NI", 179);
    if (TSiclLibrary::Instance().Load() == 0)
        add("SICL", "SI", 178);
    if (TVisaLibrary::Instance().Load())
        add("VISA", "VI", 177);
    // No IVI configuration store exists on this system, so "IVI" is never listed.
    IOLibrariesNode->setExpanded(true);
    const QString searched = QStringLiteral("the GPIB card library (NI-488.2 or linux-gpib), SICL and VISA");
    UserPrompt().Show(TPromptKind::Information,
                      found.isEmpty() ? "No IO library was found: none of " + searched + " is installed."
                                      : "IO libraries found: " + found.join(QStringLiteral(", ")) +
                                            " (searched for " + searched + ").");
}

void ScanForInstruments()
{
    if (!Shell || !MainForm)
        return;
    TAutoscan2Form dialog(Shell->Gpib, MainForm);
    const QString section = QStringLiteral("Autoscan");
    // Without a settings file the dialog keeps its own addresses; with one, the range last used is
    // put back, or the defaults given here the first time.
    if (SettingsIni) {
        dialog.IPaddress1->SetText(SettingsIni->ReadString(section, "IP1", "192.168.1.1"));
        dialog.IPaddress2->SetText(SettingsIni->ReadString(section, "IP2", "192.168.1.128"));
    }
    dialog.OnaddBtn = [](const std::vector<TScanRow> &rows) {
        // The main window's hand-over reads the grid's rows after its header.
        QList<QStringList> grid{{}};
        // The column order is what the main window's hand-over goes by: class, manufacturer,
        // model, address, driver. Change it on both sides or not at all.
        for (const TScanRow &r : rows)
            grid << QStringList{r.Class, r.Manufacturer, r.Model, r.Address, r.Driver};
        MainForm->OnAddBtn(grid);
    };
    dialog.Execute();
    // Written however the dialog was closed, so the scan range is remembered even when no
    // instrument was added.
    if (SettingsIni) {
        SettingsIni->WriteString(section, "IP1", dialog.IPaddress1->Text());
        SettingsIni->WriteString(section, "IP2", dialog.IPaddress2->Text());
    }
}

void FillInstrumentsMenu(QMenu &menu)
{
    QMenu *add = menu.addMenu(QStringLiteral("Add Instrument"));
    for (const TInstrumentKind &kind : Kinds) {
        QAction *a = add->addAction(QString::fromLatin1(kind.caption));
        a->setObjectName(QString::fromLatin1(kind.caption));
        // Kinds whose driver is still to come are listed, not offered.
        a->setEnabled(TProjectInstruments::HasClass(QLatin1String(kind.classWord)));
        // The caption is copied into the handler, which runs long after this loop has ended. With
        // the menu as context, the connection ends when the menu is deleted.
        QObject::connect(a, &QAction::triggered, &menu, [caption = QString::fromLatin1(kind.caption)] {
            RunReporting([&caption] { AddInstrumentOfKind(caption); });
        });
    }
    QObject::connect(menu.addAction(QStringLiteral("Scan for Instruments")), &QAction::triggered, &menu,
                     [] { RunReporting([] { ScanForInstruments(); }); });
    QAction *all = menu.addAction(QStringLiteral("Delete All"));
    // Decided while the menu is being filled, so a menu kept open or reused does not follow later
    // additions or deletions; fill a fresh one each time.
    all->setEnabled(InstrumentsNode && InstrumentsNode->childCount() > 0);
    QObject::connect(all, &QAction::triggered, &menu, [] {
        if (MainForm)
            RunReporting([] { MainForm->Project().DeleteAllMenuClick(InstrumentsNode); });
    });
}

void InstallInstruments(TMainForm &form)
{
    // Comes first because the settings, the box and the callbacks below all reach their data
    // through Shell. The form as parent ends its life with the window.
    Shell = new TShellInstruments(&form);
    // Written back at exit with the other settings (WriteInstrumentSettings).
    if (SettingsIni)
        ReadSystemSettings(*SettingsIni, *Shell->Gpib);
    // No IVI runtime exists here: IVI stays off and its model lists stay empty.
    TIviRuntime::Instance().Start(nullptr);

    // Found by its object name. If the window has no such box the pointer is null, and the steps
    // that concern the box are skipped.
    Shell->Box = form.findChild<TImgComboBox *>(QStringLiteral("InstrumentBox"));
    form.Project().DeleteAllInstruments = [] { DeleteAllInstruments(); };

    TProjectInstruments &list = Shell->List;
    list.OnAdded = [](TInstrument *inst) {
        // The driver gets the program's controller before it appears in the tree or the box, so
        // nobody can choose it there without one.
        inst->SetGpib(Shell->Gpib);
        QTreeWidgetItem *node = AddNode(inst->Name, TargetTip(*inst), inst);
        // While a project is loading the selection stays put; otherwise it would jump to each
        // instrument read.
        if (node && !MainForm->Loading && InstrumentsNode->treeWidget())
            InstrumentsNode->treeWidget()->setCurrentItem(node);
        if (TImgComboBox *box = Shell->Box; box && inst->HasScreen) {
            // The kinds' pictures are drawn for the first entry: the window
            // starts with the box empty.
            if (box->Images().isEmpty()) {
                QList<QPixmap> images;
                // Runs up to and including OtherKind, which makes eight pictures for seven table
                // rows; the last one serves the instruments of no listed kind.
                for (int k = 0; k <= OtherKind; ++k)
                    images << KindIcon(k).pixmap(14, 14);
                box->SetImages(images);
            }
            box->addItem(inst->Name);
            box->SetImageIndex(box->count() - 1, KindOf(*inst));
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        }
    };
    // A click on an instrument with a screen chooses it in the box.
    QObject::connect(form.TreeView1(), &QTreeWidget::itemClicked, &form, [](QTreeWidgetItem *item) {
        // Clicks on the Instruments root or in other branches fail this test, and so their node
        // data is never cast to an instrument.
        if (item && item->parent() == InstrumentsNode)
            if (auto *inst = static_cast<TInstrument *>(TProjectTree::NodeData(item)); inst && inst->HasScreen)
                SetActiveInstr(inst);
    });
    TProjectFile &file = form.ProjectFile();
    file.AddBlockKind({QStringLiteral("INSTRUMENT"), TBlockPlace::Instruments,
                       [](TFileParser &F, TProjectReading &) {
                           TProjectInstruments &l = Shell->List;
                           // On failure the list has just kept the block's text, so its last kept
                           // name is the one for this node. The null driver marks the node for
                           // DeleteInstrument, which then removes the kept block instead of an
                           // instrument.
                           if (!l.ReadBlock(F, [](const QString &error) { AddErrorLine(error); }))
                               AddNode(l.KeptNames().last() + KeptSuffix,
                                       QStringLiteral("This instrument's block could not be read; it is kept "
                                                      "unchanged in the project."),
                                       nullptr);
                       },
                       [](QStringList &F) { Shell->List.AddText(F); }, [] { DeleteAllInstruments(); }, {}});

    if (QAction *system = form.Action(QStringLiteral("Options/System setup"))) {
        QObject::connect(system, &QAction::triggered, &form, [&form] {
            // Made anew for each use and working directly on the controller that
            // WriteInstrumentSettings later saves.
            TSystemForm dialog(*Shell->Gpib, &form);
            dialog.Execute();
        });
        system->setEnabled(true);
        system->setProperty("trellinCommand", true);
    }
    if (QAction *log = form.Action(QStringLiteral("Options/Remote log"))) {
        QObject::connect(log, &QAction::triggered, &form, [&form] { ShowLog(form); });
        log->setEnabled(true);
        log->setProperty("trellinCommand", true);
    }
}
