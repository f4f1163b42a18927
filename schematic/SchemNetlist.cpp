// A schematic's nets numbered from the wires of its diagram, and the
// flattened netlist, in which blocks of other schematics are replaced by
// their elements.
#include "schematic/SchematicDoc.h"

#include "data/Dataset.h"
#include "data/MdifFile.h"
#include "numeric/Errors.h"
#include "schematic/DiagramModel.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ComponentFactory.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "ui/ShellServices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using schem::SymbolOf;
using schem::Tsymbol;

QString BlockSource(const Tcircuit &c)
{
    for (const char *name : {"NET", "ANA"})
        if (const Tproperty *p = c.Properties->find(QString::fromLatin1(name)))
            return p->ValueString;
    return {};
}

TSchematicDoc *FindSchematicDoc(const QString &name)
{
    return dynamic_cast<TSchematicDoc *>(FindSchematic(name));
}

// ---------------------------------------------------------------- nets

namespace {

// A numbering of a page's nets in the order the netlist meets them: the
// grounds and rails as it starts (in item order), then each element's pins
// as it is asked for them (in netlist order), then the probes. Flattening
// asks for an element's pins just before it copies the element, which the
// numbering has then just brought into the cache.
class TNetNumbering {
public:
    TNetNumbering(TDiagramModel &diagram, std::vector<QString> &names) : FDiagram(diagram), FNames(names)
    {
        if (FNames.empty())
            FNames.push_back(QStringLiteral("GND"));
        FDiagram.InitNodeNumbers();
        QStringList rails;
        const auto &items = FDiagram.Items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A symbol's type (its first bytes) and definition lie within its
            // first three cache lines; fetched some items ahead, the scan
            // does not wait on each.
            if (i + 8 < items.size())
                for (int line = 0; line < 3; ++line)
                    __builtin_prefetch(reinterpret_cast<const char *>(items[i + 8].get()) + 64 * line);
            const auto &item = items[i];
            // The definition first: the other symbols' pins stay untouched here.
            auto *sym = dynamic_cast<Tsymbol *>(item.get());
            if (!sym || !sym->FLibItem)
                continue;
            const QString &def = sym->FLibItem->Name();
            const bool ground = def.compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0;
            if ((!ground && def.compare(QLatin1String("RAIL"), Qt::CaseInsensitive) != 0) || sym->Nodes.empty() ||
                !sym->Nodes.front())
                continue;
            TSchNode *pin = sym->Nodes.front().get();
            if (ground) {
                FDiagram.AssignNodeNumber(pin, 0, QStringLiteral("GND"));
            } else {
                const QString rail = sym->RefDesig().toUpper();
                int k = int(rails.indexOf(rail));
                if (k < 0) {
                    rails.append(rail);
                    FDiagram.AssignNodeNumber(pin, FNext++, rail);
                } else {
                    FDiagram.AssignNodeNumber(pin, k + 1, rail);
                }
            }
        }
    }

    void NumberPins(Tcircuit &c)
    {
        if (c.Name().isEmpty() || !c.Symbol)
            return;
        const Tsymbol *sym = SymbolOf(c.Symbol);
        for (int k = 0; k < sym->NodeCount() && k < c.Size(); ++k) {
            TSchNode *pin = sym->Nodes[std::size_t(k)].get();
            if (!pin)
                continue;
            const int m = FDiagram.AssignNodeNumber(pin, FNext, NameOf(FNext));
            c.setNode(k + 1, NameOf(m), m);
            if (m == FNext)
                ++FNext;
        }
    }

    // The pins of net's elements from first on, then its probes.
    void NumberFrom(const Tnet &net, int first)
    {
        for (int i = first; i < net.Count(); ++i)
            NumberPins(*net.Circuits(i));
        NumberProbes(net.Probes);
    }

private:
    // After every element's pins: a probe takes the net it touches.
    void NumberProbes(const std::vector<std::unique_ptr<Tcircuit>> &probes)
    {
        for (const auto &probe : probes) {
            const Tsymbol *sym = SymbolOf(probe->Symbol);
            if (!sym || sym->Nodes.empty() || !sym->Nodes.front() || probe->Size() < 1)
                continue;
            QString name;
            int number = -1;
            FDiagram.NodetoNet(sym->Nodes.front().get(), name, number);
            probe->setNode(1, name, number);
        }
    }

