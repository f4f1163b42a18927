/*
 * Lets the user edit a sweep in a modal dialog. Activate fills the controls from the sweep, the
 * change handlers keep dependent controls in step, and OkClick gathers everything into a separate
 * sweep, validates it and only then writes it back. Execute works on the caller's sweep itself,
 * Modify on a clone that is copied back when accepted. For the list styles the list widget is the
 * working store: ranges and single points pass through ListValues and SetListValues, which keep
 * exact numbers beside the text.
 */
#include "simulator/SweepForm.h"

#include "numeric/Errors.h"
#include "numeric/Quantities.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SimulatorServices.h"
#include "simulator/Sweep.h"
#include "simulator/expressions/Equations.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// When set, Execute calls this in place of the modal loop, after the controls are filled, so the
// dialog can be driven from code.
std::function<void(TSweepform &)> TSweepform::ExecHook;

namespace {

// The unit kind of a sweep kind: frequency, level (power) and time have units.
TUnitType UnitKindOf(int kind)
{
    switch (kind) {
    case st_freq:
        return UTFreq;
    case st_level:
        return UTpower;
    case st_time:
        return UTtime;
    default:
        return UTnone;
    }
}

QString ShowNumber(double x) { return QString::fromStdString(FloatToStr(x)); }

// A number as the user reads and types it: the user's decimal separator, or a point.
bool ReadNumber(const QString &text, double &v)
{
    const std::string s = text.trimmed().toStdString();
    // The user's format goes first and therefore wins where a text can be read both ways. Only a
    // failed conversion moves on to the point format; a text that converts to a number that is not
    // finite is refused at once.
    for (const TFormatSettings &fs : {UserFormatSettings(), DotFormatSettings}) {
        try {
            v = StrToFloatFmt(s, fs);
            return std::isfinite(v);
        } catch (const EConvertError &) {
        }
    }
    return false;
}

// A spin edit that shows its number without trailing zeros (1.5, not 1.500000000).
class TNumberEdit : public QDoubleSpinBox {
public:
    QString textFromValue(double v) const override
    {
        QString t = locale().toString(v, 'f', decimals());
        const QString point = locale().decimalPoint();
        // Zeros are cut only behind a decimal point, so 100 keeps its own, while 2.000000000 loses
        // its zeros and then the bare point.
        if (t.contains(point)) {
            while (t.endsWith(u'0'))
                t.chop(1);
            if (t.endsWith(point))
                t.chop(point.size());
        }
        return t;
    }
};

QDoubleSpinBox *NumberEdit(double value)
{
    auto *e = new TNumberEdit;
    // Decimals and range go in before the value, because the box rounds and limits a value to the
    // settings of the moment: with Qt's default maximum of 99.99, 150 would become 99.99.
    e->setDecimals(9);
    e->setRange(-1e15, 1e15);
    e->setValue(value);
    return e;
}

} // namespace

