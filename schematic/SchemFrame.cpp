/*
 * Joins one schematic document to its window: it sets up the drawing view, scroll bars and menus,
 * and routes the diagram's events to the document, the dialogs and the tune form. The diagram
 * model comes from the document, so the document is made before the view and released after it.
 * Events arrive through the callbacks set in WireDiagram. Changes to the sheet meet in
 * Diagram1DataChanged, which drops the solution, marks the page modified and has dependents
 * checked. To place a sub-circuit, its source and port count are first left in the document, then
 * the placing tool is started.
 */
#include "schematic/SchemFrame.h"

#include "chartfiles/ChartFileText.h"
#include "chartpages/EditText.h"
#include "data/FileParser.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"
#include "schematic/DiagramUndo.h"
#include "schematic/ParamForm.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/TuneForm.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "ui/CommandRows.h"
#include "ui/HelpTopics.h"
#include "ui/MessagePane.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>

using schem::Tsymbol;

namespace {

// The initial view of a new page, in world units.
constexpr double InitialViewWidth = 101.287262872629;

} // namespace

// The path is built from the definition's own name, not from the name passed in: a definition
// named VNA2 gives elements\VNA2.htm. An empty result means there is no topic.
QString ElementHelpTopic(const QString &ItemName)
{
    // Only a keyword of the element definitions names a page: a name read
    // from a file must not lead the help window to other files.
    const Telement def = FindElement(ItemName);
    if (def.Name.isEmpty())
        return {};
    // Letters, digits and underscores pass; a dot, slash or space gives no topic, so the name
    // cannot add a folder or an extension to the path.
    for (QChar ch : def.Name)
        if (!ch.isLetterOrNumber() && ch != u'_')
            return {};
    return "elements\\" + def.Name + ".htm";
}

TSchemFrame::TSchemFrame(QWidget *AOwner, const QString &Name)
    : TPageFrame(ptschem, AOwner)
{
    setObjectName(QStringLiteral("SchemFrame"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    FDoc = std::make_unique<TSchematicDoc>(Name);
    Diagram1 = new TDiagram(FDoc->Diagram(), this);
    Diagram1->setObjectName(QStringLiteral("Diagram1"));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar2 = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {ScrollBar1, ScrollBar2}) {
        // A bar's value is used unscaled as the view's centre, so the bars reach centres from -500
        // to 500, a span equal to the world size of 1000 set below.
        bar->setRange(-500, 500);
        bar->setPageStep(0);
        // Clicking a bar must not take the keyboard away from the drawing.
        bar->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(Diagram1, 0, 0);
    grid->addWidget(ScrollBar2, 0, 1);
    grid->addWidget(ScrollBar1, 1, 0);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) {
        Diagram().SetHcenter(v);
        Diagram().Repaint();
    });
    connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int v) {
        Diagram().SetVcenter(v);
        Diagram().Repaint();
    });

    TDiagramModel &D = Diagram();
    Tools().SetTool(dtnone);
    D.SetGridSize(1);
    D.GridSnap = true;
    D.SetShowGrid(false);
    D.SetShowNames(true);
    D.Worldwidth = 1000;
    D.WorldHeight = 1000;
    D.SetViewWidth(InitialViewWidth);
    D.SetShowOrigin(false);
    D.SetBackGroundColor(0xFFFFFF);
    D.GridColor = 0x000000;
    D.GenDrawColor = 0x000000;
    D.WireColor = 0x0000FF;
    D.SetHcenter(0);
    D.SetVcenter(0);
    // The menus have to exist before WireDiagram, which hands their pointers to the view.
    BuildMenus();
    // Wired after the settings above, so that none of them can reach the page's handlers while it
    // is still being built.
    WireDiagram();
    Diagram1->setAcceptDrops(true);
    D.Active = true;
    D.Readonly = false;
}

