/*
 * Saves a curve to its chart's undo buffer; without a chart, nothing happens.
 */
#include "charts/ChartCurve.h"

#include "charts/ChartModel.h"
#include "charts/ChartUndo.h"

void TChartCurve::BeginUpdate()
{
    if (Fparent && Fparent->CanRecordUndo())
        Fparent->UndoBuffer()->Record<TMoveCurveUndo>(*Fparent, this);
}
