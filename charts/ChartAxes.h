#pragma once
// The axes of a chart control of either kind: the X (frequency) axis along
// the bottom and the left and right value axes, each with its limits, title
// and units, drawn or not, and fitted to the curves on it. The XY chart and
// the Smith chart implement it; chart pages, the main window's chart
// commands and automation read and set axes through it alone.

#include "charts/ChartCurve.h"

#include <QString>

enum class TChartAxis { X, Left, Right };

class TChartAxes {
public:
    virtual ~TChartAxes() = default;

    // The stored X limits and the value axes' limits: an XY chart's as set,
    // a Smith chart's left axis as its view shows it after zoom and pan.
    virtual double AxisMin(TChartAxis axis) const = 0;
    virtual double AxisMax(TChartAxis axis) const = 0;
    // Sets a limit through the kind's own setter (which re-initialises the view).
    virtual void SetAxisMin(TChartAxis axis, double value) = 0;
    virtual void SetAxisMax(TChartAxis axis, double value) = 0;

    virtual QString AxisTitle(TChartAxis axis) const = 0;
    // A Smith chart's setters mark the chart changed; an XY chart's titles are
    // plain texts.
    virtual void SetAxisTitle(TChartAxis axis, const QString &title) = 0;
    // The units the chart's owner gives an axis. A Smith chart's value axes
    // take theirs from the chart type in view: they read empty and keep
    // their own when set.
    virtual QString AxisUnits(TChartAxis axis) const = 0;
    virtual void SetAxisUnits(TChartAxis axis, const QString &units) = 0;

    // Whether a value axis is drawn (the X axis always is).
    virtual bool AxisShown(TChartAxis axis) const = 0;
    virtual void SetAxisShown(TChartAxis axis, bool shown) = 0;

    // Fits the axis to the enabled curves on it (a Smith chart's fixed
    // circular grids stay as they are). margin: the share of the curves'
    // span left free either side of a linear value axis, which then ends
    // on round ticks, so that no curve runs along the frame.
    virtual void RescaleAxis(TChartAxis axis, double margin = 0) = 0;
    // Whether the user has fixed the axis' limits (the chart settings):
    // curves added later leave it as it is until it is fitted again.
    virtual bool AxisFixed(TChartAxis axis) const = 0;
    // The extent of the enabled curves along the axis as the chart draws
    // them (their X values or frequencies; on a value axis the values the
    // view shows); false when none has a value there. A Smith chart's
    // circular views have no value axes.
    virtual bool AxisDataRange(TChartAxis axis, double &mn, double &mx) const = 0;
    // Whether the axis runs in decades.
    virtual bool AxisLogScale(TChartAxis axis) const = 0;
};

// The value axis of a Y scale.
inline TChartAxis ValueAxis(TYscale scale) { return scale == RightScale ? TChartAxis::Right : TChartAxis::Left; }
