/*
 * Lets the user choose what a measurement draws and writes the choice into a Tmeasurement. Control
 * runs down a chain: picking a group refills the kinds, picking a kind refills sweeps and sources,
 * and picking a source sets the port ranges and component list. Handlers block signals while they
 * refill a control and then call the next step themselves, so the order of these calls matters.
 * Prepare walks the same chain to load a measurement, and ApplyButtonClick reads the controls
 * back, checks them and stores the result. Sources are held as names in the combo box and looked
 * up again when needed.
 */
#include "measurements/MeasureForm.h"

#include "analysis/OutputEquation.h"
#include "chartpages/ChartFrame.h"
#include "data/LoadPullFile.h"
#include "data/FileKinds.h"
#include "data/MdifFile.h"
#include "data/SplFile.h"
#include "data/TouchstoneFile.h"
#include "measurements/Measurement.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "simulator/Circuit.h"
#include "simulator/DatasetSweep.h"
#include "simulator/NetList.h"
#include "simulator/SimulatorServices.h"
#include "simulator/Sweep.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null both when the source is not a data set and when it is a data set of another type, so
// callers can test the result alone.
TmdifFile *AsMdif(const TMeasureSource &s)
{
    Tdataset *const *d = std::get_if<Tdataset *>(&s);
    return d ? dynamic_cast<TmdifFile *>(*d) : nullptr;
}

bool IsLoadPull(const Tdataset *d)
{
    return dynamic_cast<const Tloadpullfile *>(d) || dynamic_cast<const Tsplfile *>(d);
}

// The names of the measured quantities of a load-pull data set.
QStringList LoadPullMeasurements(const Tdataset *d)
{
    if (const auto *lp = dynamic_cast<const Tloadpullfile *>(d))
        return lp->measurements;
    if (const auto *spl = dynamic_cast<const Tsplfile *>(d))
        return spl->VarNames;
    return {};
}

} // namespace

