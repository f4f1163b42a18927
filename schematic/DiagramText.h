#pragma once
// The keyword text of a sheet's objects: elements, text blocks, drawing
// items, free junctions and wires. The diagram's own text
// (TDiagramModel::WriteEx and ReadSchem) and the schematic page's block
// (SchemText.cpp) write and read their objects through these, so that both
// read back what they write. The readers are called after the object's
// opening line was read; the end of the text inside a block is an error.

#include <QString>
#include <QStringList>

class TDiagramModel;
class TDrawItem;
class TFileParser;
class TtextBlock;
namespace schem {
class Tsymbol;
}

namespace diagramtext {

// "Element=" block: keyword, "Symbol=", "ID=", "Pos=", "Size=", "PRpos=",
// "Rotate=" (not 0), "Flipped=1", "Disabled=-1", "Isprobe=-1", the property
// lines given, "End". Lines inside the block are indented two blanks more than I.
void WriteElement(QStringList &F, const QString &I, const schem::Tsymbol &s, const QStringList &props);
void WriteTextBlock(QStringList &F, const QString &I, const TtextBlock &t);
// A drawing item under its opening keyword ("DrawItem" or "Object").
void WriteDrawItem(QStringList &F, const QString &I, const TDrawItem &d, const QString &keyword);
// A "Node=" line per free junction, then a "Connection" block per wire
// naming its ends by designator and pin, or by junction index.
void WriteWires(QStringList &F, const QString &I, const TDiagramModel &D);

// The element named on the opening line ("RES", or the old form
// "RES LIBITEM <definition>", else a "Symbol=" line follows), read up to its
// "End". Its property lines are kept in the symbol's Properties for the host
// to make its element from. A definition the diagram does not hold places a
// symbol without drawing or pins, or nothing when skipUndefined.
void ReadElement(TFileParser &F, TDiagramModel &D, bool skipUndefined);
void ReadTextBlock(TFileParser &F, TDiagramModel &D);
// A shape that has a box, no vertices and a size of nothing is dropped when dropEmpty.
void ReadDrawItem(TFileParser &F, TDiagramModel &D, bool dropEmpty);
void ReadNode(TFileParser &F, TDiagramModel &D);
// A wire end naming a symbol or junction the diagram lacks is an error.
void ReadConnection(TFileParser &F, TDiagramModel &D);

// The two comment lines a sheet's file begins with: the program and what
// the file holds, then the date and time in the user's locale.
QStringList FileHeading(const QString &what);
// The lines, each ended by CR LF, replacing the file whole.
void SaveLines(const QString &fileName, const QStringList &lines);

// A value written by QuoteString, without its quotes.
QString Unquote(QString s);

} // namespace diagramtext