    // The pins' net name of number m, made once for the page and shared by
    // the net's wires and pins: a name of its own per pin would cost an
    // allocation per pin now and a visit to each old one as it is replaced
    // next time.
    const QString &NameOf(int m)
    {
        if (std::size_t(m) >= FNames.size())
            FNames.resize(std::size_t(m) + 1);
        QString &name = FNames[std::size_t(m)];
        if (name.isEmpty())
            name = "n_" + QString::number(m);
        return name;
    }

    TDiagramModel &FDiagram;
    std::vector<QString> &FNames;
    int FNext = 1;
};

// Fetches ahead what numbering and copying an element read. Each step of
// that walk (element, symbol, pin list, pins; the element's pins, matrices
// and name) is a pointer into memory a large page has long left, so that
// without it every step waits for the one before. A stage reads only what
// an earlier stage fetched, some elements back.
class TFetchAhead {
public:
    explicit TFetchAhead(const Tnet &net) : FNet(net) {}

    // Before element i is numbered and copied.
    void Before(int i) const
    {
        if (const Tcircuit *c = At(i + 8)) // its first 448 bytes: a two-pin element's fields
            for (int line = 0; line < 7; ++line)
                __builtin_prefetch(reinterpret_cast<const char *>(c) + 64 * line);
        if (const Tcircuit *c = At(i + 5)) {
            if (c->Symbol)
                __builtin_prefetch(&SymbolOf(c->Symbol)->Nodes);
            if (c->Size() > 0)
                __builtin_prefetch(c->getNode(1));
            for (const TCmatrix *m : {&c->MatrixS, &c->MatrixN, &c->MatrixY})
                __builtin_prefetch(m->data());
            __builtin_prefetch(c->Name().constData());
        }
        if (const Tcircuit *c = At(i + 3); c && c->Symbol)
            __builtin_prefetch(SymbolOf(c->Symbol)->Nodes.data());
        if (const Tcircuit *c = At(i + 1); c && c->Symbol)
            for (const auto &pin : SymbolOf(c->Symbol)->Nodes)
                if (pin) { // its name, net number and wire index head, up to Iparent
                    __builtin_prefetch(&pin->Name);
                    __builtin_prefetch(reinterpret_cast<const char *>(&pin->Iparent) - 1);
                }
    }

private:
    const Tcircuit *At(int i) const { return i < FNet.Count() ? FNet.Circuits(i) : nullptr; }

    const Tnet &FNet;
};

} // namespace

void TSchematicDoc::InitNetList()
{
    if (SPsolver && SPsolver->Subnet)
        SPsolver->dropConnections();
    TNetNumbering(FDiagram, FNetNames).NumberFrom(*FNetlist, 0);
}

// ---------------------------------------------------------------- flattening

