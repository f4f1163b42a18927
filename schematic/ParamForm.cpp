#include "schematic/ParamForm.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

using schem::Tsymbol;

namespace {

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
    if (ReadDotNumber(t, v))
        return true;
    bool ok = false;
    v = QLocale().toDouble(t, &ok);
    return ok;
}

QString Shortest(double v)
{
    return QLocale().toString(v, 'g', 15);
}

QTableWidgetItem *TextCell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *TickCell(bool ticked)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool Ticked(const QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *item = t->item(row, col);
    return item && item->checkState() == Qt::Checked;
}

QString Cell(const QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *item = t->item(row, col);
    return item ? item->text() : QString();
}

// What the undo record keeps of an element: its designator and properties.
class TElementProps : public TPropertyCopy {
public:
    QString Desig;
    std::unique_ptr<TpropertyList> List;
};

// One row's checked values, applied only once every row has passed.
struct TRowEdit {
    Tproperty *Prop = nullptr;
    double Min = 0, Max = 0, Tol = 0;
    QString Value;
    pvariable Var;
    bool Visible = false, Optimize = false, Yield = false, Percent = false;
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
    pl->addWidget(Props);
    Pages->addTab(params, QStringLiteral("Parameters"));

    Stats = new QTableWidget(0, 8);
    Stats->setObjectName(QStringLiteral("Stats"));
    Stats->setHorizontalHeaderLabels({"Name", "Min", "Max", "Tol", "Opt", "Yield", "PC", "Description"});
    Stats->verticalHeader()->setDefaultSectionSize(20);
    Stats->verticalHeader()->hide();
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
    if (!symbol || !symbol->Circuit)
        return 0;
    Load(page, *symbol);
    return ExecModal(*this);
}

void TParamForm::Load(TSchemFrame &page, Tsymbol &symbol)
{
    Schem = &page;
    Symbol = &symbol;
    LibItem = nullptr;
    symbolchanged = false;
    const Telement def = FindElement(symbol.Name);
    Current->setText(symbol.FLibItem ? symbol.FLibItem->Name() : QString());
    setWindowTitle("Element Properties: " + def.Name + "-" + def.Description);
    Desig->setText(symbol.RefDesig);
    const TpropertyList &list = *symbol.Circuit->Properties;
    const int rows = std::max(list.count(), 1);
    Props->clearContents();
    Stats->clearContents();
    Props->setRowCount(rows);
    Stats->setRowCount(rows);
    for (int k = 0; k < list.count(); ++k) {
        const Tproperty *p = list.getitems(k);
        QString description;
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
    Symbollist->blockSignals(true);
    Symbollist->clear();
    for (int i = 0; i < SymbolLibrary().ItemCount(); ++i)
        if (const TLibItem *L = SymbolLibrary().GetItem(i); L && L->NodeCount() == symbol.NodeCount())
            Symbollist->addItem(L->Name());
    Symbollist->blockSignals(false);
    Pages->setCurrentIndex(0);
    if (list.count() > 0)
        Props->setCurrentCell(0, colValue);
}

void TParamForm::Apply()
{
    if (!Schem || !Symbol || !Symbol->Circuit)
        return;
    Tcircuit &c = *Symbol->Circuit;
    TpropertyList &list = *c.Properties;
    // Every row is checked before anything changes: a fault in a later row
    // leaves the element as it was.
    std::vector<TRowEdit> rows;
    for (int k = 0; k < list.count(); ++k) {
        TRowEdit r;
        r.Prop = list.getitems(k);
        const QString name = r.Prop->Name;
        r.Value = Cell(Props, k, colValue).trimmed();
        const bool numeric = r.Prop->Proptype == PT_Float || r.Prop->Proptype == PT_Int;
        if (numeric) {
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
            double v = 0;
            if (!CellNumber(r.Value, v) || r.Value.isEmpty()) {
                Tvariable *var = Schem->Findvariable(r.Value);
                if (!var)
                    throw ETrellinError(
                        ("Property -" + name + "-invalid value or unknown variable name.").toStdString());
                r.Var = Schem->Netlist()->Equations->GetVar(r.Value);
            }
        }
        r.Visible = Ticked(Props, k, colVisible);
        r.Optimize = Ticked(Stats, k, sOpt);
        r.Yield = Ticked(Stats, k, sYield);
        r.Percent = Ticked(Stats, k, sPC);
        rows.push_back(std::move(r));
    }

    TDiagram &D = *Schem->Diagram1;
    TSchemFrame *page = Schem;
    D.BeginCompoundEdit();
    D.UndoBuffer().Record<TPropChangedUndo>(
        D, Symbol,
        [](TCommonItem *item) -> std::unique_ptr<TPropertyCopy> {
            auto *s = dynamic_cast<Tsymbol *>(item);
            if (!s || !s->Circuit)
                return nullptr;
            auto copy = std::make_unique<TElementProps>();
            copy->Desig = s->RefDesig;
            copy->List = s->Circuit->Properties->dup();
            return copy;
        },
        [page](TCommonItem *item, const TPropertyCopy &props) {
            auto *s = dynamic_cast<Tsymbol *>(item);
            const auto *copy = dynamic_cast<const TElementProps *>(&props);
            if (!s || !s->Circuit || !copy)
                return;
            s->RefDesig = copy->Desig;
            s->Circuit->SetName(copy->Desig);
            page->SetElementProperties(s, *copy->List);
        });
    Symbol->RefDesig = Desig->text().trimmed();
    c.SetName(Symbol->RefDesig);
    for (const TRowEdit &r : rows) {
        Tproperty &p = *r.Prop;
        if (p.Proptype == PT_Float || p.Proptype == PT_Int) {
            p.Tol = r.Tol;
            p.SetMinMax(r.Min, r.Max);
        }
        p.SetPropScaled(r.Value);
        p.Pvar = r.Var;
        p.Visible = r.Visible;
        p.Optimize = r.Optimize;
        p.Yield = r.Yield;
        p.Percent = r.Percent;
    }
    D.PropChanged = true;
    if (symbolchanged && LibItem)
        D.ChangeSymbol(Symbol, LibItem);
    D.EndCompoundEdit();
    Schem->Diagram1DataChanged();
    D.Repaint();
}

void TParamForm::OkClick()
{
    try {
        Apply();
        accept();
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

void TParamForm::ElementHelpClick()
{
    const QString topic = Symbol ? ElementHelpTopic(Symbol->Name) : QString();
    if (!topic.isEmpty())
        ShowHelpTopic(topic);
}