TSweepform::TSweepform(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Sweep setup-"));
    setModal(true);

    SweepList = new QListWidget;
    SweepList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SweepList->setObjectName(QStringLiteral("SweepList"));
    DeleteBtn = new QPushButton(QStringLiteral("Delete Selected"));
    auto *listBox = new QGroupBox(QStringLiteral("Sweep values List"));
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(SweepList);
    listLayout->addWidget(DeleteBtn);

    SinglePoint = new QLineEdit;
    AddSingle = new QPushButton(QStringLiteral("Add"));
    auto *singleBox = new QGroupBox(QStringLiteral("Single Point"));
    auto *singleLayout = new QHBoxLayout(singleBox);
    singleLayout->addWidget(SinglePoint);
    singleLayout->addWidget(AddSingle);

    SweepKind = new QComboBox;
    // The position of each text is its TsweepType number: KindChange and OkClick use the index as
    // the kind, so reordering these would change what is stored.
    SweepKind->addItems({QStringLiteral("Unitless"), QStringLiteral("Frequency"), QStringLiteral("Level"),
                         QStringLiteral("Time"), QStringLiteral("Parametric")});
    UnitsList = new QComboBox;
    SweepStyle = new QButtonGroup(this);
    auto *styleBox = new QGroupBox(QStringLiteral("Sweep Style"));
    auto *styleLayout = new QVBoxLayout(styleBox);
    const char *styles[] = {"Linear", "List (Log)", "List"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(styles[i]));
        // The button's id is the Tsweepstyle value, which StyleChange, AddRange and OkClick read
        // back through checkedId.
        SweepStyle->addButton(b, i);
        styleLayout->addWidget(b);
    }
    auto *kindPage = new QWidget;
    auto *kindLayout = new QGridLayout(kindPage);
    kindLayout->addWidget(new QLabel(QStringLiteral("Kind")), 0, 0);
    kindLayout->addWidget(SweepKind, 0, 1);
    kindLayout->addWidget(new QLabel(QStringLiteral("Units")), 1, 0);
    kindLayout->addWidget(UnitsList, 1, 1);
    kindLayout->addWidget(styleBox, 2, 0, 1, 2);

    Sources = new QComboBox;
    Variables = new QListWidget;
    auto *paramPage = new QWidget;
    auto *paramLayout = new QGridLayout(paramPage);
    paramLayout->addWidget(new QLabel(QStringLiteral("Source")), 0, 0);
    paramLayout->addWidget(Sources, 0, 1);
    paramLayout->addWidget(new QLabel(QStringLiteral("Variable")), 1, 0);
    paramLayout->addWidget(Variables, 1, 1);

    Tabs = new QTabWidget;
    Tabs->addTab(kindPage, QStringLiteral("Kind"));
    Tabs->addTab(paramPage, QStringLiteral("Parameter"));

    Start = NumberEdit(1);
    Stop = NumberEdit(10);
    Step = NumberEdit(0.1);
    Points = new QSpinBox;
    Points->setRange(1, 100000);
    Points->setValue(10);
    StepLabel = new QLabel(QStringLiteral("Step"));
    AddRangeBtn = new QPushButton(QStringLiteral("Add"));
    ReplaceBtn = new QPushButton(QStringLiteral("Replace"));
    auto *rangeBox = new QGroupBox(QStringLiteral("Range"));
    auto *rangeLayout = new QGridLayout(rangeBox);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Start")), 0, 0);
    rangeLayout->addWidget(Start, 0, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Stop")), 1, 0);
    rangeLayout->addWidget(Stop, 1, 1);
    rangeLayout->addWidget(StepLabel, 2, 0);
    rangeLayout->addWidget(Step, 2, 1);
    // Shares the grid cell of Step; StyleChange shows one of the two at a time.
    rangeLayout->addWidget(Points, 2, 1);
    rangeLayout->addWidget(AddRangeBtn, 3, 0);
    rangeLayout->addWidget(ReplaceBtn, 3, 1);

    OkBtn = new QPushButton(QStringLiteral("OK"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"));
    HelpBtn = new QPushButton(QStringLiteral("Help"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto *left = new QVBoxLayout;
    left->addWidget(listBox, 1);
    left->addWidget(singleBox);
    auto *right = new QVBoxLayout;
    right->addWidget(Tabs);
    right->addWidget(rangeBox);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(columns);
    all->addLayout(buttons);

    // activated and idClicked answer to the user and not to setCurrentIndex or setChecked.
    // Activate can therefore set the controls without starting the handlers, and has to call those
    // it needs itself.
    connect(SweepKind, &QComboBox::activated, this, [this] { KindChange(); });
    connect(UnitsList, &QComboBox::activated, this, [this] { UnitChange(); });
    connect(SweepStyle, &QButtonGroup::idClicked, this, [this] { StyleChange(); });
    connect(Sources, &QComboBox::activated, this, [this] { SourceChange(); });
    connect(AddRangeBtn, &QPushButton::clicked, this, [this] { AddRange(); });
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { ReplaceRange(); });
    connect(AddSingle, &QPushButton::clicked, this, [this] { AddSinglePoint(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpClick(); });
    // Covers every way of adding entries, but not removal, so DeleteSelected sets the flag itself.
    connect(SweepList->model(), &QAbstractItemModel::rowsInserted, this, [this] { Changed = true; });
}

TSweepform::~TSweepform() = default;

int TSweepform::Execute(TSweep *Asweep)
{
    // The pointer is kept, not owned, so the sweep must live as long as the form is in use. With
    // null, Activate supplies a sweep that the form owns.
    Sweep = Asweep;
    Activate();
    if (ExecHook) {
        // Set beforehand so that a hook that neither accepts nor rejects counts as a cancel.
        setResult(QDialog::Rejected);
        ExecHook(*this);
        return result();
    }
    return exec();
}

int TSweepform::Modify(TSweep *p)
{
    // The user edits a clone, so a cancelled dialog leaves p as it was.
    std::unique_ptr<TSweep> copy = p->Clone();
    const int r = Execute(copy.get());
    if (r == QDialog::Accepted)
        p->Assign(*copy);
    // The clone dies with this call, so the pointer Execute stored must not outlast it.
    Sweep = nullptr;
    return r;
}

// ---------------------------------------------------------------- showing

void TSweepform::Activate()
{
    if (!Sweep) {
        FOwnSweep = std::make_unique<TSweep>(QString(), st_none);
        Sweep = FOwnSweep.get();
    }
    SweepList->clear();
    Sources->clear();
    Variables->clear();
    SweepKind->setCurrentIndex(std::clamp(int(Sweep->sweeptype), 0, SweepKind->count() - 1));
    SweepStyle->button(std::clamp(int(Sweep->SweepStyle), 0, 2))->setChecked(true);
    // Both handlers read the controls, so the kind and style had to be set first. KindChange also
    // refills the units and picks the default one, which is why the sweep's own unit is chosen
    // only near the end.
    KindChange();
    StyleChange();
    // KindChange has left the factor of the default unit here; the sweep's own multiplier replaces
    // it.
    localmult = Sweep->multiplier;
    Start->setValue(Sweep->start);
    Stop->setValue(Sweep->stop);
    Step->setValue(Sweep->step);
    Points->setValue(std::max(Sweep->ppdec, 1));
    const bool parametric = Sweep->sweeptype == st_parameter;
    Sources->setEnabled(parametric);
    Variables->setEnabled(parametric);
    setWindowTitle((Sweep->sweeptype == st_freq ? "Sweep- " : "Parameter Sweep- ") + Sweep->name);
    SetListValues(Sweep->Values);
    if (parametric) {
        // The match ignores case, as FindSchematic does. A source that is not among the items
        // gives -1, which leaves none selected.
        Sources->setCurrentIndex(Sources->findText(Sweep->Source, Qt::MatchFixedString));
        // Has to run before the search below, since it fills Variables for the chosen page.
        SourceChange();
        const auto found = Variables->findItems(Sweep->variable, Qt::MatchFixedString);
        if (!found.isEmpty())
            Variables->setCurrentItem(found.first());
    }
    if (UnitsList->count() > 0)
        UnitsList->setCurrentIndex(std::clamp(Sweep->unitsIndex, 0, UnitsList->count() - 1));
    // Comes last because the handlers and the list entries put in above have all set the flag.
    Changed = false;
}

void TSweepform::KindChange()
{
    const TUnitType units = UnitKindOf(SweepKind->currentIndex());
    // Units and sources both depend on the kind, so both are emptied and only one is refilled:
    // units for frequency, level and time, sources for the others.
    UnitsList->clear();
    Sources->clear();
    if (units != UTnone) {
        std::vector<std::string> names;
        ListUnits(units, names);
        for (const std::string &n : names)
            UnitsList->addItem(QString::fromStdString(n));
        UnitsList->setCurrentIndex(DefaultScaleIndex(units));
    } else {
        FillSources();
    }
    const bool parametric = SweepKind->currentIndex() == st_parameter;
    Sources->setEnabled(parametric);
    Variables->setEnabled(parametric);
    // Selecting the default unit from code sends no activated signal, so the factor is brought up
    // to date here.
    UnitChange();
    Changed = true;
}

void TSweepform::FillSources()
{
    // Only pages with at least one variable are offered. Netlist may be null, so it is tested
    // before its Equations are read.
    for (TSchematicSource *s : SimulatorServices().Schematics())
        if (s && s->Netlist() && s->Netlist()->Equations->IVcount() > 0)
            Sources->addItem(s->Caption());
    if (Sources->count() > 0)
        Sources->setCurrentIndex(0);
}

void TSweepform::StyleChange()
{
    const int style = SweepStyle->checkedId();
    const bool list = style == ss_log || style == ss_list;
    // A linear sweep is given by start, stop and step alone, so whatever edits the list is
    // disabled for it. The entries stay in the widget and come back into use when the user returns
    // to a list style.
    for (QWidget *w : {static_cast<QWidget *>(SweepList), static_cast<QWidget *>(DeleteBtn),
                       static_cast<QWidget *>(SinglePoint), static_cast<QWidget *>(AddSingle),
                       static_cast<QWidget *>(AddRangeBtn), static_cast<QWidget *>(ReplaceBtn)})
        w->setEnabled(list);
    const bool log = style == ss_log;
    Points->setVisible(log);
    Step->setVisible(!log);
    StepLabel->setText(log ? QStringLiteral("Points/decade") : QStringLiteral("Step"));
    Changed = true;
}

void TSweepform::UnitChange()
{
    const TUnitType units = UnitKindOf(SweepKind->currentIndex());
    const double f = UnitFactor(units, UnitsList->currentIndex());
    // A kind without units, or an index for which UnitFactor answers NaN, takes 1, so its values
    // count as base-unit values.
    localmult = (units == UTnone || std::isnan(f)) ? 1 : f;
}

void TSweepform::SourceChange()
{
    // Emptied before the lookup, so that a page that cannot be found does not leave another page's
    // variables on show.
    Variables->clear();
    TSchematicSource *s = FindSchematic(Sources->currentText());
    if (!s || !s->Netlist())
        return;
    const TEquations &eq = *s->Netlist()->Equations;
    for (int i = 0; i < eq.IVcount(); ++i)
        Variables->addItem(QString::fromStdString(eq.GetIvar(i).name));
}

// ---------------------------------------------------------------- the list

std::vector<double> TSweepform::ListValues() const
{
    std::vector<double> v;
    for (int i = 0; i < SweepList->count(); ++i) {
        // Each entry keeps its exact value beside the text it shows.
        const QVariant exact = SweepList->item(i)->data(Qt::UserRole);
        double x = 0;
        const QString text = SweepList->item(i)->text();
        // SetListValues and AddSinglePoint store the number with each entry, so the text is read
        // only for an entry put in by other means. Text that does not parse raises.
        if (exact.isValid())
            x = exact.toDouble();
        else if (!ReadNumber(text, x))
            throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
        v.push_back(x);
    }
    return v;
}

void TSweepform::SetListValues(const std::vector<double> &values)
{
    SweepList->clear();
    for (double x : values) {
        auto *item = new QListWidgetItem(ShowNumber(x));
        // Kept so that ListValues returns x itself, whatever number of digits the text shows.
        item->setData(Qt::UserRole, x);
        SweepList->addItem(item);
    }
}

void TSweepform::SortList()
{
    // A single entry is left alone and so keeps the text it was typed with.
    if (SweepList->count() <= 1)
        return;
    std::vector<double> v = ListValues();
    std::sort(v.begin(), v.end());
    std::vector<double> kept;
    // Values arrive in ascending order, so comparing with the last one kept drops duplicates: 3,
    // 1, 3 becomes 1, 3. Only exact equals go.
    for (double x : v)
        if (kept.empty() || x > kept.back())
            kept.push_back(x);
    SetListValues(kept);
}

void TSweepform::Fail(const QString &message)
{
    UserPrompt().Show(TPromptKind::Error, message);
}

void TSweepform::AddRange()
{
    try {
        // Counts the entries already there towards the limit: with 999995 in the list, a range of
        // 10 is refused. The range is computed before the widget is touched, so a refusal leaves
        // the list as it was.
        const std::size_t already = std::size_t(SweepList->count());
        if (SweepStyle->checkedId() == ss_log) {
            std::vector<double> v = ListValues();
            const std::vector<double> more = TSweep::LogRange(Start->value(), Stop->value(), Points->value(), already);
            v.insert(v.end(), more.begin(), more.end());
            SetListValues(v);
        } else {
            // A linear range is merged: 2 to 4 by 1 added to 1, 2, 3 gives 1, 2, 3, 4. The
            // logarithmic branch appends its values without calling SortList.
            std::vector<double> v = ListValues();
            const std::vector<double> more = TSweep::LinRange(Start->value(), Stop->value(), Step->value(), already);
            v.insert(v.end(), more.begin(), more.end());
            SetListValues(v);
            SortList();
        }
        Changed = true;
    } catch (const ETrellinError &e) {
        Fail(QString::fromStdString(e.what()));
    }
}

void TSweepform::ReplaceRange()
{
    // Checked before the list is emptied, so a refused range loses nothing.
    try {
        // The returned lists are dropped, as only the exceptions matter here. The count of
        // existing values stays at its default of 0 because the list will be empty when AddRange
        // computes the range again.
        if (SweepStyle->checkedId() == ss_log)
            TSweep::LogRange(Start->value(), Stop->value(), Points->value());
        else
            TSweep::LinRange(Start->value(), Stop->value(), Step->value());
    } catch (const ETrellinError &e) {
        Fail(QString::fromStdString(e.what()));
        return;
    }
    SweepList->clear();
    AddRange();
}

void TSweepform::AddSinglePoint()
{
    double x = 0;
    if (!ReadNumber(SinglePoint->text(), x)) {
        Fail("'" + SinglePoint->text() + "' is not a valid floating point value");
        return;
    }
    // Tested before duplicates are dropped, so a full list refuses even a value it already holds.
    if (SweepList->count() >= TSweep::MaxValues) {
        Fail("A sweep may hold at most " + QString::number(TSweep::MaxValues) + " values");
        return;
    }
    // The typed text lasts only until SortList rebuilds the entries, which happens at once when
    // the list holds two or more.
    auto *item = new QListWidgetItem(SinglePoint->text().trimmed());
    item->setData(Qt::UserRole, x);
    SweepList->addItem(item);
    try {
        SortList();
    } catch (const ETrellinError &e) {
        Fail(QString::fromStdString(e.what()));
    }
    Changed = true;
}

void TSweepform::DeleteSelected()
{
    // selectedItems returns its own list of pointers, so deleting while looping does not disturb
    // it, and a deleted item takes itself out of the widget.
    for (QListWidgetItem *item : SweepList->selectedItems())
        delete item;
    Changed = true;
}

// ---------------------------------------------------------------- OK and help

bool TSweepform::OkClick()
{
    TSweep edited(Sweep->name, TsweepType(SweepKind->currentIndex()));
    // Brings over the fields that the dialog does not edit, such as the name. It also overwrites
    // the kind given to the constructor, so the kind is set again after it.
    edited.Assign(*Sweep);
    edited.sweeptype = TsweepType(SweepKind->currentIndex());
    // checkedId is -1 when no button is checked, which becomes style 0.
    edited.SweepStyle = Tsweepstyle(std::max(SweepStyle->checkedId(), 0));
    // Emptied first, so that a linear sweep is stored without the entries left in the list widget.
    edited.Values.clear();
    edited.Units = UnitsList->currentText();
    edited.unitsIndex = UnitsList->currentIndex();
    try {
        if (edited.SweepStyle == ss_lin) {
            edited.start = Start->value();
            edited.stop = Stop->value();
            edited.step = Step->value();
        } else {
            edited.Values = ListValues();
        }
        edited.ppdec = Points->value();
        const TUnitType units = UnitKindOf(edited.sweeptype);
        const double f = UnitFactor(units, edited.unitsIndex);
        // Worked out from the index stored beside it rather than taken from localmult, so that
        // unit and factor agree.
        edited.multiplier = (units == UTnone || std::isnan(f)) ? 1 : f;
        if (edited.sweeptype == st_parameter) {
            const QList<QListWidgetItem *> chosen = Variables->selectedItems();
            if (chosen.isEmpty())
                throw ETrellinError("Choose the variable to sweep");
            edited.Source = Sources->currentText();
            edited.variable = chosen.first()->text();
        }
        // Runs on the separate sweep, so a refusal keeps the dialog open with *Sweep unchanged.
        edited.Validate();
    } catch (const ETrellinError &e) {
        Fail(QString::fromStdString(e.what()));
        return false;
    }
    Sweep->Assign(edited);
    // Assign leaves ppdec out, so it is carried over by hand.
    Sweep->ppdec = edited.ppdec;
    // Sent once the new values are in place. Under Modify this is the clone, so a measurement can
    // match it by name but not by address, and the caller's own sweep follows only after Execute
    // returns.
    SimulatorServices().SweepChanged(*Sweep);
    accept();
    return true;
}

void TSweepform::HelpClick()
{
    // Index 1 is the Parameter page, the second tab the constructor adds.
    ShellServices().ShowHelp(Tabs->currentIndex() == 1 ? QStringLiteral("html\\Parameter_sweeps.htm")
                                                                 : QStringLiteral("html\\Sweeps.htm"));
}

void TSweepform::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        HelpClick();
        // F1 ends here and does not reach QDialog, which still handles the other keys, such as
        // Escape to cancel.
        return;
    }
    QDialog::keyPressEvent(e);
}
