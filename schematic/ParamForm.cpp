/*
 * Shows the properties of one symbol's element in two grids, with a third page for choosing
 * another symbol, and writes them back on OK. Load fills the grids so that row k is property k,
 * and Apply relies on that same order. Until OK the edits live only in the cells, in FScaleIndex
 * and in LibItem, so Cancel has nothing to take back. One combo box, floated over the selected
 * cell, serves both value lists and units; Erow and Ecol tell which cell it stands for. Apply
 * checks each row before it changes the element and throws on a bad entry, which OkClick shows
 * while the dialog stays open.
 */
#include "schematic/ParamForm.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SimulatorServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using schem::Tsymbol;

namespace {

// Column numbers of the Props grid, in the order of its header labels and widths; the next enum
// does the same for Stats. Inserting a column means changing all of them together.
enum { colName, colValue, colUnits, colVisible, colDescription };
enum { sName, sMin, sMax, sTol, sOpt, sYield, sPC, sDescription };

// A number as typed: with a point, or in the user's own format; an empty cell is 0.
bool CellNumber(const QString &text, double &v)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        v = 0;
        return true;
    }
    // The reading with a point comes first, so 1.5 means the same in each locale. Only text that
    // fails it is read by the user's locale, where 1,5 may be valid.
    if (ReadDotNumber(t, v))
        return true;
    bool ok = false;
    v = QLocale().toDouble(t, &ok);
    return ok;
}

QString Shortest(double v)
{
    // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3. The text is in the user's
    // locale, which CellNumber can read back.
    return QLocale().toString(v, 'g', 15);
}

