/*
 * Draws an XY chart as part of a schematic sheet: Paint hands the painter a callback, and the
 * chart draws itself through it at the width and height the painter passes in.
 */
#include "schematic/SchemChart.h"

#include "charts/XYchart.h"
#include "schematic/DiagramPainter.h"

TSchemchart::TSchemchart(TDiagramModel *Aowner) : TCommonItem(Aowner), chart(std::make_unique<TXYchart>()) {}

TSchemchart::~TSchemchart() = default;

std::unique_ptr<TCommonItem> TSchemchart::Clone() const
{
    auto c = std::make_unique<TSchemchart>(Fdiagram);
    c->Assign(*this);
    return c;
}

void TSchemchart::Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode)
{
    TXYchart *c = chart.get();
    P.PaintChart(*this, Atpos, Mode, [c](QPainter &p, int width, int height) {
        if (c)
            c->GetCanvas(p, width, height, 0, 0, 0, 0, false);
    });
}