// The order matters throughout: outside users of the page let go first, then the callbacks are
// cut, a library drawing is saved, and the contents, the view and the document go last.
TSchemFrame::~TSchemFrame()
{
    if (TTuneForm *tune = ExistingTuneForm())
        tune->Forget(this);
    if (FTuneHint)
        SetStatusText(TuneHintPanel, QString());
    // The diagram's records and symbols point at the elements: they go first.
    Diagram().OnDeleteSymbol = nullptr;
    // With these callbacks gone, the grouping and clearing below cannot call into the document or
    // run Diagram1DataChanged on a page that is being torn down.
    Diagram().OnNewSymbolplaced = nullptr;
    Diagram().OnDataChanged = nullptr;
    Diagram().UndoBuffer().OnUndoChanged = nullptr;
    blockSignals(true);
    // A page that edits a library symbol saves its drawing here, on closing: everything on the
    // sheet is grouped into one item and assigned to the existing library item. That item must
    // therefore outlive the page.
    if (Libitem) {
        Diagram().AutoUpdate = false;
        Diagram().Selectall(true);
        const std::unique_ptr<TLibItem> drawn = Diagram().Group();
        // Read before Assign and set again after it, so the library item keeps its name whatever
        // the grouped drawing is called.
        const QString name = Libitem->Name();
        Libitem->Assign(*drawn);
        Libitem->SetName(name);
    }
    Diagram().clear();
    // The window goes before the diagram it shows.
    delete Diagram1;
    Diagram1 = nullptr;
    FDoc.reset();
}

void TSchemFrame::WireDiagram()
{
    Diagram1->PopupMenu = PopupMenu1;
    Diagram1->SchemMenu = SchemPopup;
    TDiagramModel &D = Diagram();
    D.OnNewSymbolplaced = [this](TCommonItem *Item) { FDoc->NewSymbolplaced(Item); };
    D.OnDeleteSymbol = [this](Tsymbol *s) { FDoc->DeleteSymbol(s); };
    D.OnDataChanged = [this](TDiagramModel *) { Diagram1DataChanged(); };
    D.OnMouseMove = [](TDiagramModel *, double X, double Y) {
        SetStatusText(1, "X: " + QString::number(X, 'f', 3) + " Y: " + QString::number(Y, 'f', 3));
    };
    D.OnDblClick = [this](TDiagramModel *) { Properties1Click(); };
    // Without equations a name reads as 0.
    D.OnGetVariable = [this](TDiagramModel *, const QString &name) {
        const Tnet *net = FDoc->Netlist();
        return net->Equations ? net->Equations->GetValue(name) : 0.0;
    };
    D.OnEditText = [this](TDiagramModel *, TDrawItem *F) {
        if (F)
            EditTextItem(*F);
    };
    D.OnPropHighlight = [this](TCommonItem *Item, int PropNum) { return FDoc->OnHighlight(Item, PropNum); };
    D.OnTune = [this](TDiagramModel *, TCommonItem *Item) { OnTune(Item); };
    D.OnStateChange = [this](TDiagramModel *) { ShowTuneHint(); };
    // Acts on the change from inactive to active; an already active diagram returns at once.
    D.OnActivate = [this](TDiagramModel *) {
        if (Diagram().Active)
            return;
        Diagram().Setactive(true);
        // Moving a bar to a new value fires valueChanged, which sets the centre in turn: an
        // Hcenter of 12.6 puts the bar at 13, and the view then centres on 13. Centres beyond the
        // bar's range end at -500 or 500.
        ScrollBar1->setValue(int(std::lround(Diagram().Hcenter())));
        ScrollBar2->setValue(int(std::lround(Diagram().Vcenter())));
    };
    Diagram1->OnDragOver = [this](TDiagram *, QDropEvent *e) { return DragOver(e); };
    // The dropped item is asked of the host; the drop event itself is not read.
    Diagram1->OnDragDrop = [this](TDiagram *, QDropEvent *) { DropSource(SchematicHost().DraggedItem()); };
    D.UndoBuffer().OnUndoChanged = [this](TUndoBuffer *) { emit EditStateChanged(); };
}

