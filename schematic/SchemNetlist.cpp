// The schematic page's netlist: an element for every placed symbol, kept in
// step with the diagram; the nets numbered from the wires; and the flattened
// netlist, in which blocks of other pages are replaced by their elements.
#include "schematic/SchemFrame.h"

#include "data/Dataset.h"
#include "data/MdifFile.h"
#include "numeric/Errors.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ComponentFactory.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"

#include <algorithm>
#include <map>

using schem::Tsymbol;

namespace {

bool IsBlockName(const QString &name)
{
    const QString u = name.toUpper();
    return u.contains(QLatin1String("SUBCKT")) || u.contains(QLatin1String("VNA"));
}

// The source a block names: "NET" of a sub-circuit, "ANA" of an analyser.
QString BlockSource(const Tcircuit &c)
{
    for (const char *name : {"NET", "ANA"})
        if (const Tproperty *p = c.Properties->find(QString::fromLatin1(name)))
            return p->ValueString;
    return {};
}

} // namespace

TSchemFrame *FindSchematicPage(const QString &name)
{
    return dynamic_cast<TSchemFrame *>(FindSchematic(name));
}

int TSchemFrame::FreeDesignatorNumber(const QString &Prefix, const Tsymbol *Self) const
{
    return Diagram1->FreeDesignatorNumber(Prefix, Self);
}

