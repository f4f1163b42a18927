#pragma once
// The object model of a schematic sheet. Everything on the sheet is an item
// derived from TCommonItem: placed symbols, nodes, text blocks, drawing items
// (DrawItem.h) and, later, chart items. Wires (Tconnection) are no items:
// each joins two nodes. The diagram (DiagramModel.h) owns the lists that hold
// them. Positions are world coordinates of the diagram (x to the right, y
// downward); the pixel boxes kept in the items are those of the last painting,
// which the hit tests use.

#include "data/FileParser.h"
#include "numeric/PolygonTypes.h"
#include "schematic/LayoutLink.h"
#include "simulator/SimulatorServices.h"

#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDiagramModel;
class TDiagramPainter;
class TLibItem;
// The program has two classes named Tsymbol: the equation language's symbol
// (analysis/SymbolTable.h, global namespace) and the placed schematic symbol,
// which lives in namespace schem to keep the two apart.
namespace schem {
class Tsymbol;
}
// The simulator's element of a symbol: held for the schematic page, never used here.
class Tcircuit;


class TCommonItem {
public:
    explicit TCommonItem(TDiagramModel *Aowner = nullptr) : Fdiagram(Aowner) {}
    virtual ~TCommonItem() = default;
    TCommonItem(const TCommonItem &) = delete;
    TCommonItem &operator=(const TCommonItem &) = delete;

    // Pixel box of the last painting: left, top, right, bottom.
    int Lpl = 0;
    int Lpt = 0;
    int Lpr = 0;
    int Lpb = 0;
    TDiagramModel *Fdiagram = nullptr; // not owned

    double Top() const { return GetTop(); }
    double Left() const { return GetLeft(); }
    double Width() const { return GetWidth(); }
    double Height() const { return GetHeight(); }
    // (Left, Top), read and written straight to the fields.
    Tvertex GetPos() const { return {FLeft, Ftop}; }
    void SetPos(const Tvertex &p)
    {
        FLeft = p.x;
        Ftop = p.y;
    }
    bool selected() const { return FSelected; }
    bool Disabled() const { return Fdisabled; }

    virtual double GetHeight() const { return FHeight; }
    virtual double GetLeft() const { return FLeft; }
    virtual double GetTop() const { return Ftop; }
    virtual double GetWidth() const { return FWidth; }
    virtual void SetHeight(double Value) { FHeight = Value; }
    virtual void SetLeft(double Value) { FLeft = Value; }
    virtual void SetTop(double Value) { Ftop = Value; }
    virtual void SetWidth(double Value) { FWidth = Value; }
    virtual void SetSelected(bool Value) { FSelected = Value; }
    // Copies Left, Top, Width, Height, selected, Disabled and Name.
    virtual void Assign(const TCommonItem &n);
    virtual void SetDisabled(bool Value) { Fdisabled = Value; }
    // A new item of the same kind and diagram, assigned from this one.
    virtual std::unique_ptr<TCommonItem> Clone() const;
    // Adds the item's shapes to the painter's picture; Mode draws the outline
    // that follows the pointer. The base item draws nothing.
    virtual void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode);
    // The pixel point lies in the box, ends included; a box of no width or
    // height counts one pixel either side.
    virtual bool OverItem(int X, int Y) const;

protected:
    bool Fdisabled = false;
    double Ftop = 0;
    double FLeft = 0;
    double FWidth = 0;
    double FHeight = 0;
    bool FSelected = false;

public:
    // A symbol's name given at placement, a text block's title, a pin's net
    // name. Last, next to the fields of the derived items: a numbering
    // writes a pin's net name and number together.
    QString Name;
};

// A connection point: a symbol's pin, a free junction of wires, or a
// numbered node item (Shownum), which becomes a pin when a drawing is grouped
// into a symbol definition.
class TSchNode : public TCommonItem {
public:
    using TCommonItem::TCommonItem;

    // Pin number in a definition, net number after numbering, label of a
    // node item. First, with the wire index's head after it, next to Name:
    // a numbering then reads and writes one cache line of a pin.
    int NodeNum = 0;
    bool Shownum = false;

private:
    friend class TWireEndIndex;
    // The head and tail of the wires ending here in a TWireEndIndex, valid
    // while stamp is that index's; never copied.
    struct TNetEnds {
        std::uint64_t stamp = 0;
        int first = -1;
        int last = -1;
    };
    TNetEnds FNetEnds;

public:
    // The symbol whose pin this is; nullptr for a free junction or node item.
    schem::Tsymbol *Iparent = nullptr;
    // The definition whose pin this is, inside a symbol definition.
    TLibItem *OwnerLib = nullptr;