TMeasureForm::TMeasureForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MeasureForm"));
    setWindowTitle(QStringLiteral("Measurements"));
    auto *outer = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    outer->addLayout(body);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Source"), this));
    Sources = new QComboBox(this);
    left->addWidget(Sources);
    SourceNote = new QLabel(this);
    SourceNote->setObjectName(QStringLiteral("SourceNote"));
    SourceNote->setWordWrap(true);
    SourceNote->hide();
    left->addWidget(SourceNote);
    ImportButton = new QPushButton(this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    // A push button in a dialog is auto-default unless told otherwise; turning that off leaves
    // Enter to the OK button.
    ImportButton->setAutoDefault(false);
    ImportButton->hide();
    left->addWidget(ImportButton);
    auto *lists = new QHBoxLayout;
    auto *groups = new QVBoxLayout;
    groups->addWidget(new QLabel(QStringLiteral("Group"), this));
    GroupList = new QListWidget(this);
    groups->addWidget(GroupList);
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("Measurement"), this));
    SubList = new QListWidget(this);
    kinds->addWidget(SubList);
    lists->addLayout(groups);
    lists->addLayout(kinds);
    left->addLayout(lists);
    body->addLayout(left, 1);

    auto *right = new QGridLayout;
    FromLabel = new QLabel(QStringLiteral("From Port"), this);
    FromNode = new QSpinBox(this);
    ToLabel = new QLabel(QStringLiteral("To Port"), this);
    ToNode = new QSpinBox(this);
    for (QSpinBox *s : {FromNode, ToNode}) {
        s->setRange(1, 1);
        s->setValue(1);
    }
    right->addWidget(FromLabel, 0, 0);
    right->addWidget(FromNode, 0, 1);
    right->addWidget(ToLabel, 1, 0);
    right->addWidget(ToNode, 1, 1);
    Complbl = new QLabel(QStringLiteral("Component"), this);
    Component = new QComboBox(this);
    Valedit = new QDoubleSpinBox(this);
    Valedit->setDecimals(1);
    Valedit->setSingleStep(1);
    // The spin box's default range would clamp large or negative values when Prepare loads a
    // measurement.
    Valedit->setRange(-1e12, 1e12);
    Valedit->setValue(1);
    auto *comp = new QHBoxLayout;
    comp->addWidget(Component, 1);
    comp->addWidget(Valedit, 1);
    right->addWidget(Complbl, 2, 0);
    right->addLayout(comp, 2, 1);
    for (QWidget *w : {static_cast<QWidget *>(Complbl), static_cast<QWidget *>(Component), static_cast<QWidget *>(Valedit)})
        w->hide();
    right->addWidget(new QLabel(QStringLiteral("X Sweep"), this), 3, 0);
    Xsweeps = new QComboBox(this);
    right->addWidget(Xsweeps, 3, 1);
    ParamSweepLbl = new QLabel(QStringLiteral("Parameter Sweep"), this);
    ParamSweeps = new QComboBox(this);
    right->addWidget(ParamSweepLbl, 4, 0);
    right->addWidget(ParamSweeps, 4, 1);
    Modifier = new QGroupBox(QStringLiteral("Cartesian"), this);
    auto *mod = new QGridLayout(Modifier);
    ModifierItems = new QButtonGroup(this);
    const char *const items[] = {"Mag", "Ang", "Real", "Imag"};
    // The button ids double as TcomplexMod values and as the index of modifierWords in
    // ApplyButtonClick, so the order of these captions must match both. Id 2, Real, lands in row
    // 1, column 0.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(items[i]), Modifier);
        ModifierItems->addButton(b, i);
        mod->addWidget(b, i / 2, i % 2);
    }
    SetModifierIndex(0);
    right->addWidget(Modifier, 5, 0, 1, 2);
    DbCheckBox = new QCheckBox(QStringLiteral("dB"), this);
    DbCheckBox->setChecked(true);
    right->addWidget(DbCheckBox, 6, 0, 1, 2);
    right->setRowStretch(7, 1);
    body->addLayout(right, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    OKbutton = button(QStringLiteral("OK"), "OKbutton");
    OKbutton->setDefault(true);
    CancelButton = button(QStringLiteral("Cancel"), "CancelButton");
    ApplyButton = button(QStringLiteral("&Apply"), "ApplyButton");
    HelpButton = button(QStringLiteral("Help"), "HelpButton");
    MeasHelpBtn = button(QStringLiteral("Meas Help"), "MeasHelpBtn");
    outer->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    // FormCreate: the groups of the kind table and where each group's kinds begin.
    for (int g = 0; g < MeasureGroupCount; ++g) {
        // GetMeas adds the row in SubList to this start index to find the kind.
        MeasIndex[static_cast<std::size_t>(g)] = FirstKindOf(TmeasureGroup(g));
        GroupList->addItem(QString::fromLatin1(MeasureGroupInfo(TmeasureGroup(g)).caption));
    }
    // Selected before the signals are connected, so no handler runs on the half-built dialog.
    GroupList->setCurrentRow(0);

    connect(GroupList, &QListWidget::currentRowChanged, this, [this] { GroupListClick(); });
    connect(SubList, &QListWidget::currentRowChanged, this, [this] { SubListClick(); });
    // A combo box sends activated on a user's choice but not when code sets the index, so code
    // that changes the source calls the handler itself. The list and spin box signals connected
    // here fire in both cases and need a QSignalBlocker.
    connect(Sources, &QComboBox::activated, this, [this] { SourcesChange(); });
    connect(Component, &QComboBox::activated, this, [this] { ComponentChange(); });
    for (QSpinBox *s : {FromNode, ToNode})
        connect(s, &QSpinBox::valueChanged, this, [this] { FromNodeChange(); });
    connect(Valedit, &QDoubleSpinBox::valueChanged, this, [this] { FromNodeChange(); });
    connect(Xsweeps, &QComboBox::activated, this, [this] { FromNodeChange(); });
    connect(ParamSweeps, &QComboBox::activated, this, [this] { FromNodeChange(); });
    connect(ModifierItems, &QButtonGroup::idClicked, this, [this] { FromNodeChange(); });
    // An angle is never in dB: the box follows the modifier however it is set.
    connect(ModifierItems, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            UpdateFinishControls();
    });
    connect(DbCheckBox, &QCheckBox::clicked, this, [this] { FromNodeChange(); });
    connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // An edited measurement is complete once applied. A new one is also handed to OnApplyNew, and
    // the pointer it returns becomes the target of a further Apply or OK.
    connect(ApplyButton, &QPushButton::clicked, this, [this] {
        if (!ApplyReporting() || modify || !OnApplyNew || !Measurement)
            return;
        Measurement = OnApplyNew(*Measurement);
        FAppliedNew = true;
    });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    connect(MeasHelpBtn, &QPushButton::clicked, this, [this] { MeasHelpBtnClick(); });
    connect(ImportButton, &QPushButton::clicked, this, [this] { ImportButtonClick(); });
    resize(560, 420);
}

