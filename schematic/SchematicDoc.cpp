// A schematic's elements in step with its diagram: every symbol placed gets
// an element of the simulator (a block one on another schematic, a data set
// or an analyser), the "Parameters" and "Equations" blocks feed the netlist,
// and a symbol taken off parks its element until undo brings it back.
#include "schematic/SchematicDoc.h"

#include "data/MdifFile.h"
#include "numeric/Errors.h"
#include "schematic/DiagramModel.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ComponentFactory.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "simulator/Sweep.h"
#include "ui/ShellServices.h"

#include <algorithm>

using schem::Tsymbol;

namespace {

bool IsBlockName(const QString &name)
{
    const QString u = name.toUpper();
    return u.contains(QLatin1String("SUBCKT")) || u.contains(QLatin1String("VNA"));
}

// Every schematic alive, so that one going away leaves no reference behind.
std::vector<TSchematicDoc *> &LiveDocs()
{
    static std::vector<TSchematicDoc *> docs;
    return docs;
}

} // namespace

TSchematicDoc::TSchematicDoc(const QString &name) : FCaption(name), FNetlist(std::make_unique<Tnet>(name))
{
    LiveDocs().push_back(this);
}

TSchematicDoc::~TSchematicDoc()
{
    std::erase(LiveDocs(), this);
    for (TSchematicDoc *doc : LiveDocs())
        std::erase(doc->SchemReferences, this);
    SPsolver.reset();
    Expanded.reset();
}

void TSchematicDoc::SetCaption(const QString &name)
{
    FCaption = name;
    FNetlist->SetName(name);
}

void TSchematicDoc::Reset()
{
    FParked.clear();
    Expanded.reset();
    SPsolver.reset();
    // Elements belong to symbols: with the symbols gone the netlist starts again.
    const QString name = FNetlist->Name();
    FNetlist = std::make_unique<Tnet>(name);
}

int TSchematicDoc::FreeDesignatorNumber(const QString &Prefix, const Tsymbol *Self) const
{
    return FDiagram.FreeDesignatorNumber(Prefix, Self);
}

int TSchematicDoc::KeptDesignatorNumber(const QString &Prefix, const Tsymbol &Sym) const
{
    const QString d = Sym.RefDesig();
    if (!Prefix.isEmpty() && d.startsWith(Prefix, Qt::CaseInsensitive) && !FDiagram.FindItem(d, &Sym)) {
        bool ok = false;
        const int n = d.mid(Prefix.size()).toInt(&ok);
        if (ok && n > 0 && d.mid(Prefix.size()) == QString::number(n))
            return n;
    }
    return FreeDesignatorNumber(Prefix, &Sym);
}

void TSchematicDoc::NewSymbolplaced(TCommonItem *Item)
{
    if (Item->Name.compare(QLatin1String("PORT"), Qt::CaseInsensitive) == 0 &&
        FNetlist->PortCount() >= MaxSchematicPorts) {
        FDiagram.CancelDrawMode();
        throw ETrellinError(("Max ports count =" + QString::number(MaxSchematicPorts)).toStdString());
    }
    if (auto *text = dynamic_cast<TtextBlock *>(Item)) {
        if (text->Name.compare(QLatin1String("Parameters"), Qt::CaseInsensitive) == 0)
            FNetlist->SetParameters(text->Text);
        else
            SetEquationText(text->Text);
        return;
    }
    auto *sym = dynamic_cast<Tsymbol *>(Item);
    if (!sym)
        return;
    // A symbol coming back (undo, redo) brings its element along; the last
    // parked comes back first.
    if (sym->Circuit) {
        for (auto it = FParked.rbegin(); it != FParked.rend(); ++it)
            if (it->get() == sym->Circuit) {
                std::unique_ptr<Tcircuit> c = std::move(*it);
                FParked.erase(std::next(it).base());
                c->Symbol = sym;
                c->SetDisabled(sym->Disabled());
                if (FindElement(sym->Name).Etype == et_subst)
                    FNetlist->Substrates.push_back(std::move(c));
                else
                    FNetlist->insertCircuit(std::move(c));
                return;
            }
        sym->Circuit = nullptr;
    }
    const TelementScope placed(FNetlist->ElementArena());
    if (IsBlockName(sym->Name))
        PlaceBlock(*sym);
    else
        PlaceElement(*sym);
}

