#pragma once
// The pointer gestures both chart kinds share, one pointer tool each: what
// the pointer does over the plot between gestures (the point under it, a
// click on a point, the right button's menus), the drags that pan and zoom
// the view (Shift, or in an axis zone), the zoom box, a point marker's box,
// a vertical marker and a text dragged, and a text placed. The control picks
// one from the press (ChartTools.cpp); they act on the chart through
// TChartControl and its model, and ask the kind only for its geometry. A
// kind adds its own tools for what it alone does (editing a point).

#include "charts/ChartControl.h"

// What every chart tool holds: the chart it drives.
class TChartControl::TChartTool : public TPointerTool {
public:
    explicit TChartTool(TChartControl &chart) : C(chart) {}
    // An item gesture ends: its step is kept when it moved anything.
    void Release(const TPointerEvent &) override;

protected:
    TChartModel &Model() const { return C.ChartModel(); }
    TChartControl &C;
};

// Pan and zoom by a drag from the view held at the press: the left button
// pans, the right zooms; with Shift the whole view, in an axis zone that
// axis alone (beside the plot: the left or the right value axis, below it: X).
class TChartControl::TViewDragTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
};

// Between gestures: the point under the pointer, and the presses without
// Alt: a left press takes up a marker's box or clicks on the point found,
// a right press opens the menu of what is under it or starts a zoom box
// over the plot. A drag with Shift or in an axis zone goes to the view drag.
class TChartControl::TPlotTool : public TChartTool {
public:
    explicit TPlotTool(TChartControl &chart) : TChartTool(chart), FViewDrag(chart) {}
    void Press(const TPointerEvent &e) override;
    void Move(const TPointerEvent &e) override;
    void Release(const TPointerEvent &) override {}

private:
    TViewDragTool FViewDrag;
};

// The zoom box from the press to the pointer; its release zooms to it (a
// right box released in place shows the chart menu). Escape drops it.
class TChartControl::TZoomBoxTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
    void Release(const TPointerEvent &e) override;
    bool Key(int key, Qt::KeyboardModifiers) override;
};

// A point marker's readout box taken up by the press (Mkmv) follows the pointer.
class TChartControl::TMarkerDragTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
};

// A vertical marker taken up by the press moves to the pointer's X.
class TChartControl::TVmarkerDragTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
    int Marker = 0;
};

// A text taken up by the press (MoveItem) follows the pointer.
class TChartControl::TTextDragTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
};

// A new text (the model's PlacingText) follows the pointer and joins the
// chart where it is released, as one undo step. Escape drops it.
class TChartControl::TPlaceTextTool : public TChartTool {
public:
    using TChartTool::TChartTool;
    void Move(const TPointerEvent &e) override;
    void Release(const TPointerEvent &e) override;
    bool Key(int key, Qt::KeyboardModifiers) override;
};