// ------------------------------------------------------------ showing

int TMeasureForm::Execute(Tmeasurement *AMeas, bool Amodify, QTreeWidgetItem *cn)
{
    Prepare(AMeas, Amodify, cn);
    const int result = ExecModal(*this);
    // The measurement and tree node come from the caller, so the dialog does not hold on to them
    // after closing.
    modify = false;
    Measurement = nullptr;
    Treenode = nullptr;
    return result;
}

// Loads the controls in the order of the chain: group, kind, source, then component and ports. The
// later steps depend on the lists and ranges the earlier ones set, so values written too soon
// would be lost or clamped. With a null measurement the controls stay as they are.
void TMeasureForm::Prepare(Tmeasurement *AMeas, bool Amodify, QTreeWidgetItem *cn)
{
    Measurement = AMeas;
    modify = Amodify;
    FAppliedNew = false;
    Treenode = cn;
    setResult(QDialog::Rejected);
    if (!Measurement)
        return;
    TMeasurementServices &project = MeasurementServices();
    const std::vector<TSweep *> sweeps = project.Sweeps();
    {
        const QSignalBlocker b1(Xsweeps), b2(ParamSweeps), b3(Sources);
        ParamSweeps->setVisible(!sweeps.empty());
        ParamSweepLbl->setVisible(!sweeps.empty());
        Xsweeps->clear();
        ParamSweeps->clear();
        // Index 0 stands for no parameter sweep; ApplyButtonClick looks up a sweep for higher
        // indices.
        ParamSweeps->addItem(QStringLiteral("None"));
        for (const TSweep *s : sweeps) {
            ParamSweeps->addItem(s->name);
            Xsweeps->addItem(s->name);
        }
        ParamSweeps->setCurrentIndex(0);
        Xsweeps->setCurrentIndex(Xsweeps->count() > 0 ? 0 : -1);
        // Emptied so that SetSources finds no source left over from an earlier run to prefer.
        Sources->clear();
    }
    // A new measurement has no name yet: its text stands in.
    const QString name = Measurement->Name.isEmpty() ? QString::fromStdString(Measurement->Text) : Measurement->Name;
    setWindowTitle("Measurement - " + name);
    CurrentChart = Measurement->Chart;

    {
        // The handler is called by hand below, because the signal would not come when the row is
        // already the right one.
        const QSignalBlocker b(GroupList);
        GroupList->setCurrentRow(Measurement->Group);
    }
    GroupListClick();
    const QString code = QString::fromLatin1(MeasureKindInfo(Measurement->Submeasure).code);
    // A kind that does not belong to the group shown keeps the first row, which GroupListClick
    // selected.
    if (MeasureKindInfo(Measurement->Submeasure).group == group) {
        const QSignalBlocker b(SubList);
        const QList<QListWidgetItem *> found = SubList->findItems(code, Qt::MatchFixedString);
        if (!found.isEmpty())
            SubList->setCurrentItem(found.first());
    }
    SubListClick();
    {
        const QSignalBlocker b1(Valedit), b2(Xsweeps), b3(ParamSweeps), b4(Sources);
        Valedit->setValue(Measurement->Value);
        if (Measurement->Sweep)
            SelectText(ParamSweeps, Measurement->Sweep->name);
        if (Measurement->Xsweep)
            SelectText(Xsweeps, Measurement->Xsweep->name);
        SetModifierIndex(Measurement->ComplexMod);
        // A measurement without a source takes the one the list shows; this writes to the
        // measurement itself, before Apply.
        if (!std::holds_alternative<std::monostate>(Measurement->Source))
            SelectText(Sources, Measurement->SourceName());
        else
            Measurement->Source = project.FindSource(Sources->currentText());
    }
    // Sets the port ranges and fills Component, which the block below needs before it can restore
    // their values. For a new measurement it also puts default ports, which a From or FTo above 0
    // then replaces.
    SourcesChange();
    {
        const QSignalBlocker b1(Component), b2(FromNode), b3(ToNode);
        if (Measurement->Mode == MM_LP)
            SelectText(Component, Measurement->Comp);
        else if (AsMdif(Measurement->Source) && Measurement->LPindex < Component->count())
            Component->setCurrentIndex(Measurement->LPindex);
        DbCheckBox->setChecked(Measurement->IsdB);
        if (Measurement->From > 0)
            FromNode->setValue(Measurement->From);
        if (Measurement->FTo > 0)
            ToNode->setValue(Measurement->FTo);
    }
    // The handlers called above have set these as if the user had edited something.
    Changed = false;
    ApplyButton->setEnabled(false);
    UpdateSourceNote();
}

