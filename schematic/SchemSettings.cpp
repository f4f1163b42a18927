// A schematic page's settings taken, compared and applied as one undo step.
#include "schematic/SchemSettings.h"

#include "data/CNumber.h"
#include "schematic/SchemFrame.h"
#include "simulator/NetList.h"

namespace {

// Only name, colour, size and style count; a font that differs in nothing else is taken as
// unchanged.
bool SameFont(const TFont &a, const TFont &b)
{
    return a.Name == b.Name && a.Color == b.Color && a.Size == b.Size && a.Style == b.Style;
}

// Decides whether Apply has anything to do, so a setting left out here would be lost when it alone
// changed. A new field belongs here as well as in Put and Of. Numbers are compared exactly, and
// parameters line by line, so the same lines in another order count as a change.
bool Same(const TSchemSettings &a, const TSchemSettings &b)
{
    return a.PropPrec == b.PropPrec && a.ShowGrid == b.ShowGrid && a.GridSnap == b.GridSnap &&
           a.Background == b.Background && a.Grid == b.Grid && a.General == b.General && a.Wire == b.Wire &&
           a.GridSize == b.GridSize && a.ShowNames == b.ShowNames && a.ShowProps == b.ShowProps &&
           SameFont(a.TextFont, b.TextFont) && SameFont(a.RefDesFont, b.RefDesFont) &&
           SameFont(a.ParamFont, b.ParamFont) && a.Parameters == b.Parameters &&
           a.Temperature == b.Temperature && a.Symbol == b.Symbol;
}

// The netlist's parameters as "name=value" lines.
QStringList ParameterLines(const Tnet &net)
{
    // The lines are built from the netlist's values and not from the block's text, in the order of
    // the netlist's list.
    QStringList lines;
    for (const pvariable &v : net.Parameters)
        lines << QString::fromStdString(v->name) + "=" + FloatToStrC(v->value);
    return lines;
}

// Gives the page the settings without recording; a "Parameters" block is
// placed for new parameters only when place is set (a replay brings its own back).
void Put(TSchemFrame &page, const TSchemSettings &s, bool place)
{
    TDiagramModel &D = page.Diagram();
    D.propPrec = s.PropPrec;
    D.SetShowGrid(s.ShowGrid);
    D.GridSnap = s.GridSnap;
    D.SetBackGroundColor(s.Background);
    D.GridColor = s.Grid;
    D.GenDrawColor = s.General;
    D.WireColor = s.Wire;
    D.SetGridSize(s.GridSize);
    D.SetShowNames(s.ShowNames);
    D.ShowProps = s.ShowProps;
    D.TextFont = s.TextFont;
    D.RDfont = s.RefDesFont;
    D.PRfont = s.ParamFont;
    page.SchemSymbol = s.Symbol;
    Tnet &net = *page.Doc().Netlist();
    net.Temperature = s.Temperature;
    // Unchanged parameters leave the netlist and the block's text alone and skip the binding
    // below; everything above, the temperature included, has been set by now.
    if (ParameterLines(net) == s.Parameters)
        return;
    auto *block = dynamic_cast<TtextBlock *>(D.FindItemX(QStringLiteral("Parameters")));
    // An existing block takes the new text along with the netlist. Without a block, a replay or an
    // empty list changes the netlist alone; only new lines on a first Apply go on to
    // Setparameters, which places one.
    if (block || !place || s.Parameters.isEmpty()) {
        net.SetParameters(s.Parameters);
        if (block)
            block->Text = s.Parameters;
    } else {
        page.Doc().Setparameters(s.Parameters);
    }
    // Element properties hold pointers to variables found by name, so they are looked up again
    // once the parameters have changed.
    page.Doc().ResolveVariables();
}

// Holds the full settings of both sides, so either direction is a plain Put. The page is held by
// reference and must outlive the record.
class TSettingsUndo final : public TUndo {
public:
    TSettingsUndo(TSchemFrame &page, const TSchemSettings &before, const TSchemSettings &after)
        : FPage(page), FBefore(before), FAfter(after)
    {
    }
    void Undo() override { Put(FPage, FBefore, false); }
    void Redo() override { Put(FPage, FAfter, false); }

private:
    TSchemFrame &FPage;
    TSchemSettings FBefore;
    TSchemSettings FAfter;
};

} // namespace

TSchemSettings TSchemSettings::Of(const TSchemFrame &page)
{
    const TDiagramModel &D = page.Diagram();
    TSchemSettings s;
    s.PropPrec = D.propPrec;
    s.ShowGrid = D.ShowGrid();
    s.GridSnap = D.GridSnap;
    s.Background = D.BackGroundColor();
    s.Grid = D.GridColor;
    s.General = D.GenDrawColor;
    s.Wire = D.WireColor;
    s.GridSize = D.GridSize();
    s.ShowNames = D.ShowNames();
    s.ShowProps = D.ShowProps;
    s.TextFont = D.TextFont;
    s.RefDesFont = D.RDfont;
    s.ParamFont = D.PRfont;
    s.Parameters = ParameterLines(*page.Doc().Netlist());
    s.Temperature = page.Doc().Netlist()->Temperature;
    s.Symbol = page.SchemSymbol;
    return s;
}

void TSchemSettings::Apply(TSchemFrame &page, const TSchemSettings &settings)
{
    // Taken before anything is changed: it is both the side to compare with and the state that
    // undo returns to.
    const TSchemSettings before = Of(page);
    if (Same(before, settings))
        return;
    TDiagramModel &D = page.Diagram();
    // The bracket joins the settings record and a block placed by Put into one step.
    D.BeginCompoundEdit();
    D.UndoBuffer().Record<TSettingsUndo>(page, before, settings);
    Put(page, settings, true);
    D.EndCompoundEdit();
    page.Diagram1DataChanged();
    D.Repaint();
}