std::unique_ptr<Tnet> TSchematicDoc::GetExpanded()
{
    if (Cref) {
        Cref = false;
        throw ETrellinError(("Schematic \"" + FCaption + "\" has circular reference.").toStdString());
    }
    if (SPsolver && SPsolver->Subnet)
        SPsolver->dropConnections();
    // Numbered as InitNetList numbers them, each element's pins just before
    // its copy; whatever stops the flattening, the page is left numbered.
    TNetNumbering nets(FDiagram, FNetNames);
    int numbered = 0;
    const auto numberRest = [&] { nets.NumberFrom(*FNetlist, numbered); };
    Cref = true;
    try {
        auto net = std::make_unique<Tnet>(FCaption);
        // The copies in the copy's arena (a block page's are made by its own GetExpanded).
        const TelementScope placed(net->ElementArena());
        net->ElementArena().Reserve(FNetlist->Count());
        for (const pvariable &v : FNetlist->Parameters)
            net->SetParam(QString::fromStdString(v->name), v->value);
        // The text as tuning and sweeps have left it, not as first typed.
        if (FNetlist->Eqtext) {
            const QStringList now = FNetlist->Equations ? FNetlist->Equations->Strings() : *FNetlist->Eqtext;
            net->SetEquations(&now);
        }
        net->Temperature = FNetlist->Temperature;
        const TFetchAhead ahead(*FNetlist);
        for (int i = 0; i < FNetlist->Count(); ++i) {
            ahead.Before(i);
            Tcircuit *E = FNetlist->Circuits(i);
            nets.NumberPins(*E);
            numbered = i + 1;
            TSchematicDoc *S = E->Ctype() == CIR_SUBCKT ? FindSchematicDoc(BlockSource(*E)) : nullptr;
            if (!S) {
                if (std::unique_ptr<Tcircuit> copy = DuplicateCircuit(*E))
                    net->insertCircuit(std::move(copy));
                else if (!E->Disabled()) // left out, its pins would float unseen
                    throw ETrellinError(("Schematic \"" + FCaption + "\": the simulator has no model for " +
                                         E->Name() + " (" + ComponentKeyword(E->Ctype()) + ")")
                                            .toStdString());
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
                // An element of a block inside the block keeps the variables of its own page.
                if (!c->subcircuit)
                    c->subcircuit = sub.get();
                c->SetName(prefix + c->Name());
                net->insertCircuit(std::move(c));
            }
            net->SubNets.push_back(std::move(sub));
        }
        numberRest();
        Cref = false;
        return net;
    } catch (...) {
        Cref = false;
        numberRest();
        throw;
    }
}

Tnet *TSchematicDoc::GetExpandedEx()
{
    if (!Expanded)
        Expanded = GetExpanded();
    return Expanded.get();
}

void TSchematicDoc::ResolveSubCircuits()
{
    for (int i = 0; i < FNetlist->Count(); ++i) {
        Tcircuit *c = FNetlist->Circuits(i);
        if (c->Ctype() != CIR_SUBCKT)
            continue;
        if (TSchematicDoc *page = FindSchematicDoc(BlockSource(*c)); page && page != this &&
            std::find(page->SchemReferences.begin(), page->SchemReferences.end(), this) == page->SchemReferences.end())
            page->SchemReferences.push_back(this);
        auto *mdif = dynamic_cast<TmdifFile *>(ShellServices().FindDataSet(BlockSource(*c)));
        if (mdif && c->Properties->count() >= 2)
            BindValueList(*c->Properties->getitems(1), *mdif);
    }
}

void TSchematicDoc::BindValueList(Tproperty &p, const TmdifFile &mdif)
{
    // The page keeps its own copy of the choices: the data set may go first.
    QStringList &list = FValueLists[mdif.Name.toUpper()];
    list = mdif.Varitems;
    p.Proptype = PT_list;
    p.VarList = &list;
    p.Valueint = int(list.indexOf(p.ValueString));
}

bool TSchematicDoc::UsesSubcircuit(const QString &name) const
{
    // Through blocks of blocks too: a change deep down moves the curves of
    // the page on top. A page met again (pages that use each other) is not
    // searched twice.
    std::vector<const TSchematicDoc *> seen{this}, pages{this};
    while (!pages.empty()) {
        const Tnet &net = *pages.back()->FNetlist;
        pages.pop_back();
        for (int i = 0; i < net.Count(); ++i) {
            const Tproperty *p = net.Circuits(i)->Properties->find(QStringLiteral("NET"));
            if (!p)
                continue;
            if (p->ValueString.compare(name, Qt::CaseInsensitive) == 0)
                return true;
            const TSchematicDoc *inner = FindSchematicDoc(p->ValueString);
            if (inner && std::find(seen.begin(), seen.end(), inner) == seen.end()) {
                seen.push_back(inner);
                pages.push_back(inner);
            }
        }
    }
    return false;
}

int TSchematicDoc::PortCount() const
{
    return FNetlist->PortCount();
}

Tproperty *TSchematicDoc::FindProperty(const QString &Text) const
{
    const qsizetype dot = Text.indexOf(u'.');
    if (dot < 0)
        return nullptr;
    const Tsymbol *sym = FDiagram.FindItem(Text.left(dot));
    if (!sym || !sym->Circuit)
        return nullptr;
    return sym->Circuit->Properties->find(Text.mid(dot + 1));
}
