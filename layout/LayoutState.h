#pragma once
// What the user made of a layout of a schematic, as keyword lines that the
// project keeps: the layout's own cells, where each symbol's footprint
// stands, the loose items (shapes, drill holes, texts, ports, footprints of
// cells placed by hand) as one cell, the tracks with the ports they join,
// and the view. Read back onto a layout freshly linked to the same
// schematic, it puts all of it back as it was left; footprints of symbols
// are found again by their designators.
//
// Lines, each after the block's indent:
//   "Cell=" ... "End"        a cell of the layout (Tcell::Write)
//   "Placed=" "R1",x,y,angle,xflip,yflip,locked
//                            the footprint of the symbol with that designator
//   "Items=" ... "End"       the loose items, as a cell's shapes and ports
//   "Track=" start,n,end,m,width,joint,"layer",x,y
//     "Point=" x,y           each point of its centre line, relative to x,y
//   "End"
//                            a track from port n of start to port m of end:
//                            "S:R1" the footprint of symbol R1, "L:3" the
//                            fourth loose footprint, "" none
//   "Link=" start,n,end,m    a connection no track realises, from port n
//                            of start to port m of end (ends as a track's)
//   "ActiveLayer=" "name"    the layer the drawing tools draw on
//   "View=" x,y,width        the centre of the view and its width
//   "Grid=" size,snap,shown  the grid step, whether points snap to it and
//                            whether its dots are drawn

#include "numeric/PolygonTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFileParser;
class TportedItem;
class TLayout;
class TLayerStack;
class Tcell;

class TLayoutState {
public:
    TLayoutState();
    ~TLayoutState();
    TLayoutState(TLayoutState &&) noexcept;
    TLayoutState &operator=(TLayoutState &&) noexcept;

    // The layout's lines, each prefixed by id.
    static void Write(const TLayout &layout, QStringList &F, const QString &id);
    // Takes the line the parser holds when its keyword is one of the
    // state's (reading the block it opens); false for any other. Cells
    // find their layers by name in stack. Raises the reader's errors.
    bool Read(TFileParser &F, TLayerStack *stack);

    // Before the schematic is linked: the layout's own cells, so that
    // footprints naming them take them.
    void PutCells(TLayout &layout);
    // After: the footprints of symbols moved back, the loose items and
    // tracks added, the connections no track realises paired as they were
    // (those the nets no longer want are left to the next linking), the
    // layer to draw on and the view set; nothing of it recorded for undo. Answers
    // what could not be put back ("R7" with no symbol, a track whose port
    // is gone), one line each.
    QStringList PutItems(TLayout &layout);

    bool Empty() const;

private:
    // The connections without a track become the links read, where both
    // their ports are found.
    void PutLinks(TLayout &layout, const std::function<TportedItem *(const QString &)> &end);

    struct TPlaced {
        QString Designator;
        Tvertex Pos;
        double Orientation = 0;
        bool Xflipped = false, Yflipped = false, Locked = false;
    };
    struct TTrackLine {
        QString Start, End;
        int StartNum = 0, EndNum = 0;
        double Width = 0;
        int Joint = 0;
        QString Layer;
        Tvertex Pos;
        Tpolygon Points;
    };
    std::vector<std::unique_ptr<Tcell>> FCells;
    std::vector<TPlaced> FPlaced;
    std::unique_ptr<Tcell> FLoose;
    std::vector<TTrackLine> FTracks;
    struct TLinkLine {
        QString Start, End;
        int StartNum = 0, EndNum = 0;
    };
    std::vector<TLinkLine> FLinks;
    QString FActiveLayer;
    bool FHasView = false;
    Tvertex FOrigin;
    double FViewWidth = 0;
    bool FHasGrid = false;
    double FGridSize = 0;
    bool FGridSnap = true, FShowGrid = false;
};