void TSchemFrame::NewSymbolplaced(TCommonItem *Item)
{
    if (Item->Name.compare(QLatin1String("PORT"), Qt::CaseInsensitive) == 0 &&
        FNetlist->PortCount() >= MaxSchematicPorts) {
        Diagram1->CancelDrawMode();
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
    if (IsBlockName(sym->Name))
        PlaceBlock(*sym);
    else
        PlaceElement(*sym);
}

void TSchemFrame::PlaceBlock(Tsymbol &Sym)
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
    if (!Diagram1->Loading) {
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
        if (TSchemFrame *page = FindSchematicPage(SubName); page && page != this) {
            ++page->RefCount;
            if (std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) ==
                page->SchemReferences.end())
                page->SchemReferences.push_back(this);
            for (const pvariable &v : page->Netlist()->Parameters)
                if (!c.Properties->find(QString::fromStdString(v->name)))
                    c.Addproperty(QString::fromStdString(v->name), v->value, true);
        } else if (auto *mdif = dynamic_cast<TmdifFile *>(SchematicHost().FindDataSet(SubName))) {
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

void TSchemFrame::PlaceElement(Tsymbol &Sym)
{
    const Telement def = FindElement(Sym.Name);
    // A loaded symbol keeps its designator and its port number.
    const int n = Diagram1->Loading ? 0 : FreeDesignatorNumber(def.RefDesig, &Sym);
    if (!Diagram1->Loading && !def.RefDesig.isEmpty())
        Sym.SetRefDesig(def.RefDesig + QString::number(n));
    std::unique_ptr<Tcircuit> c = CreateCircuitByName(Sym.Name);
    if (!c)
        return; // drawn, but no part of the netlist
    if (Diagram1->Loading || !Sym.Properties.isEmpty()) {
        c->Properties->ReadProperties(Sym.Properties, FNetlist->Equations);
        Sym.Properties.clear();
    } else {
        c->SetProperties(MakeDefaultProperties(def));
    }
    Sym.Circuit = c.release();
    JoinNetlist(Sym, n);
}

void TSchemFrame::JoinNetlist(Tsymbol &Sym, int PortNumber)
{
    std::unique_ptr<Tcircuit> c(Sym.Circuit);
    if (c->IsPort && !Diagram1->Loading) {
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

void TSchemFrame::ShowProperties(Tsymbol &Sym, Tcircuit &C) const
{
    Tcircuit *c = &C;
    Sym.FongetProp = [c](TDiagramModel *, int TextType, int prec) { return c->GetPropText(TextType, prec); };
}

void TSchemFrame::DeleteSymbol(Tsymbol *Symbol)
{
    Tcircuit *c = Symbol->Circuit;
    if (!c)
        return;
    if (c->Ctype() == CIR_SUBCKT)
        if (TSchemFrame *page = FindSchematicPage(BlockSource(*c)))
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

// ---------------------------------------------------------------- nets

void TSchemFrame::InitNetList()
{
    if (SPsolver && SPsolver->Subnet)
        SPsolver->dropConnections();
    Diagram1->InitNodeNumbers();
    int next = 1;
    QStringList rails;
    for (const auto &item : Diagram1->Items()) {
        auto *sym = dynamic_cast<Tsymbol *>(item.get());
        if (!sym || !sym->FLibItem || sym->Nodes.empty() || !sym->Nodes.front())
            continue;
        const QString def = sym->FLibItem->Name();
        TSchNode *pin = sym->Nodes.front().get();
        if (def.compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0) {
            Diagram1->AssignNodeNumber(pin, 0, QStringLiteral("GND"));
        } else if (def.compare(QLatin1String("RAIL"), Qt::CaseInsensitive) == 0) {
            const QString rail = sym->RefDesig().toUpper();
            int k = int(rails.indexOf(rail));
            if (k < 0) {
                rails.append(rail);
                Diagram1->AssignNodeNumber(pin, next++, rail);
            } else {
                Diagram1->AssignNodeNumber(pin, k + 1, rail);
            }
        }
    }
    for (int i = 0; i < FNetlist->Count(); ++i) {
        Tcircuit *c = FNetlist->Circuits(i);
        if (c->Name().isEmpty() || !c->Symbol)
            continue;
        const Tsymbol *sym = c->Symbol;
        for (int k = 0; k < sym->NodeCount() && k < c->Size(); ++k) {
            TSchNode *pin = sym->Nodes[std::size_t(k)].get();
            if (!pin)
                continue;
            const int m = Diagram1->AssignNodeNumber(pin, next, QString());
            c->setNode(k + 1, m == 0 ? QStringLiteral("GND") : "n_" + QString::number(m), m);
            if (m == next)
                ++next;
        }
    }
    for (const auto &probe : FNetlist->Probes) {
        if (!probe->Symbol || probe->Symbol->Nodes.empty() || !probe->Symbol->Nodes.front() || probe->Size() < 1)
            continue;
        QString name;
        int number = -1;
        Diagram1->NodetoNet(probe->Symbol->Nodes.front().get(), name, number);
        probe->setNode(1, name, number);
    }
}

// ---------------------------------------------------------------- flattening

std::unique_ptr<Tnet> TSchemFrame::GetExpanded()
{
    if (Cref) {
        Cref = false;
        throw ETrellinError(("Schematic \"" + FCaption + "\" has circular reference.").toStdString());
    }
    Cref = true;
    try {
        InitNetList();
        auto net = std::make_unique<Tnet>(FCaption);
        for (const pvariable &v : FNetlist->Parameters)
            net->SetParam(QString::fromStdString(v->name), v->value);
        if (FNetlist->Eqtext)
            net->SetEquations(FNetlist->Eqtext.get());
        net->Temperature = FNetlist->Temperature;
        for (int i = 0; i < FNetlist->Count(); ++i) {
            Tcircuit *E = FNetlist->Circuits(i);
            TSchemFrame *S = E->Ctype() == CIR_SUBCKT ? FindSchematicPage(BlockSource(*E)) : nullptr;
            if (!S) {
                if (std::unique_ptr<Tcircuit> copy = DuplicateCircuit(*E))
                    net->insertCircuit(std::move(copy));
                continue;
            }
            std::unique_ptr<Tnet> sub = S->GetExpanded();
            sub->SetName(E->Name());
            sub->Symbol = E->Symbol;
            // The block's own properties (after "NET") are the inner page's parameters.
            for (int k = 1; k < E->Properties->count(); ++k) {
                const Tproperty *p = E->Properties->getitems(k);
                sub->SetParam(p->Name, p->IsValue ? p->Value : E->GetPropertyDouble(p->Name));
            }
            if (sub->Eqtext)
                sub->SetEquations(sub->Eqtext.get());
            std::map<int, QString> portNets;
            for (int k = sub->Count() - 1; k >= 0; --k) {
                Tcircuit *c = sub->Circuits(k);
                if (!c->IsPort)
                    continue;
                portNets[c->getPropertyInt(QStringLiteral("P"))] = c->getNode(1)->Name;
                sub->ExtractCircuit(c);
            }
            const QString prefix = E->Name() + u'.';
            while (sub->Count() > 0) {
                std::unique_ptr<Tcircuit> c = sub->ExtractCircuit(sub->Circuits(0));
                for (int k = 1; k <= c->Size(); ++k) {
                    Tnode *node = c->getNode(k);
                    bool outer = false;
                    for (const auto &[P, name] : portNets)
                        if (node->Name == name && P >= 1 && P <= E->Size()) {
                            node->Name = E->getNode(P)->Name;
                            node->nNode = E->getNode(P)->nNode;
                            outer = true;
                            break;
                        }
                    if (!outer && node->Name != u"GND")
                        node->Name = prefix + node->Name;
                }
                c->subcircuit = sub.get();
                c->SetName(prefix + c->Name());
                net->insertCircuit(std::move(c));
            }
            net->SubNets.push_back(std::move(sub));
        }
        Cref = false;
        return net;
    } catch (...) {
        Cref = false;
        throw;
    }
}

Tnet *TSchemFrame::GetExpandedEx()
{
    if (!Expanded)
        Expanded = GetExpanded();
    return Expanded.get();
}

void TSchemFrame::ResolveSubCircuits()
{
    for (int i = 0; i < FNetlist->Count(); ++i) {
        Tcircuit *c = FNetlist->Circuits(i);
        if (c->Ctype() != CIR_SUBCKT)
            continue;
        if (TSchemFrame *page = FindSchematicPage(BlockSource(*c)); page && page != this &&
            std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) == page->SchemReferences.end())
            page->SchemReferences.push_back(this);
        auto *mdif = dynamic_cast<TmdifFile *>(SchematicHost().FindDataSet(BlockSource(*c)));
        if (mdif && c->Properties->count() >= 2)
            BindValueList(*c->Properties->getitems(1), *mdif);
    }
}

void TSchemFrame::BindValueList(Tproperty &p, const TmdifFile &mdif)
{
    // The page keeps its own copy of the choices: the data set may go first.
    QStringList &list = FValueLists[mdif.Name.toUpper()];
    list = mdif.Varitems;
    p.Proptype = PT_list;
    p.VarList = &list;
    p.Valueint = int(list.indexOf(p.ValueString));
}

bool TSchemFrame::UsesSubcircuit(const QString &name) const
{
    for (int i = 0; i < FNetlist->Count(); ++i)
        if (const Tproperty *p = FNetlist->Circuits(i)->Properties->find(QStringLiteral("NET")))
            if (p->ValueString.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

int TSchemFrame::PortCount() const
{
    return FNetlist->PortCount();
}

Tproperty *TSchemFrame::FindProperty(const QString &Text) const
{
    const qsizetype dot = Text.indexOf(u'.');
    if (dot < 0)
        return nullptr;
    const Tsymbol *sym = Diagram1->FindItem(Text.left(dot));
    if (!sym || !sym->Circuit)
        return nullptr;
    return sym->Circuit->Properties->find(Text.mid(dot + 1));
}