namespace {

// The item menu (the right button over a selected item). The keys are the
// diagram's own, shown beside the commands.
const TCommandRow<TSchemFrame> SchemItemCommands[] = {
    {"Properties", [](TSchemFrame &f) { f.Properties1Click(); }},
    {},
    {"Toggle enable", [](TSchemFrame &f) { f.ToggleEnable(); }},
    {"Rotate", [](TSchemFrame &f) { f.Diagram().RotateSelected(); }, 0, 0, nullptr, Qt::Key_Space},
    {"Flip", [](TSchemFrame &f) { f.Diagram().ReflectSelected(); }, 0, 0, nullptr, Qt::Key_M},
    {},
    {"Copy", [](TSchemFrame &f) { f.CopySelected(); }, 0, 0, nullptr, QKeySequence::Copy},
    {"Cut", [](TSchemFrame &f) { f.CutSelected(); }, 0, 0, nullptr, QKeySequence::Cut},
    {"Delete", [](TSchemFrame &f) { f.DeleteSelected(); }},
};

// The sheet menu (the right button over empty space).
const TCommandRow<TSchemFrame> SchemSheetCommands[] = {
    {"Schematic Properties", [](TSchemFrame &f) { f.EditSettings(); }},
    {"Equations", [](TSchemFrame &f) { f.EditEquations(false); }},
    {"Add Text", [](TSchemFrame &f) { f.Tools().NewShape(dttext); }},
    {},
    {"Select all", [](TSchemFrame &f) { f.SelectAll(); }, 0, 0, nullptr, QKeySequence::SelectAll},
    {"Paste", [](TSchemFrame &f) { f.Paste(); }, 0, 0, [](const TSchemFrame &f) { return f.CanPaste(); },
     QKeySequence::Paste},
    {},
    {"View All", [](TSchemFrame &f) { f.ViewAll(); }},
    {"Zoom In", [](TSchemFrame &f) { f.ZoomIn(); }},
    {"Zoom Out", [](TSchemFrame &f) { f.ZoomOut(); }},
    {"Select Zoom", [](TSchemFrame &f) { f.Tools().Selectzoom(); }},
    {"Tune", [](TSchemFrame &f) { f.Tools().StartTune(); }},
    {"Tuning Help", [](TSchemFrame &) { ShowHelpTopic(QString::fromLatin1(TuneHelpTopic)); }},
    {},
    {"Undo", [](TSchemFrame &f) { f.Undo(); }, 0, 0, [](const TSchemFrame &f) { return f.CanUndo(); },
     QKeySequence::Undo},
    {"Redo", [](TSchemFrame &f) { f.Redo(); }, 0, 0, [](const TSchemFrame &f) { return f.CanRedo(); },
     QKeySequence::Redo},
};

} // namespace

void TSchemFrame::BuildMenus()
{
    // Both menus are children of the page, so Qt deletes them with it.
    PopupMenu1 = new QMenu(this);
    AddCommandRows(PopupMenu1, SchemItemCommands, *this, this);
    SchemPopup = new QMenu(this);
    AddCommandRows(SchemPopup, SchemSheetCommands, *this, this);
}

void TSchemFrame::SetName(const QString &Name)
{
    setcaption(Name);
    // The tab or child window follows through the shell's rename.
    setWindowTitle(Name);
}

void TSchemFrame::setcaption(const QString &Name)
{
    FDoc->SetCaption(Name);
}

// Opens a library item for editing by breaking its drawing into separate items at the origin. The
// pointer is kept but not owned, and the destructor writes the drawing back through it. Null
// clears the link, so nothing is written back, and leaves the sheet's contents alone.
void TSchemFrame::SetlibItem(TLibItem *L)
{
    Libitem = L;
    LibName = L ? L->Name() : QString();
    if (L)
        Diagram().Ungroup(*L, 0, 0);
}

// A page in a child window is focused and raised; one without is shown as a tab. Either way
// activation lifts the read-only state.
void TSchemFrame::SetActive()
{
    if (QMdiSubWindow *child = ChildWindow()) {
        child->setFocus();
        child->raise();
    } else {
        SetTabShown(true);
    }
    TPageFrame::SetActive();
    Diagram().Readonly = false;
}

// ---------------------------------------------------------------- Edit menu

bool TSchemFrame::CanUndo() const { return Diagram().UndoBuffer().CanUndo(); }
bool TSchemFrame::CanRedo() const { return Diagram().UndoBuffer().CanRedo(); }
bool TSchemFrame::CanCut() const { return Diagram().Selcount() > 0; }
bool TSchemFrame::CanPaste() const { return !CopyBuffer().Empty(); }

void TSchemFrame::Undo()
{
    Diagram().undo();
    // Sub-circuits are resolved before the data-change step, so dependents are checked against a
    // sheet whose blocks are already settled.
    FDoc->ResolveSubCircuits();
    Diagram1DataChanged();
}

void TSchemFrame::Redo()
{
    Diagram().Redo();
    Diagram1DataChanged();
}

void TSchemFrame::CutSelected() { Diagram().CutItems(); }
void TSchemFrame::CopySelected() { Diagram().CopyItems(); }
void TSchemFrame::Paste() { Tools().PasteItems(); }

