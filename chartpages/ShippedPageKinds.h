#pragma once
// What the two shipped page kinds share, and the kinds themselves for the
// table (ChartPageKinds.cpp); nothing outside this folder's kinds uses it.

#include "chartpages/ChartPageKind.h"
#include "chartpages/PlotData.h"
#include "ui/DraggedItem.h"

const TChartPageKind &XYPageKind();
const TChartPageKind &SmithPageKind();

// A Touchstone or MDIF data set on a chart, as the chart's kind plots it.
template <typename Chart>
void PlotDataSetOn(Chart &chart, const TDraggedItem &item)
{
    if (item.Kind == TDraggedItem::Touchstone)
        PlotTouchstoneFile(*item.TouchstoneData, chart);
    else
        PlotMdifFile(*item.MdifData, chart);
}

// Open Merged of a file the page's kind does not take.
[[noreturn]] void IncompatibleMerge();
