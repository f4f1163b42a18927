/*
 * Copies a chart's vertical and point markers into plain records and puts such records back on a
 * chart whose curves may have been rebuilt meanwhile. MarksOf leaves the chart unchanged.
 * PlaceMarks replaces the vertical markers but adds to the point markers already there, so a
 * caller wanting only the kept ones clears that list first.
 */
#include "chartpages/GateMarks.h"

#include "charts/ChartControl.h"
#include "charts/ChartCurve.h"
#include "charts/ChartModel.h"

TChartMarks MarksOf(const TChartControl &chart)
{
    const TChartModel &model = chart.ChartModel();
    TChartMarks marks;
    for (int i = 0; i < model.MarkerVcount(); ++i)
        marks.Vertical.push_back(model.GetVmarker(i));
    for (int i = 0; i < model.MarkerCount(); ++i) {
        const TChartMarker &m = *model.MarkerItem(i);
        const int curve = model.IndexOfCurve(m.Curve);
        // A marker whose curve is not in the model has no place to be kept by.
        if (curve < 0)
            continue;
        marks.Points.push_back({curve, m.Findex, m.Freq, m.xpos, m.ypos, m.IsDelta, m.ShowCurve});
    }
    return marks;
}

void PlaceMarks(TChartControl &chart, const TChartMarks &marks)
{
    TChartModel &model = chart.ChartModel();
    if (!marks.Vertical.empty()) {
        while (model.MarkerVcount() > 0)
            model.DeleteVMarker(model.MarkerVcount() - 1);
        for (const TVmarker &v : marks.Vertical)
            model.AddVmarker(v);
    }
    for (const TPointMark &p : marks.Points) {
        if (p.Curve < 0 || p.Curve >= model.CurveCount() || p.Index >= model.CurveAt(p.Curve)->SampleCount())
            continue;
        // The count tells whether a marker was really added; if so, it is the last item.
        const int before = model.MarkerCount();
        if (p.Index >= 0)
            chart.AddPointMarker(p.Curve, p.Index, p.Delta);
        else
            chart.AddMarkerAt(p.Curve, p.Freq);
        if (model.MarkerCount() == before)
            continue; // its point is gone
        TChartMarker &m = *model.MarkerItem(model.MarkerCount() - 1);
        m.xpos = p.X;
        m.ypos = p.Y;
        m.ShowCurve = p.ShowCurve;
    }
}