void TSchemFrame::DeleteSelected()
{
    Diagram().DeleteMultiItems();
    Diagram().Repaint();
}

void TSchemFrame::SelectAll() { Diagram().Selectall(true); }
void TSchemFrame::CopyToClipboard() { Diagram().CopyToClipBoard(); }

// ---------------------------------------------------------------- viewing

void TSchemFrame::ZoomIn()
{
    // The view width is the stretch of world shown, so dividing it magnifies: 150 becomes 100, and
    // ZoomOut takes 100 back to 150.
    Diagram().SetViewWidth(Diagram().ViewWidth() / 1.5);
    Diagram().Repaint();
}

void TSchemFrame::ZoomOut()
{
    Diagram().SetViewWidth(Diagram().ViewWidth() * 1.5);
    Diagram().Repaint();
}

void TSchemFrame::ViewAll()
{
    Diagram().FitView();
    Diagram().Repaint();
}

// ---------------------------------------------------------------- commands

TParamForm &TSchemFrame::ParamForm()
{
    // Made on first use and then reused. The form has two owners, this pointer and its Qt parent,
    // but the member is destroyed before the QWidget base deletes its children, and a deleted
    // child leaves its parent's list.
    if (!FParamForm)
        FParamForm = std::make_unique<TParamForm>(this);
    return *FParamForm;
}

// Copies the values into the element's existing list and flags the change. It neither records an
// undo step nor repaints, which lets the undo record's restore function use it too. A symbol
// without a circuit is left alone.
void TSchemFrame::SetElementProperties(Tsymbol *Symbol, const TpropertyList &Props)
{
    if (!Symbol || !Symbol->Circuit)
        return;
    Symbol->Circuit->Properties->Assign(Props);
    Diagram().PropChanged = true;
}

namespace {

// What the undo record keeps of an element: its designator and properties;
// of the equations: their text.
class TElementProps : public TPropertyCopy {
public:
    QString Desig;
    // Null when the record holds equations; the restore function uses this to tell the two kinds
    // apart.
    std::unique_ptr<TpropertyList> List;
    QStringList Equations;
};

} // namespace

// The dialog works on local copies of the lines and the font, so cancelling leaves the item as it
// was.
void TSchemFrame::EditTextItem(TDrawItem &Item)
{
    QStringList lines = Item.TextLines() ? *Item.TextLines() : QStringList();
    QFont font = FontToQFont(Item.Font);
    TEditTextForm form(this);
    if (form.Execute(lines, font, QStringLiteral("html\\Arb_text.htm")) != QDialog::Accepted)
        return;
    // Trailing empty lines are no text: a text of nothing but them is dropped.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    Item.Text() = lines;
    Item.Font.Name = font.family();
    // Qt reports -1 for a font sized in pixels; the item then keeps its old size.
    if (font.pointSize() > 0)
        Item.Font.Size = font.pointSize();
    Item.Font.Style = FontStyleBits(font);
}

// Gives the undo buffer two functions: the first copies the current state, the second puts a copy
// back. An item that is not a symbol with a circuit is treated as standing for the sheet's
// equations.
void TSchemFrame::RecordElementProperties(TCommonItem *Item)
{
    TDiagramModel &D = Diagram();
    D.UndoBuffer().Record<TPropChangedUndo>(
        D, Item,
        [this](TCommonItem *item) -> std::unique_ptr<TPropertyCopy> {
            auto copy = std::make_unique<TElementProps>();
            if (auto *s = dynamic_cast<Tsymbol *>(item); s && s->Circuit) {
                copy->Desig = s->RefDesig();
                // A duplicate, so later edits of the live list do not alter what the record holds.
                copy->List = s->Circuit->Properties->dup();
            } else if (const TEquations *eq = FDoc->Netlist()->Equations) {
                copy->Equations = eq->Strings();
            }
            return copy;
        },
        [this](TCommonItem *item, const TPropertyCopy &props) {
            const auto *copy = dynamic_cast<const TElementProps *>(&props);
            if (!copy)
                return;
            if (auto *s = dynamic_cast<Tsymbol *>(item); s && s->Circuit && copy->List) {
                s->SetRefDesig(copy->Desig);
                // The designator is held by both the symbol and its circuit, so both must be set
                // or they would disagree.
                s->Circuit->SetName(copy->Desig);
                SetElementProperties(s, *copy->List);
                return;
            }
            // The variables take back their values; the bindings follow them.
            TEquations *eq = FDoc->Netlist()->Equations;
            for (int i = 0; eq && i < eq->IVcount(); ++i) {
                const Tvariable v = eq->GetIvar(i);
                // The index is the variable's line in the equations text: index 2 reads the third
                // saved line, and is skipped if just two were saved. Parameters and variables
                // without a line are skipped as well.
                if (v.isparam || v.index < 0 || v.index >= copy->Equations.size())
                    continue;
                QString name;
                double value = 0;
                // A saved line that is not an independent one gives no value to restore, so its
                // variable is left to UpdateValues below.
                if (IsIndependentLine(copy->Equations[v.index].trimmed(), name, value))
                    FDoc->Setvariable(QString::fromStdString(v.name), value);
            }
            FDoc->UpdateValues();
        });
}