void TMeasureForm::keyReleaseEvent(QKeyEvent *e)
{
    // F1 on Meas Help opens the general help too, not the page of the kind.
    if (e->key() == Qt::Key_F1 && (HelpButton->hasFocus() || MeasHelpBtn->hasFocus())) {
        HelpButton->click();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// ------------------------------------------------------------ lists

TSubmeasure TMeasureForm::GetMeas() const
{
    // Adds the row to the group's first kind: a group that starts at 10 with row 3 selected gives
    // 13. This holds because GroupListClick lists the kinds in table order. No selection counts as
    // row 0, and the result is capped at the last kind.
    const int g = std::max(0, GroupList->currentRow());
    const int k = std::max(0, SubList->currentRow());
    return TSubmeasure(std::min(MeasIndex[static_cast<std::size_t>(g)] + k, MeasureKindCount - 1));
}

// Keeps the source chosen before if it is still listed, else takes the data file of the chart
// page, else the first name; an empty list gives -1. Signals are blocked, so the caller has to run
// SourcesChange.
void TMeasureForm::SetSources(const QStringList &names)
{
    const QString before = Sources->currentText();
    const QSignalBlocker b(Sources);
    Sources->clear();
    Sources->addItems(names);
    int i = Sources->findText(before, Qt::MatchFixedString);
    if (i < 0)
        if (const Tdataset *own = PageDataFile())
            i = Sources->findText(own->Name, Qt::MatchFixedString);
    Sources->setCurrentIndex(i >= 0 ? i : (names.isEmpty() ? -1 : 0));
}

QString TMeasureForm::PageFile() const
{
    if (!CurrentChart || CurrentChart->Filename.isEmpty())
        return {};
    const QString fn = CurrentChart->Filename;
    return IsTouchstoneFile(fn) || IsMdifFile(fn) ? fn : QString();
}

Tdataset *TMeasureForm::PageDataFile() const
{
    const QString fn = PageFile();
    if (fn.isEmpty())
        return nullptr;
    // Both sides are made absolute, so a relative and a full name of the same file match.
    const QString path = QFileInfo(fn).absoluteFilePath();
    for (Tdataset *d : MeasurementServices().DataFiles())
        if (!d->filename.isEmpty() && QFileInfo(d->filename).absoluteFilePath() == path)
            return d;
    return nullptr;
}

// Starting values for a new measurement: a data set brings its own sweep, and the ports become To
// 2 and From 1, or 1 and 1 when the range ends at 1. The range of ToNode must be set before the
// call, since its maximum decides this.
void TMeasureForm::SourceDefaults(const TMeasureSource &S)
{
    if (Tdataset *const *d = std::get_if<Tdataset *>(&S)) {
        const QSignalBlocker b(Xsweeps);
        SelectText(Xsweeps, DatasetSweepName((*d)->Name));
    }
    const QSignalBlocker b1(FromNode), b2(ToNode);
    ToNode->setValue(std::min(2, ToNode->maximum()));
    FromNode->setValue(1);
}

// Keeps the buttons and the hint in line with the source list. SubListClick and SourcesChange call
// it last, because it takes back the Apply button they have just enabled when there is nothing to
// measure.
void TMeasureForm::UpdateSourceNote()
{
    const QString file = PageFile();
    const bool importable = !file.isEmpty() && !PageDataFile();
    if (importable)
        ImportButton->setText("Import " + ExtractFileNameAny(file) + " as data file");
    ImportButton->setVisible(importable);

    const bool any = Sources->count() > 0;
    OKbutton->setEnabled(any);
    if (!any)
        ApplyButton->setEnabled(false);
    SourceNote->setVisible(!any);
    if (any)
        return;
    // The hint depends on what was looked for: load-pull data, an equation, or a source with
    // enough ports. A kind that needs 2 ports has that number in its text.
    const TmeasureKindInfo &info = MeasureKindInfo(GetMeas());
    QString note;
    if (info.mode == MM_LP) {
        note = QStringLiteral("The project holds no load-pull data file. Import one with Import on the Data Files "
                              "node of the project tree.");
    } else if (info.mode != MM_port) {
        note = QStringLiteral("The project holds no output equation. Double-click the Equations node of the "
                              "project tree to make one.");
    } else {
        note = info.ports > 1 ? "No schematic or data file of the project has the " + QString::number(info.ports) +
                                    " ports this measurement needs. "
                              : QStringLiteral("The project holds no schematic or data file to measure. ");
        // A file opened on a chart page is not a data file of the project.
        note += importable ? "Import this page's file " + ExtractFileNameAny(file) + " with the button below, or "
                           : QStringLiteral("Import a Touchstone or MDIF file with Import on the Data Files node of "
                                            "the project tree, or ");
        note += QStringLiteral("add a schematic with File > New > Schematic.");
    }
    SourceNote->setText(note);
}

// A source with more ports than needed qualifies: n = 2 lists a four-port but not a one-port.
// Load-pull files are left out whatever their port count, as SubListClick lists them for MM_LP
// kinds.
void TMeasureForm::Fillsources(int n)
{
    TMeasurementServices &project = MeasurementServices();
    QStringList names;
    for (TSchematicSource *s : SimulatorServices().Schematics())
        if (s->SourcePorts() >= n)
            names.append(s->Caption());
    for (const Tdataset *d : project.DataFiles())
        if (d->Ports >= n && !IsLoadPull(d))
            names.append(d->Name);
    SetSources(names);
}

// With st_any the sweeps of every type are listed. The sweep selected before stays selected if its
// type fits the new kind, else the first one is taken.
void TMeasureForm::FillSweeps(TsweepType st)
{
    const QString before = Xsweeps->currentText();
    const QSignalBlocker b(Xsweeps);
    Xsweeps->clear();
    for (const TSweep *s : MeasurementServices().Sweeps())
        if (st == st_any || s->sweeptype == st)
            Xsweeps->addItem(s->name);
    const int i = Xsweeps->findText(before, Qt::MatchFixedString);
    Xsweeps->setCurrentIndex(i >= 0 ? i : (Xsweeps->count() > 0 ? 0 : -1));
}

// Gives 0 for an equation, no source or a data set that is not Touchstone; SourcesChange reads the
// count of an MDIF file itself.
int TMeasureForm::sourceports(const TMeasureSource &S)
{
    if (TSchematicSource *const *s = std::get_if<TSchematicSource *>(&S))
        return (*s)->SourcePorts();
    if (Tdataset *const *d = std::get_if<Tdataset *>(&S))
        if (dynamic_cast<TtouchstoneFile *>(*d))
            return (*d)->Ports;
    return 0;
}

// The match ignores case. A text that is not in the box leaves the selection alone, so the earlier
// default stands.
void TMeasureForm::SelectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
}

bool TMeasureForm::OnSmithChart() const
{
    return CurrentChart && CurrentChart->GraphType() == gtSmith;
}

int TMeasureForm::ModifierIndex() const
{
    return std::max(0, ModifierItems->checkedId());
}

void TMeasureForm::SetModifierIndex(int i)
{
    if (QAbstractButton *b = ModifierItems->button(std::clamp(i, 0, 3)))
        b->setChecked(true);
}

// Decides whether the modifier and dB apply, both for the controls and for the name and flag
// ApplyButtonClick stores, so that these agree. An equation depends on its values: a complex one
// off the Smith chart takes a modifier, and dB unless the modifier is Ang. Other kinds go by the
// kind table and take no modifier on a Smith chart either.
TMeasureForm::TFinish TMeasureForm::Finish() const
{
    const TSubmeasure k = GetMeas();
    const TmeasureKindInfo &info = MeasureKindInfo(k);
    const bool smith = OnSmithChart();
    const TcomplexMod mod = TcomplexMod(ModifierIndex());
    TFinish f;
    if (k == M_EQ) {
        // A real equation's values are drawn as they are.
        const TMeasureSource S = MeasurementServices().FindSource(Sources->currentText());
        TopEquation *const *e = std::get_if<TopEquation *>(&S);
        f.modifier = !smith && e && *e && (*e)->iscomplex();
        f.dB = f.modifier && mod != CM_Ang;
        return f;
    }
    f.modifier = info.modifier && info.mode != MM_LP && !smith;
    f.dB = TakesDb(k, smith, mod);
    return f;
}

void TMeasureForm::UpdateFinishControls()
{
    const TFinish f = Finish();
    Modifier->setEnabled(f.modifier);
    DbCheckBox->setEnabled(f.dB);
}

// ------------------------------------------------------------ events

void TMeasureForm::GroupListClick()
{
    Changed = true;
    group = TmeasureGroup(std::clamp(GroupList->currentRow(), 0, MeasureGroupCount - 1));
    // Clearing and refilling would otherwise call SubListClick in the middle of the work; it is
    // called once by hand at the end.
    const QSignalBlocker b(SubList);
    SubList->clear();
    const int first = MeasIndex[static_cast<std::size_t>(group)];
    for (int k = first; k < first + MeasureGroupInfo(group).kinds; ++k)
        SubList->addItem(QString::fromLatin1(MeasureKindInfo(TSubmeasure(k)).code));
    if (SubList->count() > 0) {
        SubList->setCurrentRow(0);
        SubListClick();
    }
}

void TMeasureForm::SubListClick()
{
    if (SubList->currentRow() < 0)
        return;
    const TSubmeasure k = GetMeas();
    const TmeasureKindInfo &info = MeasureKindInfo(k);
    Modifier->setVisible(info.modifier);
    StatusBar1->showMessage(QString::fromLatin1(info.status));
    FillSweeps(info.sweep);

    Valedit->setVisible(k == M_NCIR || k == M_GCIR || k == M_TDRD);
    if (info.group == MG_Time)
        Complbl->setText(QStringLiteral("Normalisation Z"));
    else if (k == M_NCIR)
        Complbl->setText(QStringLiteral("Noise Figure"));
    else if (k == M_GCIR)
        Complbl->setText(QStringLiteral("Gain"));
    // Sources still holds the list of the former kind here; SourcesChange decides again after the
    // refill.
    const bool mdif = AsMdif(MeasurementServices().FindSource(Sources->currentText())) != nullptr;
    Component->setVisible(info.mode == MM_LP || mdif);
    // isHidden gives the widget's own state; isVisible would be false here as long as the dialog
    // itself is not on screen.
    Complbl->setVisible(!Component->isHidden() || !Valedit->isHidden());

    const bool ports = info.mode == MM_port;
    for (QWidget *w : {static_cast<QWidget *>(FromLabel), static_cast<QWidget *>(FromNode),
                       static_cast<QWidget *>(ToLabel), static_cast<QWidget *>(ToNode)})
        w->setVisible(ports);
    if (info.mode == MM_port) {
        // These kinds need one port, so the To box alone is shown; ApplyButtonClick tests whether
        // FromNode is hidden to leave the second number out of the name.
        const bool onePort = k == M_VSWR || k == M_ZIN;
        FromLabel->setVisible(!onePort);
        FromNode->setVisible(!onePort);
        ToLabel->setText(onePort ? QStringLiteral("Port") : QStringLiteral("To Port"));
        FromLabel->setText(QStringLiteral("From Port"));
        Fillsources(info.ports);
    } else if (info.mode == MM_LP) {
        Complbl->setText(QStringLiteral("File Measurements"));
        QStringList names;
        for (const Tdataset *d : MeasurementServices().DataFiles())
            if (IsLoadPull(d))
                names.append(d->Name);
        SetSources(names);
    } else {
        QStringList names;
        for (const TopEquation *e : MeasurementServices().Equations())
            names.append(QString::fromStdString(e->Name));
        SetSources(names);
    }
    // SetSources keeps the source chosen before; otherwise the first is taken.
    if (Sources->count() > 0)
        SourcesChange();
    UpdateFinishControls();
    ApplyButton->setEnabled(true);
    UpdateSourceNote();
}

void TMeasureForm::SourcesChange()
{
    Changed = true;
    const TMeasureSource S = MeasurementServices().FindSource(Sources->currentText());
    const TmeasureKindInfo &info = MeasureKindInfo(GetMeas());
    int count = sourceports(S);
    TmdifFile *mdif = AsMdif(S);
    if (mdif) {
        count = mdif->Ports;
        const QSignalBlocker b(Component);
        Component->clear();
        for (const Tdatablock &block : mdif->Blocks)
            Component->addItem(block.name);
        Component->setCurrentIndex(Component->count() > 0 ? 0 : -1);
        Complbl->setText(mdif->VarName);
        Component->show();
        Complbl->show();
    }
    if (info.mode == MM_port) {
        if (!mdif) {
            Component->hide();
            Complbl->setVisible(!Valedit->isHidden());
        }
        const QSignalBlocker b1(FromNode), b2(ToNode);
        int maximum = count > 0 ? count : 1;
        // In this group the limit is half the port count but at least 2: 8 ports give 4, while 4
        // or 2 ports give 2.
        if (info.group == MG_MM)
            maximum = std::max(count / 2, 2);
        // setRange pulls a value beyond the new maximum back to it, so port 4 becomes 2 when the
        // limit drops to 2.
        for (QSpinBox *s : {FromNode, ToNode}) {
            s->setEnabled(count > 0);
            s->setRange(1, maximum);
        }
        // Defaults would overwrite the ports and sweep of a measurement being edited.
        if (!modify)
            SourceDefaults(S);
    } else if (info.mode == MM_LP) {
        Tdataset *const *d = std::get_if<Tdataset *>(&S);
        if (!d || !IsLoadPull(*d))
            return;
        {
            const QSignalBlocker b(Component);
            Component->clear();
            Component->addItems(LoadPullMeasurements(*d));
            Component->setCurrentIndex(Component->count() > 0 ? 0 : -1);
        }
        ComponentChange();
    }
    UpdateFinishControls();
    ApplyButton->setEnabled(true);
    UpdateSourceNote();
}

// Makes the dependent control fit the component. On a schematic the To box becomes a node of the
// named element, from 1 to its Size, and is locked if there is no netlist or no such element. For
// load-pull data the X sweep named after both is picked if listed: data set PA1 with quantity Pout
// looks for PA1.Pout.
void TMeasureForm::ComponentChange()
{
    Changed = true;
    if (Sources->currentText().isEmpty())
        return;
    const TMeasureSource S = MeasurementServices().FindSource(Sources->currentText());
    if (TSchematicSource *const *s = std::get_if<TSchematicSource *>(&S)) {
        Tnet *net = (*s)->Netlist();
        Tcircuit *element = net ? net->FindCircuit(Component->currentText()) : nullptr;
        if (element) {
            const QSignalBlocker b(ToNode);
            ToNode->setRange(1, std::max(1, element->Size()));
            ToNode->setValue(1);
            ToNode->setEnabled(true);
        } else {
            ToNode->setEnabled(false);
        }
    } else if (Tdataset *const *d = std::get_if<Tdataset *>(&S); d && IsLoadPull(*d)) {
        const QSignalBlocker b(Xsweeps);
        const int i = Xsweeps->findText((*d)->Name + "." + Component->currentText(), Qt::MatchFixedString);
        if (i >= 0)
            Xsweeps->setCurrentIndex(i);
    }
    ApplyButton->setEnabled(true);
}

void TMeasureForm::FromNodeChange()
{
    Changed = true;
    ApplyButton->setEnabled(true);
}

// ------------------------------------------------------------ apply

void TMeasureForm::ApplyButtonClick()
{
    // A choice that cannot be drawn ends in an ETrellinError, which ApplyReporting turns into a
    // message.
    if (!Measurement)
        return;
    TMeasurementServices &project = MeasurementServices();

    // Everything is worked out and checked first; the measurement changes
    // only once all of it holds.
    // The name says what is drawn: "DB." and the modifier's word only where
    // they apply to the kind on this page.
    const TFinish finish = Finish();
    // The check box keeps its tick while disabled, so its state alone would put dB on an angle.
    const bool dB = finish.dB && DbCheckBox->isChecked();
    QString text = Sources->currentText() + ".";
    if (dB)
        text += "DB.";
    const int modifier = ModifierIndex();
    const char *const modifierWords[] = {"", "ANG.", "RE.", "IM."};
    if (finish.modifier)
        text += QString::fromLatin1(modifierWords[modifier]);
    MeasText = text;

    const TmeasureGroup g = group;
    const TSubmeasure k = GetMeas();
    const TmeasureKindInfo &info = MeasureKindInfo(k);
    const QString code = QString::fromLatin1(info.code);
    if (g == MG_Circ) {
        if (!OnSmithChart())
            throw ETrellinError("Measurement requires vector chart.");
        if (FromNode->value() == ToNode->value())
            throw ETrellinError("Requires different From/To nodes");
    }
    if (g == MG_Time && (!CurrentChart || CurrentChart->GraphType() != gtXY))
        throw ETrellinError("Measurement requires Grid chart.");

    const TMeasureSource source =
        Sources->currentText().isEmpty() ? TMeasureSource{} : project.FindSource(Sources->currentText());
    if (std::holds_alternative<std::monostate>(source))
        throw ETrellinError("Invalid measurement source !");

    QString comp;
    int lpIndex = Measurement->LPindex;
    if (info.mode == MM_LP) {
        comp = Component->currentText();
        lpIndex = std::max(0, Component->currentIndex());
    } else if (TmdifFile *mdif = AsMdif(source)) {
        // Variable and block name go into the text ahead of the code, closed by a dot: VarName Vg
        // with block 2 gives "Vg2.".
        comp = mdif->VarName + Component->currentText() + ".";
        lpIndex = std::max(0, Component->currentIndex());
    }

    QString newText;
    if (info.mode == MM_LP) {
        newText = k == M_LPCM ? MeasText + code + "(" + comp + ")" : MeasText + code;
    } else {
        // The To port comes first: source Amp with dB on, code S, To 2 and From 1 gives
        // Amp.DB.S[2,1], and with the From box hidden Amp.DB.S[2].
        newText = MeasText + comp + code + "[" + ToNode->text();
        if (!FromNode->isHidden())
            newText += "," + FromNode->text();
        newText += "]";
    }

    TSweep *sweep = nullptr;
    if (ParamSweeps->currentIndex() > 0)
        sweep = project.FindSweep(ParamSweeps->currentText());
    TSweep *xsweep = Xsweeps->currentText().isEmpty() ? nullptr : project.FindSweep(Xsweeps->currentText());
    // Kinds marked st_none do without an X sweep; for the others a missing one is an error.
    if (!xsweep && info.sweep != st_none)
        throw ETrellinError("No X sweep defined.");

    const int from = FromNode->value();
    const int to = ToNode->value();
    if (info.ports == 2 && from == to)
        throw ETrellinError("Measurement requires \"From\" port be different to \"To\" port.");

    // Nothing can fail from here on.
    const QString oldText = QString::fromStdString(Measurement->Text);
    // The curve is still known by the old text, so it has to be looked up before the measurement
    // is renamed. Without a chart the index is -1 and no legend is touched.
    const int curve = CurrentChart ? CurrentChart->Findcurve(oldText) : -1;
    newText = FreeMeasurementName(newText, Measurement, CurrentChart, curve);
    Tmeasurement &m = *Measurement;
    m.Group = g;
    m.Clear();
    m.Submeasure = k;
    m.ResultType = info.unit;
    m.MeasFunc = KindHandler(k);
    m.Mode = info.mode;
    m.IsdB = dB;
    m.Source = source;
    m.Comp = comp;
    m.LPindex = lpIndex;
    m.Text = newText.toStdString();
    m.MText = code;
    m.Sweep = sweep;
    m.Xsweep = xsweep;
    m.enabled = true;
    m.From = from;
    m.FTo = to;
    m.ComplexMod = TcomplexMod(modifier);
    m.Done = false;
    m.SaidFault.clear();
    if (CurrentChart && curve >= 0 && !oldText.isEmpty())
        CurrentChart->SetcurveLegend(curve, newText);
    m.Value = Valedit->value();
    if (Treenode)
        Treenode->setText(0, newText);
    // OKbuttonClick reads this disabled state as nothing changed since the last Apply.
    ApplyButton->setEnabled(false);
}

// False means a check failed and the user has been told; OK then leaves the dialog open and Apply
// does not pass a new measurement on.
bool TMeasureForm::ApplyReporting()
{
    try {
        ApplyButtonClick();
        return true;
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
}

void TMeasureForm::OKbuttonClick()
{
    // Applied and added already: OK only closes.
    if (FAppliedNew && !ApplyButton->isEnabled()) {
        accept();
        return;
    }
    // When a new measurement was applied and then changed again, this writes into the one
    // OnApplyNew returned, without calling OnApplyNew a second time.
    if (ApplyReporting())
        accept();
}

void TMeasureForm::ImportButtonClick()
{
    const QString file = PageFile();
    if (file.isEmpty())
        return;
    Tdataset *d = nullptr;
    try {
        d = MeasurementServices().ImportDataFile(file);
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, "\"" + file + "\" could not be imported.\n" + QString::fromUtf8(e.what()));
        return;
    }
    if (!d)
        return;
    // The lists are filled again with the new data file and its sweep.
    {
        const QSignalBlocker b(Sources);
        // With no current text SetSources cannot keep the former source and looks for the page's
        // data file instead.
        Sources->setCurrentIndex(-1);
    }
    SubListClick();
    // Selects the new file if the current kind lists it; otherwise the choice SetSources made
    // stands.
    SelectText(Sources, d->Name);
    SourcesChange();
}

void TMeasureForm::HelpButtonClick()
{
    ShellServices().ShowHelp(QStringLiteral("Measurements\\MeasOverview.htm"));
}

void TMeasureForm::MeasHelpBtnClick()
{
    ShellServices().ShowHelp("measurements\\" + QString::fromLatin1(MeasureKindInfo(GetMeas()).helpPage)
                                      + ".htm");
}