QTableWidgetItem *TextCell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    // Clearing only this flag leaves the cell selectable, which the Units column needs: selecting
    // a cell there brings up the combo box.
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *TickCell(bool ticked)
{
    auto *item = new QTableWidgetItem;
    // Without the editable flag no text editor opens over the tick box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool Ticked(const QTableWidget *t, int row, int col)
{
    // A cell without an item counts as unticked, as in the blank row shown for an element that has
    // no properties.
    const QTableWidgetItem *item = t->item(row, col);
    return item && item->checkState() == Qt::Checked;
}

QString Cell(const QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *item = t->item(row, col);
    return item ? item->text() : QString();
}

// One row's checked values, applied only once every row has passed.
struct TRowEdit {
    // Borrowed from the element's property list, which must not change between the check and the
    // writing.
    Tproperty *Prop = nullptr;
    double Min = 0, Max = 0, Tol = 0;
    // Kept as typed, a number or a variable's name, and in the row's unit rather than in SI.
    QString Value;
    int ScaleIndex = 0;
    // Set only when the value is a variable's name.
    pvariable Var;
    bool Visible = false, Optimize = false, Yield = false, Percent = false;
};

// The grids' cell editor: Enter takes what was typed into the cell and then
// presses OK, so that one Enter after typing a value applies it.
class TEnterAppliesDelegate : public QStyledItemDelegate {
public:
    TEnterAppliesDelegate(QObject *parent, std::function<void()> ok) : QStyledItemDelegate(parent), FOk(std::move(ok))
    {
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The main Enter key and the one on the number pad have different codes.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The commit must come before FOk, because Apply reads the cells. Returning true
                // afterwards keeps the base class from handling the same key again.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                FOk();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> FOk;
};

} // namespace

TParamForm::TParamForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParamForm"));
    setWindowTitle(QStringLiteral("Element Properties: "));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto *params = new QWidget;
    auto *pl = new QVBoxLayout(params);
    pl->addWidget(new QLabel(QStringLiteral("Reference  Designator")));
    Desig = new QLineEdit;
    Desig->setObjectName(QStringLiteral("Desig"));
    pl->addWidget(Desig);
    pl->addWidget(new QLabel(QStringLiteral("Properties")));
    Props = new QTableWidget(0, 5);
    Props->setObjectName(QStringLiteral("Props"));
    Props->setHorizontalHeaderLabels({"Name", "Value", "Units", "Visible", "Description"});
    for (auto [col, w] : {std::pair{0, 75}, {1, 95}, {2, 58}, {3, 64}, {4, 313}})
        Props->setColumnWidth(col, w);
    Props->verticalHeader()->setDefaultSectionSize(20);
    Props->verticalHeader()->hide();
    // Typing into the selected cell replaces its text, as in a spreadsheet.
    Props->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    pl->addWidget(Props);
    // A child of the viewport, not of the grid, so that the rectangle visualRect gives can be used
    // as its geometry unchanged.
    ComboBox1 = new QComboBox(Props->viewport());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->hide();
    connect(Props, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { PropsCellSelected(row, col); });
    // The activated signal comes only from the user's choice, so filling the box and setting its
    // index in PropsCellSelected does not count as a pick.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboPicked(index); });
    Pages->addTab(params, QStringLiteral("Parameters"));

    Stats = new QTableWidget(0, 8);
    Stats->setObjectName(QStringLiteral("Stats"));
    Stats->setHorizontalHeaderLabels({"Name", "Min", "Max", "Tol", "Opt", "Yield", "PC", "Description"});
    Stats->verticalHeader()->setDefaultSectionSize(20);
    Stats->verticalHeader()->hide();
    Stats->setEditTriggers(Props->editTriggers());
    for (QTableWidget *t : {Props, Stats})
        t->setItemDelegate(new TEnterAppliesDelegate(t, [this] { OkClick(); }));
    Pages->addTab(Stats, QStringLiteral("Statistics"));

    auto *symbols = new QWidget;
    auto *sl = new QVBoxLayout(symbols);
    sl->addWidget(new QLabel(QStringLiteral("Compatible Symbols")));
    Symbollist = new QListWidget;
    Symbollist->setObjectName(QStringLiteral("Symbollist"));
    sl->addWidget(Symbollist);
    Current = new QLineEdit;
    Current->setReadOnly(true);
    sl->addWidget(Current);
    Pages->addTab(symbols, QStringLiteral("  Symbol  "));
    // An empty name means that no entry is current, which is not a choice of symbol. Load blocks
    // this signal while it fills the list, so symbolchanged is set only by a later selection.
    connect(Symbollist, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        if (name.isEmpty())
            return;
        symbolchanged = true;
        LibItem = SymbolLibrary().FindItem(name);
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    QPushButton *elementHelp = buttons->addButton(QStringLiteral("Element Help"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\ElementPropsDlg.htm")); });
    connect(elementHelp, &QPushButton::clicked, this, [this] { ElementHelpClick(); });
    resize(660, 360);
}

TParamForm::~TParamForm() = default;

int TParamForm::execute(TSchemFrame &page, Tsymbol *symbol)
{
    // The 0 equals QDialog::Rejected, so a caller sees the same result as after Cancel.
    if (!symbol || !symbol->Circuit)
        return 0;
    Load(page, *symbol);
    return ExecModal(*this);
}

void TParamForm::Load(TSchemFrame &page, Tsymbol &symbol)
{
    Schem = &page;
    Symbol = &symbol;
    // Forgets the choice of an earlier run; otherwise the next OK could give this symbol the other
    // one's drawing.
    LibItem = nullptr;
    symbolchanged = false;
    const Telement def = FindElement(symbol.Name);
    Current->setText(symbol.FLibItem ? symbol.FLibItem->Name() : QString());
    setWindowTitle("Element Properties: " + def.Name + "-" + def.Description);
    Desig->setText(symbol.RefDesig());
    const TpropertyList &list = *symbol.Circuit->Properties;
    // At least one row, so that the grid is not bare when the element has no properties. That row
    // has no property behind it, and PropsCellSelected turns it away by its count check.
    const int rows = std::max(list.count(), 1);
    ComboBox1->hide();
    Erow = Ecol = -1;
    // Holds the unit picked for each row until Apply stores it; the property itself keeps its old
    // unit meanwhile.
    FScaleIndex.assign(std::size_t(list.count()), 0);
    // Blocked while the rows are rebuilt, so that a change of the current cell does not run
    // PropsCellSelected on a half-filled grid.
    Props->blockSignals(true);
    Props->clearContents();
    Stats->clearContents();
    Props->setRowCount(rows);
    Stats->setRowCount(rows);
    for (int k = 0; k < list.count(); ++k) {
        const Tproperty *p = list.getitems(k);
        FScaleIndex[std::size_t(k)] = p->ScaleIndex;
        QString description;
        // The description comes from the definition, matched by name in any case; a property the
        // definition does not list gets an empty one.
        for (const TdefaultProp &d : def.PList)
            if (d.Name.compare(p->Name, Qt::CaseInsensitive) == 0)
                description = d.Description;
        Props->setItem(k, colName, TextCell(p->Name, false));
        Props->setItem(k, colValue, TextCell(p->ValAsText(), true));
        Props->setItem(k, colUnits, TextCell(p->ScaleText(), false));
        Props->setItem(k, colVisible, TickCell(p->Visible));
        Props->setItem(k, colDescription, TextCell(description, false));
        Stats->setItem(k, sName, TextCell(p->Name, false));
        Stats->setItem(k, sMin, TextCell(Shortest(p->GetMinVal()), true));
        Stats->setItem(k, sMax, TextCell(Shortest(p->GetMaxVal()), true));
        Stats->setItem(k, sTol, TextCell(Shortest(p->Tol), true));
        Stats->setItem(k, sOpt, TickCell(p->Optimize));
        Stats->setItem(k, sYield, TickCell(p->Yield));
        Stats->setItem(k, sPC, TickCell(p->Percent));
        Stats->setItem(k, sDescription, TextCell(description, false));
    }
    // Names, values and units are shown whole, never narrower than at first.
    for (int col : {colName, colValue, colUnits}) {
        // Resizing to the contents can also shrink a column, so the width from before serves as
        // the lower bound.
        const int was = Props->columnWidth(col);
        Props->resizeColumnToContents(col);
        Props->setColumnWidth(col, std::max(was, Props->columnWidth(col)));
    }
    // Names and numbers are shown whole; the description takes what is left.
    for (int col : {sName, sMin, sMax, sTol, sOpt, sYield, sPC})
        Stats->resizeColumnToContents(col);
    Stats->horizontalHeader()->setStretchLastSection(true);
    Symbollist->blockSignals(true);
    Symbollist->clear();
    // Only symbols with as many nodes as this one are offered, so that each pin of the element
    // still has its place.
    for (int i = 0; i < SymbolLibrary().ItemCount(); ++i)
        if (const TLibItem *L = SymbolLibrary().GetItem(i); L && L->NodeCount() == symbol.NodeCount())
            Symbollist->addItem(L->Name());
    Symbollist->blockSignals(false);
    Pages->setCurrentIndex(0);
    // With no current cell, setting one after the signals are released is a real change. It
    // therefore runs PropsCellSelected, which shows the list at once if the first value needs one.
    Props->setCurrentCell(-1, -1);
    Props->blockSignals(false);
    if (list.count() > 0)
        Props->setCurrentCell(0, colValue);
    // The keys go to the value cell the dialog opens on: typing replaces it,
    // F2 edits it.
    Props->setFocus();
}

QStringList TParamForm::NetChoices() const
{
    // Data sets and pages qualify only with as many ports as the symbol has pins. The page being
    // edited is left out, since a block naming its own page would contain itself.
    const int pins = Symbol->NodeCount();
    QStringList names = SchematicHost().DataSetNames(pins);
    for (TSchematicSource *s : SimulatorServices().Schematics())
        if (s != &Schem->Doc() && s->Netlist()->PortCount() == pins)
            names << s->Caption();
    return names;
}

void TParamForm::PropsCellSelected(int row, int col)
{
    ComboBox1->hide();
    // With Erow at -1 ComboPicked does nothing, so a cell without choices cannot receive a pick
    // meant for the cell before it.
    Erow = Ecol = -1;
    if (!Symbol || !Symbol->Circuit || row < 0 || row >= Symbol->Circuit->Properties->count())
        return;
    const Tproperty &p = *Symbol->Circuit->Properties->getitems(row);
    QStringList choices;
    if (col == colValue && (p.Proptype == PT_list || p.Proptype == PT_Net)) {
        // The choices for NET depend on which pages and data sets exist now, so they are gathered
        // at each selection; other properties bring a fixed list, or none.
        if (p.Name.compare(QLatin1String("NET"), Qt::CaseInsensitive) == 0)
            choices = NetChoices();
        else if (p.VarList)
            choices = *p.VarList;
    } else if (col == colUnits && p.UnitType != UTnone) {
        // The position in this list is used as the unit's index by ComboPicked, so the units must
        // not be sorted or filtered here.
        std::vector<std::string> units;
        ListUnits(p.UnitType, units);
        for (const std::string &u : units)
            choices << QString::fromStdString(u);
    }
    if (choices.isEmpty())
        return;
    Erow = row;
    Ecol = col;
    ComboBox1->clear();
    ComboBox1->addItems(choices);
    // A text that is not among the choices gives -1, and the box opens with nothing selected.
    ComboBox1->setCurrentIndex(int(choices.indexOf(Cell(Props, row, col))));
    // One pixel in on each side leaves the grid lines visible around the box.
    ComboBox1->setGeometry(Props->visualRect(Props->model()->index(row, col)).adjusted(1, 1, -1, -1));
    ComboBox1->show();
    ComboBox1->raise();
}

void TParamForm::ComboPicked(int index)
{
    if (Erow < 0 || index < 0)
        return;
    Props->item(Erow, Ecol)->setText(ComboBox1->itemText(index));
    if (Ecol != colUnits)
        return;
    // The new unit holds for the row's numbers from now on; the limits keep
    // what they mean, re-expressed in it.
    const Tproperty &p = *Symbol->Circuit->Properties->getitems(Erow);
    // A reference to the pending unit. It still holds the old unit while both limits are converted
    // and may be overwritten only after the loop.
    int &unit = FScaleIndex[std::size_t(Erow)];
    for (int col : {sMin, sMax}) {
        // The limit goes to SI by the old unit and back by the new one: 2 in a unit of 1000
        // becomes 2000 in a unit of 1. The value cell is not converted, so a 5 there stays 5 and
        // now counts in the new unit. A limit that cannot be read is left for Apply to report.
        double v = 0;
        if (CellNumber(Cell(Stats, Erow, col), v))
            Stats->item(Erow, col)->setText(Shortest(FromSI(p.UnitType, index, ToSI(p.UnitType, unit, v))));
    }
    unit = index;
}

void TParamForm::Apply()
{
    if (!Schem || !Symbol || !Symbol->Circuit)
        return;
    // A cell still being edited goes into the grid first: Enter commits it
    // only after the dialog has taken the key and closed.
    for (QTableWidget *t : {Props, Stats})
        for (QLineEdit *editor : t->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisibleTo(t))
                QMetaObject::invokeMethod(t, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    Tcircuit &c = *Symbol->Circuit;
    TpropertyList &list = *c.Properties;
    // Every row is checked before anything changes: a fault in a later row
    // leaves the element as it was.
    std::vector<TRowEdit> rows;
    // Row k is matched to property k by position alone, as Load laid them out.
    for (int k = 0; k < list.count(); ++k) {
        TRowEdit r;
        r.Prop = list.getitems(k);
        const QString name = r.Prop->Name;
        r.Value = Cell(Props, k, colValue).trimmed();
        r.ScaleIndex = FScaleIndex[std::size_t(k)];
        const bool numeric = r.Prop->Proptype == PT_Float || r.Prop->Proptype == PT_Int;
        if (numeric) {
            // Each entry ties a column to the field it fills and to its error text; v is a
            // reference, so the loop writes straight into r.
            const struct {
                int col;
                double &v;
                const char *what;
            } limits[] = {{sMin, r.Min, " min value non numeric"},
                          {sMax, r.Max, " max value non numeric"},
                          {sTol, r.Tol, " Tol value non numeric"}};
            for (const auto &l : limits)
                if (!CellNumber(Cell(Stats, k, l.col), l.v))
                    throw ETrellinError(("Property \"" + name + "\"" + l.what).toStdString());
            // Serves the check only; the text itself is what SetPropScaled receives later.
            double v = 0;
            // CellNumber takes a blank as 0, which suits the limits and the tolerance. The extra
            // test sends a blank value to the variable lookup instead of storing a silent 0.
            if (!CellNumber(r.Value, v) || r.Value.isEmpty()) {
                // Findvariable only proves that the name is known to the page; the binding stored
                // with the row comes from the netlist's equations.
                Tvariable *var = Schem->Doc().Findvariable(r.Value);
                if (!var)
                    throw ETrellinError(
                        ("Property -" + name + "-invalid value or unknown variable name.").toStdString());
                r.Var = Schem->Doc().Netlist()->Equations->GetVar(r.Value);
            }
        }
        r.Visible = Ticked(Props, k, colVisible);
        r.Optimize = Ticked(Stats, k, sOpt);
        r.Yield = Ticked(Stats, k, sYield);
        r.Percent = Ticked(Stats, k, sPC);
        rows.push_back(std::move(r));
    }

    TDiagramModel &D = Schem->Diagram();
    // Groups the property changes and a possible change of symbol, so that they are undone
    // together. All the checks that throw lie above, before the group is opened.
    D.BeginCompoundEdit();
    // Recorded while the element still has its old values, so it has to stay ahead of the first
    // assignment.
    Schem->RecordElementProperties(Symbol);
    Symbol->SetRefDesig(Desig->text().trimmed());
    // Read back from the symbol instead of from the edit field, so that element and symbol carry
    // the same designator.
    c.SetName(Symbol->RefDesig());
    for (const TRowEdit &r : rows) {
        Tproperty &p = *r.Prop;
        // Unit and limits are stored before the value, because SetPropScaled is handed only the
        // bare text and the number in it is meant in the row's new unit.
        p.ScaleIndex = r.ScaleIndex;
        if (p.Proptype == PT_Float || p.Proptype == PT_Int) {
            p.Tol = r.Tol;
            p.SetMinMax(r.Min, r.Max);
        }
        p.SetPropScaled(r.Value);
        // Written for each row, so a property that went from a variable's name to a number does
        // not keep the former variable.
        p.Pvar = r.Var;
        p.Visible = r.Visible;
        p.Optimize = r.Optimize;
        p.Yield = r.Yield;
        p.Percent = r.Percent;
    }
    D.PropChanged = true;
    // Both are needed: the flag tells that the user picked an entry, and LibItem is null when the
    // library did not find that name.
    if (symbolchanged && LibItem)
        D.ChangeSymbol(Symbol, LibItem);
    D.EndCompoundEdit();
    // Told once, after the group is closed, so the page reacts to the finished edit and not to
    // each property.
    Schem->Diagram1DataChanged();
    D.Repaint();
    // An open tuning window would otherwise go on showing the former values of this symbol.
    if (TTuneForm *tune = ExistingTuneForm())
        tune->Refresh(Symbol);
}

void TParamForm::OkClick()
{
    try {
        // If Apply throws, accept is skipped: the dialog stays open with what was typed, and the
        // message names the faulty property.
        Apply();
        accept();
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

void TParamForm::ElementHelpClick()
{
    // Without a loaded symbol or a topic for its element the button does nothing.
    const QString topic = Symbol ? ElementHelpTopic(Symbol->Name) : QString();
    if (!topic.isEmpty())
        ShowHelpTopic(topic);
}