// Chooses the editor by the selection: sheet settings when nothing is selected, the equations for
// a text block, the element dialog for a symbol. A cancelled equations or element dialog returns
// before the data change is raised.
void TSchemFrame::Properties1Click()
{
    TDiagramModel &D = Diagram();
    TCommonItem *sel = D.Selcount() == 1 ? D.SelFirstEx() : nullptr;
    if (D.Selcount() == 0) {
        EditSettings();
        return;
    }
    if (auto *block = dynamic_cast<TtextBlock *>(sel)) {
        // The block's name picks the editor's mode: "Parameters" in upper or lower case passes
        // true, other names pass false.
        if (EditEquations(block->Name.compare(QLatin1String("Parameters"), Qt::CaseInsensitive) == 0) !=
            QDialog::Accepted)
            return;
    } else if (auto *sym = dynamic_cast<Tsymbol *>(sel)) {
        if (!sym->Circuit)
            return;
        if (ParamForm().execute(*this, sym) != QDialog::Accepted)
            return;
    }
    D.SetDataChanged();
    D.Repaint();
}

// Flips each selected symbol and wire by itself, so in a mixed selection the enabled ones become
// disabled and the disabled ones enabled.
void TSchemFrame::ToggleEnable()
{
    TDiagramModel &D = Diagram();
    if (D.Selcount() == 0 && D.ConSelcount() == 0)
        return;
    std::vector<Tsymbol *> symbols;
    std::vector<Tconnection *> wires;
    std::vector<const void *> refs;
    for (const auto &item : D.Items())
        if (auto *sym = dynamic_cast<Tsymbol *>(item.get()); sym && sym->selected()) {
            symbols.push_back(sym);
            refs.push_back(sym);
        }
    for (int i = 0; i < D.ConnectionCount(); ++i)
        if (Tconnection *w = D.GetConnection(i); w->selected) {
            wires.push_back(w);
            refs.push_back(w);
        }
    // Running this twice restores the start, so one function can serve undo and redo. It holds its
    // own copies of the lists because the undo record may run it after this method has returned.
    auto toggle = [symbols, wires] {
        for (Tsymbol *sym : symbols) {
            sym->SetDisabled(!sym->Disabled());
            // The circuit takes the symbol's new state instead of flipping its own, so the two
            // cannot drift apart.
            if (sym->Circuit)
                sym->Circuit->SetDisabled(sym->Disabled());
        }
        for (Tconnection *w : wires)
            w->SetDisabled(!w->Disabled());
    };
    // Recorded before the first toggle. The list of addresses is moved into the record, while the
    // function is copied, as it is still called below.
    D.UndoBuffer().Record<TToggleUndo>(D, std::move(refs), toggle);
    toggle();
    Diagram1DataChanged();
    D.Repaint();
}

QString TSchemFrame::ElementHelpTopic() const
{
    // The first selected item in the diagram's order decides; if it has no topic, later ones are
    // not tried.
    for (const auto &item : Diagram().Items())
        if (item->selected())
            return ::ElementHelpTopic(item->Name);
    return {};
}

// ---------------------------------------------------------------- placing

void TSchemFrame::PlaceItem(const QString &ElementName, TLibItem *L)
{
    // Clears what an earlier PlaceSubCkt left behind, so this element is not taken for a
    // sub-circuit.
    FDoc->PlacingSubckt = false;
    Tools().PlaceItem(ElementName, L);
}

