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

void TSchematicDoc::InitNetList()
{
    if (SPsolver && SPsolver->Subnet)
        SPsolver->dropConnections();
    FDiagram.InitNodeNumbers();
    int next = 1;
    QStringList rails;
    for (const auto &item : FDiagram.Items()) {
        auto *sym = dynamic_cast<Tsymbol *>(item.get());
        if (!sym || !sym->FLibItem || sym->Nodes.empty() || !sym->Nodes.front())
            continue;
        const QString def = sym->FLibItem->Name();
        TSchNode *pin = sym->Nodes.front().get();
        if (def.compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0) {
            FDiagram.AssignNodeNumber(pin, 0, QStringLiteral("GND"));
        } else if (def.compare(QLatin1String("RAIL"), Qt::CaseInsensitive) == 0) {
            const QString rail = sym->RefDesig().toUpper();
            int k = int(rails.indexOf(rail));
            if (k < 0) {
                rails.append(rail);
                FDiagram.AssignNodeNumber(pin, next++, rail);
            } else {
                FDiagram.AssignNodeNumber(pin, k + 1, rail);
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
            const int m = FDiagram.AssignNodeNumber(pin, next, QString());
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
        FDiagram.NodetoNet(probe->Symbol->Nodes.front().get(), name, number);
        probe->setNode(1, name, number);
    }
}

// ---------------------------------------------------------------- flattening

std::unique_ptr<Tnet> TSchematicDoc::GetExpanded()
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
        // The text as tuning and sweeps have left it, not as first typed.
        if (FNetlist->Eqtext) {
            const QStringList now = FNetlist->Equations ? FNetlist->Equations->Strings() : *FNetlist->Eqtext;
            net->SetEquations(&now);
        }
        net->Temperature = FNetlist->Temperature;
        for (int i = 0; i < FNetlist->Count(); ++i) {
            Tcircuit *E = FNetlist->Circuits(i);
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
    for (int i = 0; i < FNetlist->Count(); ++i)
        if (const Tproperty *p = FNetlist->Circuits(i)->Properties->find(QStringLiteral("NET")))
            if (p->ValueString.compare(name, Qt::CaseInsensitive) == 0)
                return true;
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
