#include "chartpages/ChartDrops.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/PlotData.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <QDropEvent>

namespace {

class TNoDrops : public TChartDropHost {
public:
    TChartDragItem DraggedItem(const QObject *) override { return {}; }
};

TChartDropHost *Host = nullptr;

template <typename Chart>
void Plot(const TChartDragItem &item, Chart &chart)
{
    if (item.Kind == TChartDragItem::Touchstone)
        PlotTouchstoneFile(*item.TouchstoneData, chart);
    else
        PlotMdifFile(*item.MdifData, chart);
}

void DragOver(QDropEvent *event)
{
    if (AcceptsDrop(ChartDropHost().DraggedItem(event->source())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Drop(TChartFrame &page, QDropEvent *event)
{
    if (DropOnChart(page, ChartDropHost().DraggedItem(event->source())))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace

TChartDropHost &ChartDropHost()
{
    static TNoDrops none;
    return Host ? *Host : none;
}

void SetChartDropHost(TChartDropHost *host) { Host = host; }

bool AcceptsDrop(const TChartDragItem &item)
{
    switch (item.Kind) {
    case TChartDragItem::Measurement:
        return !item.Name.isEmpty();
    case TChartDragItem::Touchstone:
        return item.TouchstoneData != nullptr;
    case TChartDragItem::Mdif:
        return item.MdifData != nullptr;
    case TChartDragItem::None:
        break;
    }
    return false;
}

bool DropOnChart(TChartFrame &page, const TChartDragItem &item)
{
    if (!AcceptsDrop(item))
        return false;
    if (item.Kind == TChartDragItem::Measurement) {
        if (page.Findcurve(item.Name) < 0)
            page.AddCurve(item.Name, item.Units);
        page.PaintChart();
    } else if (page.Smith()) {
        Plot(item, *page.Smith());
    } else {
        Plot(item, *page.XY());
    }
    page.RescaleX();
    return true;
}

void InstallChartDrops(TChartFrame &page)
{
    TChartControl &chart = page.Control();
    chart.OnDragOver = [](TChartControl *, QDragMoveEvent *e) { DragOver(e); };
    chart.OnDragDrop = [&page](TChartControl *, QDropEvent *e) { Drop(page, e); };
}