void TSchemFrame::PlaceSubCkt(const QString &SymbolName, const QString &Source, int Ports)
{
    TLibItem *L = SymbolLibrary().FindItem(SymbolName);
    if (!L)
        return;
    // The placed-symbol callback receives just the item, so the source and port count have to be
    // in the document before the tool starts.
    FDoc->PlacingSubckt = true;
    FDoc->SubName = Source;
    FDoc->SubPorts = Ports;
    Tools().PlaceItem(QStringLiteral("Subckt"), L);
}

// Puts an element on the sheet directly, without the placing tool. Returns null when the element
// or its symbol is unknown; otherwise the diagram owns the symbol and the caller merely borrows
// the pointer.
Tsymbol *TSchemFrame::Addcomponent(const QString &ElementName, int Orientation, int x, int y)
{
    const Telement def = FindElement(ElementName);
    if (def.Name.isEmpty())
        return nullptr;
    TLibItem *L = SymbolLibrary().FindItem(def.Symbol);
    if (!L)
        return nullptr;
    auto sym = std::make_unique<Tsymbol>(&Diagram(), L);
    sym->Name = ElementName;
    sym->Orientation = Orientation;
    Tsymbol *added = Diagram().AddSymbol(std::move(sym), x, y);
    Diagram1->setFocus();
    return added;
}

// A page cannot be dropped on itself, as the schematic would then contain itself. The port count
// is tested later, in DropSource.
bool TSchemFrame::DragOver(QDropEvent *)
{
    const TDraggedItem src = SchematicHost().DraggedItem();
    return Takes(src.Kind) && src.Page != this;
}

bool TSchemFrame::Takes(TDraggedItem::TKind kind)
{
    return kind == TDraggedItem::Touchstone || kind == TDraggedItem::Mdif || kind == TDraggedItem::Analyser ||
           kind == TDraggedItem::Schematic;
}

bool TSchemFrame::DropSource(const TDraggedItem &src)
{
    constexpr int MaxBlockPorts = 12;
    // From 1 to 12 ports are accepted; 0 and 13 are refused.
    if (!Takes(src.Kind) || src.Ports > MaxBlockPorts || src.Ports < 1 || src.Page == this)
        return false;
    switch (src.Kind) {
    case TDraggedItem::Touchstone:
    case TDraggedItem::Mdif:
        // The symbol follows the port count: 4 ports look for SUBCKT4.
        PlaceSubCkt("SUBCKT" + QString::number(src.Ports), src.Name, src.Ports);
        return FDoc->PlacingSubckt;
    case TDraggedItem::Analyser:
        // PlaceItem clears the sub-circuit flag but not this name, so the source's name must be
        // stored first and stays available to the document.
        FDoc->SubName = src.Name;
        PlaceItem(QStringLiteral("VNA2"), SymbolLibrary().FindItem(QStringLiteral("VNA2")));
        return true;
    case TDraggedItem::Schematic: {
        const auto *from = qobject_cast<const TSchemFrame *>(src.Page);
        // A schematic with a symbol of its own is drawn with it; otherwise the block for its port
        // count is used, as for data files.
        const QString symbol = from && from->SchemSymbol ? from->SchemSymbol->Name()
                                                         : "SUBCKT" + QString::number(src.Ports);
        PlaceSubCkt(symbol, src.Name, src.Ports);
        return FDoc->PlacingSubckt;
    }
    // Takes has already refused these kinds above.
    case TDraggedItem::None:
    case TDraggedItem::Measurement:
        break;
    }
    return false;
}

// The solution is dropped first, so those who react to the signal or the dependency check do not
// find results of the sheet before the change.
void TSchemFrame::Diagram1DataChanged()
{
    FDoc->DiscardSolution();
    Diagram().DataChanged = false;
    FModified = true;
    emit EditStateChanged();
    Checkdependency(static_cast<const TSchematicSource *>(FDoc.get()));
}

void TSchemFrame::ShowTuneHint()
{
    // Tune mode says so on the status bar while it lasts, and takes back
    // only its own words.
    const bool tuning = Tools().Fdrawmode == TDiagramTools::dmtuning;
    // The state callback can arrive without a change of mode; leaving here means the panel is
    // written once on entering tune mode and once on leaving it.
    if (tuning == FTuneHint)
        return;
    FTuneHint = tuning;
    SetStatusText(TuneHintPanel, tuning ? TuneHint : QString());
}

void TSchemFrame::OnTune(TCommonItem *Item)
{
    TuneForm().Execute(*this, Item);
}
