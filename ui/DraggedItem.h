#pragma once
// What a node of the project tree carries while it is dragged onto a page:
// a chart page takes measurements and network data sets, a schematic takes
// data sets, network analysers and other schematics. The shell fills it
// from the node; each page kind takes the kinds it knows and refuses the rest.

#include <QString>

class TPageFrame;
class TmdifFile;
class TtouchstoneFile;

struct TDraggedItem {
    enum TKind { None, Measurement, Touchstone, Mdif, Analyser, Schematic } Kind = None;
    QString Name;  // the node's text: the measurement's, data set's, instrument's or schematic's name
    QString Units; // the units of a measurement's X sweep
    int Ports = 0; // a data set's, analyser's or schematic's port count
    const TtouchstoneFile *TouchstoneData = nullptr;
    const TmdifFile *MdifData = nullptr;
    TPageFrame *Page = nullptr; // the schematic's page, for Schematic
};