    bool HasParent() const { return Iparent || OwnerLib; }
    // Copies Top, Left and NodeNum only.
    void Assign(const TCommonItem &n) override;
    std::unique_ptr<TCommonItem> Clone() const override { return Copy(); }
    void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) override;
    // The inclusive pixel box, not widened.
    bool OverItem(int X, int Y) const override;
    // A new node of the same diagram with Top, Left, Iparent, NodeNum and Shownum.
    std::unique_ptr<TSchNode> Copy() const;
    // The index of this pin in its symbol's pins; -1 without a symbol.
    int ParentPortNo() const;
};

// A block of text lines with a title. The schematic page gives the blocks
// titled "Parameters" and "Equations" their meaning.
class TtextBlock : public TCommonItem {
public:
    using TCommonItem::TCommonItem;

    QStringList Text;
    TFont Font;              // kept with the block; painting uses the diagram's text font
    TColor Color = 0xFF0000; // blue; kept and saved, not painted
    bool ShowOutline = true;

    void Assign(const TCommonItem &n) override;
    std::unique_ptr<TCommonItem> Clone() const override { return Copy(); }
    void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) override;
    // A new block of the same diagram with Text, Color, ShowOutline, Name, Left
    // and Top (not Width and Height).
    std::unique_ptr<TtextBlock> Copy() const;
};

// The property lines an element shows beside its symbol. TextType 0 gives the
// values, 1 the values with their names, 2 the lines a schematic file keeps.
using TonGetProp = std::function<QStringList(TDiagramModel *Sender, int TextType, int prec)>;

namespace schem {

// A placed symbol: an instance of a symbol definition, with its own pins.
// The simulator's element (and a block's netlist) refers to it as the
// symbol that stands for it.
class Tsymbol : public TCommonItem, public TelementSymbol {
public:
    // createEx: with a definition, takes its size and copies of its pins (a
    // slot the definition leaves empty stays empty); without one, a symbol
    // with no pins (the outline shown while placing). Takes no reference.
    explicit Tsymbol(TDiagramModel *Aowner = nullptr, TLibItem *A = nullptr);
    // Gives back the reference on the definition when the symbol holds one.
    ~Tsymbol() override;

    TonGetProp FongetProp;
    TLibItem *FLibItem = nullptr;
    std::vector<std::unique_ptr<TSchNode>> Nodes; // owned; index = pin index
    QStringList Properties;
    Tcircuit *Circuit = nullptr;       // not owned
    TLayoutLink *Footprint = nullptr;  // not owned
    // The footprint's place as the schematic text last gave it, for a
    // layout made while no layout holds the symbol.
    TFootprintPlace FootprintPlace;
    // Where the footprint stands now: from the layout holding the symbol,
    // else as last read.
    TFootprintPlace CurrentFootprintPlace() const;
    double Xorg = 0;
    double Yorg = 0;
    int Orientation = 0; // quarter turns, 0..3
    bool Flipped = false;
    // Property text: offset from (Xorg + Left, Yorg + Top) and size, world
    // units; an offset of (0, 0) means not placed yet.
    float PRTop = 0;
    float PRLeft = 0;
    float PRwidth = 0;
    float Prheight = 0;
    int PRlpT = 0;
    int PRlpL = 0;
    int PRlpR = 0;
    int PRlpB = 0;
    int PropCount = 0;
    QStringList PropStrings;
    bool PRSelected = false;
    // A ground was put on a pin since the text was placed: the next
    // painting moves the text when the ground stands on it.
    bool PRRecheck = false;
    bool Isprobe = false;
    bool IsGround = false;
    bool IsRail = false;
    bool IsSubckt = false;

    // The diagram of the symbol and of its pins.
    void SetParent(TDiagramModel *D);
    void SetSelected(bool Value) override;
    void SetDisabled(bool Value) override;
    void Assign(const TCommonItem &n) override;
    std::unique_ptr<TCommonItem> Clone() const override { return Copy(); }
    void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) override;
    std::unique_ptr<Tsymbol> Copy() const;

    // The designator ("R1"), looked up ignoring case. Set through
    // SetRefDesig, which refiles a placed symbol in its diagram's index.
    const QString &RefDesig() const { return FRefDesig; }
    void SetRefDesig(const QString &d);
    QString GetID() const { return FRefDesig; }
    void ClearProps();
    int NodeCount() const { return int(Nodes.size()); }
    int NodeIndex(const TSchNode *node) const;
    // -1 unless selected; else the corner of the pixel box within 3 pixels:
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right (the later wins).
    int OverGrip(double x, double y) const;
    // Turns the definition's drawing a quarter by swapping each item's box
    // (and the symbol's size); the shared definition changes.
    void RotateEx();
    // Moves the origin so that pin node (from 1), turned with the symbol but
    // not flipped, lies on (x, y).
    void SetPosByNode(int node, double x, double y);

