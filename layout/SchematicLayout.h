#pragma once
// The layout of a schematic: each element whose definition names a
// footprint (a transmission-line keyword, a sub-circuit port or block, or a
// layout cell) gets that footprint, linked both ways with its symbol, placed
// where its symbol stands with the sheet enlarged until no footprint
// outgrows its symbol's room, and turned as the symbol's pins point. The
// pins with footprints that wires join into one net, through junctions or
// not, become a chain of layout connections, each linked with the wire that
// reaches its later pin; then connected footprints are snapped together.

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

// Links the symbols and wires not yet linked, so that it may run again once
// a cell library supplies what was missing: a footprint name the layout
// has no cell of is looked up in cells (when given) and placed as the
// layout's own copy. The diagram must not be linked to another layout.
TSchematicLayout LinkSchematicLayout(TDiagramModel &diagram, TLayout &layout, TcellLibrary *cells = nullptr);
// The footprint name of the symbol's element; empty for none ("NONE").
QString FootprintName(const schem::Tsymbol &s);
// Whether a layout is linked to the diagram's symbols.
bool HasLayout(const TDiagramModel &diagram);
// Forgets the links between the diagram and the layout (before either goes);
// each symbol keeps where its footprint stood.
void UnlinkSchematicLayout(TDiagramModel &diagram);
