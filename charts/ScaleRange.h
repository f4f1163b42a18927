#pragma once
// The rule every way of setting a chart's scale keeps (the chart settings
// dialog, automation): both ends are numbers and the minimum lies below the
// maximum; a scale the wrong way round draws nothing.

#include <QString>

// Empty when min .. max is a scale; else the sentence that says why not,
// naming the scale ("Left", "Right", "X"): "Left Max (-50) must be above
// Left Min (-40)."
QString ScaleRangeError(const QString &scale, double min, double max);
