/*
 * Connects a chart control's drag events to the page. Hovering and dropping both ask the host what
 * is being dragged and both rest on AcceptsDrop, so the cursor promises just what a drop will
 * take.
 */
#include "chartpages/ChartDrops.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "charts/ChartControl.h"

#include <QDropEvent>

namespace {

void DragOver(QDropEvent *event)
{
    if (AcceptsDrop(ChartPageHost().DraggedItem(event->source())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Drop(TChartFrame &page, QDropEvent *event)
{
    if (DropOnChart(page, ChartPageHost().DraggedItem(event->source())))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace

bool AcceptsDrop(const TDraggedItem &item)
{
    // No default label, so a compiler can warn when a new kind is not listed.
    switch (item.Kind) {
    case TDraggedItem::Measurement:
        return !item.Name.isEmpty();
    case TDraggedItem::Touchstone:
        return item.TouchstoneData != nullptr;
    case TDraggedItem::Mdif:
        return item.MdifData != nullptr;
    case TDraggedItem::None:
    case TDraggedItem::Analyser:
    case TDraggedItem::Schematic:
        break;
    }
    return false;
}

bool DropOnChart(TChartFrame &page, const TDraggedItem &item)
{
    if (!AcceptsDrop(item))
        return false;
    if (item.Kind == TDraggedItem::Measurement) {
        // Findcurve ignores case, so "Gain" dropped on a page with "gain" adds nothing.
        if (page.Findcurve(item.Name) < 0)
            page.AddCurve(item.Name, item.Units);
        page.PaintChart();
    } else {
        page.Kind().PlotDataSet(page, item);
    }
    page.RescaleX();
    return true;
}

void InstallChartDrops(TChartFrame &page)
{
    TChartControl &chart = page.Control();
    chart.OnDragOver = [](TChartControl *, QDragMoveEvent *e) { DragOver(e); };
    // The handler keeps a reference to the page, which must therefore outlive the chart's use of
    // it.
    chart.OnDragDrop = [&page](TChartControl *, QDropEvent *e) { Drop(page, e); };
}