void TSchematicDoc::PlaceBlock(Tsymbol &Sym)
{
    SubPorts = Sym.FLibItem ? Sym.FLibItem->NodeCount() : Sym.NodeCount();
    const QString upper = Sym.Name.toUpper();
    std::unique_ptr<Tcircuit> owned =
        CreateCircuitByName(upper == u"SUBCKT" ? QStringLiteral("SUBCKT") : QStringLiteral("VNA2"));
    if (owned && upper == u"SUBCKT")
        owned->setSize(SubPorts);
    if (!owned) {
        PlacingSubckt = false;
        return;
    }
    Tcircuit &c = *owned;
    if (!FDiagram.Loading) {
        const Telement def = FindElement(upper);
        if (!def.RefDesig.isEmpty())
            Sym.SetRefDesig(def.RefDesig + QString::number(FreeDesignatorNumber(def.RefDesig, &Sym)));
        if (!Sym.Properties.isEmpty()) {
            c.Properties->ReadProperties(Sym.Properties, FNetlist->Equations);
            Sym.Properties.clear();
            SubName = BlockSource(c);
        } else {
            c.SetProperties(MakeDefaultProperties(def));
        }
        if (TSchematicDoc *page = FindSchematicDoc(SubName); page && page != this) {
            ++page->RefCount;
            if (std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) ==
                page->SchemReferences.end())
                page->SchemReferences.push_back(this);
            for (const pvariable &v : page->Netlist()->Parameters)
                if (!c.Properties->find(QString::fromStdString(v->name)))
                    c.Addproperty(QString::fromStdString(v->name), v->value, true);
        } else if (auto *mdif = dynamic_cast<TmdifFile *>(ShellServices().FindDataSet(SubName))) {
            Tproperty *p = c.Properties->find(mdif->VarName);
            if (!p) {
                p = c.Properties->Add(std::make_unique<Tproperty>(mdif->VarName));
                p->IsValue = true;
            }
            p->Visible = true;
            BindValueList(*p, *mdif);
            if (p->Valueint < 0) {
                p->Valueint = 0;
                p->ValueString = mdif->Varitems.value(0);
            }
        }
        const QString key = upper == u"SUBCKT" ? QStringLiteral("NET") : QStringLiteral("ANA");
        if (Tproperty *p = c.Properties->find(key))
            p->ValueString = SubName;
        else
            c.SetPropertyString(key, SubName);
    } else if (!Sym.Properties.isEmpty()) {
        c.Properties->ReadProperties(Sym.Properties, FNetlist->Equations);
        Sym.Properties.clear();
    }
    PlacingSubckt = false;
    Sym.Circuit = owned.release();
    JoinNetlist(Sym, 0);
}

namespace {

bool HoldsProperties(const Telement &def)
{
    return !def.PList.empty() ||
           (!def.Footprint.isEmpty() && def.Footprint.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0);
}

} // namespace

void TSchematicDoc::PlaceElement(Tsymbol &Sym)
{
    const Telement def = FindElement(Sym.Name);
    // A loaded symbol keeps its designator and its port number; so does a
    // pasted one while nobody else on the page has it, so that a circuit
    // copied to another page keeps its ports in order.
    const int n = FDiagram.Loading ? 0 : KeptDesignatorNumber(def.RefDesig, Sym);
    if (!FDiagram.Loading && !def.RefDesig.isEmpty())
        Sym.SetRefDesig(def.RefDesig + QString::number(n));
    std::unique_ptr<Tcircuit> c = CreateCircuitByName(Sym.Name);
    const bool bare = !c && HoldsProperties(def);
    if (bare) {
        // No model (a microstrip line, a substrate), but properties to edit
        // and save and a footprint they shape: a bare element keeps them.
        // Flattening the schematic refuses it by name.
        c = std::make_unique<Tcircuit>(Sym.NodeCount());
        c->SetCtype(GetComponentID(Sym.Name));
    }
    if (!c)
        return; // drawn, but no part of the netlist
    // A substrate saved before it had an element comes without properties: it takes the defaults.
    if ((FDiagram.Loading && !bare) || !Sym.Properties.isEmpty()) {
        c->Properties->ReadProperties(Sym.Properties, FNetlist->Equations);
        Sym.Properties.clear();
    } else {
        c->SetProperties(MakeDefaultProperties(def));
    }
    Sym.Circuit = c.release();
    JoinNetlist(Sym, n);
}

void TSchematicDoc::JoinNetlist(Tsymbol &Sym, int PortNumber)
{
    std::unique_ptr<Tcircuit> c(Sym.Circuit);
    if (c->IsPort && !FDiagram.Loading) {
        if (Tproperty *p = c->Properties->find(QStringLiteral("P"))) {
            p->Valueint = PortNumber;
            p->Value = PortNumber;
            p->ValueString.clear();
            p->IsValue = true;
        }
    }
    c->Symbol = &Sym;
    c->SetDisabled(Sym.Disabled());
    ShowProperties(Sym, *c);
    c->SetName(Sym.RefDesig());
    if (FindElement(Sym.Name).Etype == et_subst)
        FNetlist->Substrates.push_back(std::move(c));
    else
        FNetlist->insertCircuit(std::move(c));
}

void TSchematicDoc::ShowProperties(Tsymbol &Sym, Tcircuit &C) const
{
    Tcircuit *c = &C;
    Sym.FongetProp = [c](TDiagramModel *, int TextType, int prec) { return c->GetPropText(TextType, prec); };
}

void TSchematicDoc::DeleteSymbol(Tsymbol *Symbol)
{
    Tcircuit *c = Symbol->Circuit;
    if (!c)
        return;
    if (c->Ctype() == CIR_SUBCKT)
        if (TSchematicDoc *page = FindSchematicDoc(BlockSource(*c)))
            std::erase(page->SchemReferences, this);
    if (SPsolver && Expanded)
        SPsolver->dropConnections();
    for (auto it = FNetlist->Substrates.begin(); it != FNetlist->Substrates.end(); ++it)
        if (it->get() == c) {
            FParked.push_back(std::move(*it));
            FNetlist->Substrates.erase(it);
            return;
        }
    if (FNetlist->containsCircuit(c))
        FParked.push_back(FNetlist->ExtractCircuit(c));
}
