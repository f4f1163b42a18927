// A schematic page's parameters and equations: the "Parameters" and
// "Equations" text blocks feed the netlist, element properties bind to its
// variables, and parameter sweeps and the tuning window change them.
#include "schematic/SchemFrame.h"

#include "numeric/Errors.h"
#include "schematic/TuneForm.h"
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

Tvariable *TSchemFrame::Findvariable(const QString &name) const
{
    if (!FNetlist->Equations)
        return nullptr;
    return FNetlist->Equations->GetVar(name).get();
}

double TSchemFrame::Getvariable(const QString &name)
{
    const Tnet *net = Expanded ? Expanded.get() : FNetlist.get();
    double v = 0;
    if (!net->Equations || !net->Equations->FindValue(name, v))
        throw ETrellinError(("Schematic \"" + FCaption + "\" has no variable \"" + name + "\"").toStdString());
    return v;
}

void TSchemFrame::Setvariable(const QString &name, double value)
{
    FNetlist->Equations->Setvalue(name, value);
    if (Expanded && Expanded->Equations)
        Expanded->Equations->Setvalue(name, value);
    Clearresults();
    Diagram1->PropChanged = true;
}

void TSchemFrame::ResolveVariables()
{
    for (int i = 0; i < FNetlist->Count(); ++i)
        Rebind(*FNetlist->Circuits(i)->Properties, FNetlist->Equations);
}

void TSchemFrame::SetEquationText(const QStringList &lines)
{
    FNetlist->SetEquations(&lines);
}

void TSchemFrame::Setparameters(const QStringList &lines)
{
    FNetlist->SetParameters(lines);
    if (TtextBlock *block = FindTextBlock(*Diagram1, QStringLiteral("Parameters"))) {
        block->Text = lines;
        Diagram1->Repaint();
        return;
    }
    auto block = std::make_unique<TtextBlock>(Diagram1);
    block->Name = QStringLiteral("Parameters");
    block->Text = lines;
    Diagram1->PlaceTextBlock(std::move(block), Diagram1->ViewLeft() + Diagram1->ViewWidth() / 10,
                             Diagram1->ViewTop() + Diagram1->ViewHeight() / 10);
}

void TSchemFrame::UpdateValues()
{
    if (TtextBlock *block = FindTextBlock(*Diagram1, QStringLiteral("Equations")); block && FNetlist->Equations)
        block->Text = FNetlist->Equations->Strings();
    Diagram1->Repaint();
}

void TSchemFrame::SetPropVar(const QString &Desig, const QString &PropName, double value)
{
    Tsymbol *sym = Diagram1->FindItem(Desig);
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

bool TSchemFrame::OnHighlight(TCommonItem *Item, int PropNum) const
{
    if (auto *text = dynamic_cast<TtextBlock *>(Item))
        return text->Name.compare(QLatin1String("Equations"), Qt::CaseInsensitive) == 0;
    auto *sym = dynamic_cast<Tsymbol *>(Item);
    if (!sym || !sym->Circuit || sym->Circuit->Disabled())
        return false;
    int visible = 0;
    const TpropertyList &list = *sym->Circuit->Properties;
    for (int k = 0; k < list.count(); ++k)
        if (list.getitems(k)->Visible && ++visible == PropNum)
            return list.getitems(k)->IsValue;
    return false;
}

void TSchemFrame::OnTune(TCommonItem *Item)
{
    TuneForm().Execute(*this, Item);
}
