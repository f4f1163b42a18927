#pragma once
// A chart on a schematic sheet: an item whose box holds an XY chart control.
// The chart is drawn into the sheet's picture like every other item, so it
// shows on the screen, on images and on printed pages alike.

#include "schematic/DiagramItems.h"

class TXYchart;

class TSchemchart : public TCommonItem {
public:
    // The item owns its chart; a new one is made.
    explicit TSchemchart(TDiagramModel *Aowner = nullptr);
    ~TSchemchart() override;

    std::unique_ptr<TXYchart> chart;

    // A new item with a chart of its own and this item's box.
    std::unique_ptr<TCommonItem> Clone() const override;
    void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) override;
};
