#pragma once
// The layout of a schematic: each element whose definition names a
// footprint (a transmission-line keyword, a sub-circuit port or block, or a
// layout cell) gets that footprint, linked both ways with its symbol, placed
// where its symbol stands with the sheet enlarged until no footprint
// outgrows its symbol's room, and turned as the symbol's pins point. The
// pins with footprints that wires join into one net, through junctions or
// not, are joined by layout connections, as many as the net needs and no
// more, and no connection joins pins that no net joins; then new
// footprints are snapped onto their neighbours.

#include <QStringList>

class TDiagramModel;
class TLayout;
class TcellLibrary;
namespace schem {
class Tsymbol;
}

struct TSchematicLayout {
    int Footprints = 0;
    int Connections = 0;
    // Designators of the elements whose footprint the layout cannot make.
    QStringList Missing;
};

// Links the symbols not yet linked and brings the connections in line with
// the nets, so that it runs again after every edit of the sheet and once a
// cell library supplies what was missing: a footprint name the layout
// has no cell of is looked up in cells (when given) and placed as the
// layout's own copy. The diagram must not be linked to another layout.
TSchematicLayout LinkSchematicLayout(TDiagramModel &diagram, TLayout &layout, TcellLibrary *cells = nullptr);
// Brings the connections in line with the nets alone, as after an edit of
// the layout: a track drawn between two pads of one net that no connection
// joins realises the link there in place of one its net no longer needs,
// as it would after the sheet's next edit. Nothing is made or placed.
int FollowSchematicNets(TDiagramModel &diagram, TLayout &layout);
// The footprint name of the symbol's element; empty for none ("NONE").
QString FootprintName(const schem::Tsymbol &s);
// Whether a layout is linked to the diagram's symbols.
bool HasLayout(const TDiagramModel &diagram);
// Forgets the links between the diagram and the layout (before either goes);
// each symbol keeps where its footprint stood.
void UnlinkSchematicLayout(TDiagramModel &diagram);
