#pragma once
// What a chart page asks of the program around it: what a drag from the
// project tree carries, the main window's "Add Measurement" and the chart
// menu's "Capture" items, which run on the instruments. The shell installs
// its host for the main window's lifetime; until then (and in tests that
// install none) nothing is dragged, no measurement is added and the capture
// items stay disabled.

#include "platform/Seam.h"
#include "ui/DraggedItem.h"

#include <QString>

class QObject;
class TChartFrame;

// The chart menu's "Capture" items: "S11" .. "S22", "Snap", "Memory" and
// "Catalog" under "VNA", then "ScreenSnap".
enum class TChartCapture { S11, S12, S21, S22, Snap, Memory, Catalog, ScreenSnap };
// The item's menu text, as listed above.
QString ChartCaptureText(TChartCapture item);

class TChartPageHost {
public:
    virtual ~TChartPageHost() = default;
    // What a drag that started at source carries; None unless it comes
    // from the project tree.
    virtual TDraggedItem DraggedItem(const QObject *source) = 0;
    // Whether the page menu's "Add Measurement" can run, and running it.
    virtual bool CanAddMeasurement() = 0;
    virtual void AddMeasurement(TChartFrame &page) = 0;
    // Whether a capture item can run on the page now, and running it there.
    virtual bool CanCapture(const TChartFrame &page, TChartCapture item) = 0;
    virtual void Capture(TChartFrame &page, TChartCapture item) = 0;
};

template <>
TChartPageHost &TSeam<TChartPageHost>::Default();
inline TChartPageHost &ChartPageHost() { return TSeam<TChartPageHost>::Get(); }
// Installs the host (not owned); nullptr restores the default.
inline void SetChartPageHost(TChartPageHost *host) { TSeam<TChartPageHost>::Set(host); }
using TChartPageHostScope = TSeamScope<TChartPageHost>;