    // The symbol's share of its definition: TakeLibItem counts a reference on
    // it, ReleaseLibItem gives the reference back (once).
    void TakeLibItem(TLibItem *L);
    void ReleaseLibItem();
    bool HoldsLibItem() const { return FHoldsRef; }

private:
    QString FRefDesig;
    bool FHoldsRef = false;
};

// The placed symbol an element or a block's netlist stands for: only
// symbols are set as theirs.
inline Tsymbol *SymbolOf(TelementSymbol *s) { return static_cast<Tsymbol *>(s); }

} // namespace schem

// A wire between two nodes, through world vertices (at least two); the first
// and last follow the end nodes.
class Tconnection {
public:
    explicit Tconnection(TDiagramModel *Aowner = nullptr) : Fdiagram(Aowner) {}
    Tconnection(const Tconnection &) = default;
    Tconnection &operator=(const Tconnection &) = default;
    // Its layout connection lets go of it.
    ~Tconnection();

    // What net numbering reads and writes, together at the start: a
    // numbering visits every wire of the page.
    TSchNode *FStartNode = nullptr; // not owned
    TSchNode *FEndNode = nullptr;   // not owned
    int FnodeNo = -1;               // net number, -1 while not numbered
    QString Name;                   // net name given by node numbering
    // Offset of the wire's name label, its pixel box and selection.
    float TxtTop = 0;
    float Txtleft = 0;
    int TxtlpT = 0;
    int TxtlpL = 0;
    int TxtlpR = 0;
    int TxtlpB = 0;
    bool TxtSelected = false;
    std::vector<QPoint> PL; // pixel points of the last painting
    TDiagramModel *Fdiagram = nullptr;
    Tpolygon Points;
    TLayoutLink *LayoutConnection = nullptr; // not owned
    bool selected = false;

    bool Disabled() const { return Fdisabled; }
    void SetDisabled(bool Value);
    int NodeNo() const { return FnodeNo; }
    void SetNodeNo(int Value) { FnodeNo = Value; }
    TSchNode *StartNode() const { return FStartNode; }
    TSchNode *EndNode() const { return FEndNode; }
    void SetStartNode(TSchNode *n) { FStartNode = n; }
    void SetEndNode(TSchNode *n) { FEndNode = n; }

    void PaintAt(TDiagramPainter &P, const Tvertex &Apos, bool editing);
    void AddPoint(const Tvertex &v) { Points.AddVertex(v); }
    void InsertPoint(int index, const Tvertex &v) { Points.Insert(index, v); }
    void DeletePoint(int index) { Points.DeleteVertex(index); }
    void SetPoint(int index, const Tvertex &v) { Points.SetVertex(index, v); }
    void SetPoints(const Tpolygon &P) { Points = P.Copy(); }
    // Smallest and largest x and y of the vertices.
    TPextents GetExtents() const;
    // A wire of the same diagram with the same end nodes and a copy of the
    // vertices (no name, number or flags).
    std::unique_ptr<Tconnection> Copy() const;
    // End nodes, vertices, net number, diagram, name and layout connection.
    void AssignFrom(const Tconnection &c);

private:
    bool Fdisabled = false;
};

// Turns v by quarter quarter-turns about the origin, exactly: a positive turn
// is clockwise on the sheet (y grows downward).
Tvertex TurnQuarter(const Tvertex &v, int quarter);

// Diagram objects held apart from any sheet: the copy buffer and a diagram's
// paste list. Items hold symbols (sharing their definition without a
// reference), text blocks, drawing items, node items and free junctions;
// wires have no end nodes here and come after the items, so that pasting
// finds the pasted pins and junctions under their ends.
struct TDiagramObjects {
    std::vector<std::unique_ptr<TCommonItem>> Items;
    std::vector<std::unique_ptr<Tconnection>> Wires;

    bool Empty() const { return Items.empty() && Wires.empty(); }
    void Clear()
    {
        Wires.clear();
        Items.clear();
    }
    // Some symbol here draws with the definition L.
    bool UsesLibItem(const TLibItem *L) const;
    // Turns every object a quarter q times about the origin (drawing
    // items' shapes too when drawings) (DiagramClipboard.cpp).
    void Turn(int q, bool drawings);
};
