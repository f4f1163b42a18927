// A schematic's parameters and equations: the "Parameters" and
// "Equations" text blocks feed the netlist, element properties bind to its
// variables, and parameter sweeps and the tuning window change them.
#include "schematic/SchematicDoc.h"

#include "numeric/Errors.h"
#include "schematic/DiagramModel.h"
#include "simulator/NetList.h"

using schem::Tsymbol;

namespace {

TtextBlock *FindTextBlock(const TDiagramModel &D, const QString &name)
{
    return dynamic_cast<TtextBlock *>(D.FindItemX(name));
}

// Every property of the element list, bound again to the variable its text names.
void Rebind(TpropertyList &list, TEquations *eq)
{
    for (int k = 0; k < list.count(); ++k) {
        Tproperty *p = list.getitems(k);
        if (p->IsValue || (p->Proptype != PT_Float && p->Proptype != PT_Int))
            continue;
        p->Pvar = eq ? eq->GetVar(p->ValueString.trimmed()) : nullptr;
    }
}

} // namespace

Tvariable *TSchematicDoc::Findvariable(const QString &name) const
{
    if (!FNetlist->Equations)
        return nullptr;
    return FNetlist->Equations->GetVar(name).get();
}

double TSchematicDoc::Getvariable(const QString &name)
{
    const Tnet *net = Expanded ? Expanded.get() : FNetlist.get();
    double v = 0;
    if (!net->Equations || !net->Equations->FindValue(name, v))
        throw ETrellinError(("Schematic \"" + FCaption + "\" has no variable \"" + name + "\"").toStdString());
    return v;
}

void TSchematicDoc::Setvariable(const QString &name, double value)
{
    FNetlist->Equations->Setvalue(name, value);
    if (Expanded && Expanded->Equations)
        Expanded->Equations->Setvalue(name, value);
    Clearresults();
    // The pages that use this one as a block hold a copy of its equations
    // in their flattened netlists: they flatten again at their next solve.
    ForEachUser(&TSchematicDoc::DiscardSolution);
    FDiagram.PropChanged = true;
}

void TSchematicDoc::ResolveVariables()
{
    for (int i = 0; i < FNetlist->Count(); ++i)
        Rebind(*FNetlist->Circuits(i)->Properties, FNetlist->Equations);
}

void TSchematicDoc::SetEquationText(const QStringList &lines)
{
    FNetlist->SetEquations(&lines);
}

void TSchematicDoc::Setparameters(const QStringList &lines)
{
    FNetlist->SetParameters(lines);
    if (TtextBlock *block = FindTextBlock(FDiagram, QStringLiteral("Parameters"))) {
        block->Text = lines;
        FDiagram.Repaint();
        return;
    }
    auto block = std::make_unique<TtextBlock>(&FDiagram);
    block->Name = QStringLiteral("Parameters");
    block->Text = lines;
    FDiagram.PlaceTextBlock(std::move(block), FDiagram.ViewLeft() + FDiagram.ViewWidth() / 10,
                             FDiagram.ViewTop() + FDiagram.ViewHeight() / 10);
}

void TSchematicDoc::UpdateValues()
{
    if (TtextBlock *block = FindTextBlock(FDiagram, QStringLiteral("Equations")); block && FNetlist->Equations)
        block->Text = FNetlist->Equations->Strings();
    FDiagram.Repaint();
}

void TSchematicDoc::SetPropVar(const QString &Desig, const QString &PropName, double value)
{
    Tsymbol *sym = FDiagram.FindItem(Desig);
    if (!sym || !sym->Circuit)
        return;
    if (sym->Name.compare(QLatin1String("SUBCKT"), Qt::CaseInsensitive) == 0 && Expanded)
        for (const auto &sub : Expanded->SubNets)
            if (sub->Name().compare(Desig, Qt::CaseInsensitive) == 0) {
                sub->SetParam(PropName, value);
                if (sub->Equations)
                    sub->Equations->Parser().EvaluateAll();
            }
    sym->Circuit->SetScaledProperty(PropName, value);
    Clearresults();
}

bool TSchematicDoc::OnHighlight(TCommonItem *Item, int PropNum) const
{
    if (auto *text = dynamic_cast<TtextBlock *>(Item))
        return text->Name.compare(QLatin1String("Equations"), Qt::CaseInsensitive) == 0;
    auto *sym = dynamic_cast<Tsymbol *>(Item);
    if (!sym || !sym->Circuit || sym->Circuit->Disabled())
        return false;
    const TpropertyList &list = *sym->Circuit->Properties;
    // Line 0, the symbol itself or its label, stands for the element: it is
    // tunable when the tune window would show a slider for it.
    if (PropNum <= 0) {
        for (int k = 0; k < list.count(); ++k)
            if (list.getitems(k)->Tunable())
                return true;
        return false;
    }
    int visible = 0;
    for (int k = 0; k < list.count(); ++k)
        if (list.getitems(k)->Visible && ++visible == PropNum)
            return list.getitems(k)->IsValue;
    return false;
}
