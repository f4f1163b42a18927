#pragma once
// The cell library: named, reusable pieces of layout (cells), each a list of
// shapes on named layers plus numbered ports, kept with the library's own
// layer stack, length unit and dates, and saved as a keyword text file
// ("Library=" ... "EndLib").

#include "data/FileParser.h"
#include "layout/LayerStack.h"
#include "numeric/PolyUtils.h"
#include "numeric/UnitTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Tcell;
class TcellLibrary;
struct TPlacing;

// The kinds of shape, in their stored order.
enum TcellShape { ctnone, ctRectangle, ctEllipse, ctPoly, ctpath, ctarc, ctText, ctHole, ctsref, ctAref };

// A circle of diameter 1 with a cross to its centre: how a hole is drawn.
const Tpolygon &HoleSymbol();

// The word of a kind in the text form, and the kind of a word (any case; ctnone when unknown).
QString CellShapeName(TcellShape s);
TcellShape CellShapeFromName(const QString &name);

// The most ports a cell may have; a port number read beyond it is refused.
inline constexpr int MaxCellPorts = 10000;
// The most polygons one cell may give with the cells it places: references
// nested a few levels deep multiply.
inline constexpr std::size_t MaxCellPolygons = 250'000;

// One shape of a cell. Geometry by kind:
//   Rect, Ellipse: point 0 = (width, height), point 1 = centre
//   Poly: the points; Path: the centre line, size = width
//   Arc: the extent of the points gives the ellipse (around the origin),
//        Start = start angle, Stop = sweep (degrees), size = line width
//   Text: point 0 = centre, size = height, Text and Font
//   Hole: point 0 = centre, size = diameter
//   Sref: a placed cell named by Text: point 0 = position, point 1 = x and y
//        magnification, x of point 2 = angle
class TcellItem {
public:
    explicit TcellItem(Tcell *owner); // CreateEx
    TcellItem(const TcellItem &) = delete;
    TcellItem &operator=(const TcellItem &) = delete;

    // Copies every field but the owner's list place: a copy is a copy, arc
    // angles, joints, alignment and the referenced cell included.
    void Assign(const TcellItem &other);
    std::unique_ptr<TcellItem> Clone() const;

    void AddPoint(const Tvertex &v) { Points.AddVertex(v); }
    void InsertPoint(int pos, const Tvertex &v) { Points.Insert(pos, v); }
    int PointCount() const { return Points.Fsize; }
    // Width and height of the extent of the points; the setters only store.
    double Width() const { return Points.Getwidth(); }
    double Height() const { return Points.Getheight(); }
    void SetWidth(double w) { Fwidth = w; }
    void SetHeight(double h) { Fheight = h; }
    double Left() const { return Points.Getextents().Left; }
    double Bottom() const { return Points.Getextents().bot; }

    // The shape as polygons in cell coordinates, turned by Orientation; each
    // carries the shape's layer and, but for text and references, the shape
    // as its source.
    TpolyArray GetPolygons() const;
    TPextents GetExtents() const;
    // Multiplies every point and the size.
    void Rescale(double factor);

    Tcell *Fowner = nullptr;
    double Fwidth = 0;
    double Fheight = 0;
    TcellShape Shape = ctnone;
    double size = 0; // path or arc line width, text height, hole diameter
    double Start = 0; // arc start angle, degrees
    double Stop = 0;  // arc sweep, degrees
    int Row = 0;
    int Col = 0;
    double Orientation = 0; // degrees, counter-clockwise
    int Alignment = 0;
    double Zoffset = 0;
    double Zdepth = 0;
    bool Cylinder = false;
    bool Ishole = false;
    Tlayer *layer = nullptr; // not owned
    TpathEndType EndType = Pet_flush;
    TpathJointType JointType = pjt_none;
    QString Text;
    std::unique_ptr<TFont> Font;
    Tpolygon Points;
    const Tcell *SObj = nullptr; // the cell a reference places; set by the layout editor

private:
    friend class Tcell;
    TpolyArray Polygons(bool inCell, TPlacing &placing) const;
};

struct TcellPort {
    Tcell *Parent = nullptr;
    int PortNum = 0; // 1-based; 0 in an empty slot
    Tvertex Pos;
    double Orientation = 0;
    double width = 0;
};

class Tcell {
public:
    Tcell() = default;
    Tcell(const Tcell &) = delete;
    Tcell &operator=(const Tcell &) = delete;

    const QString &Name() const { return Fname; }
    void SetName(const QString &n) { Fname = n; }
    TcellLibrary *Owner() const { return Fowner; }
    // A layout's own copy belongs to no library: the one it came from may be
    // replaced while the copy lives on.
    void LeaveLibrary() { Fowner = nullptr; }
    double Width() const { return Fwidth; }
    double Height() const { return Fheight; }
    void SetWidth(double w) { Fwidth = w; }
    void SetHeight(double h) { Fheight = h; }

    TcellItem *Addobject(std::unique_ptr<TcellItem> item);
    int ItemCount() const { return int(Fitems.size()); }
    TcellItem *GetCellItem(int index) const;
    // Name, size and owner; the shapes as clones and the ports, made this cell's.
    void Assign(const Tcell &other);
    std::unique_ptr<Tcell> Clone() const;
    void Addref() { ++RefCount; }
    // One reference less, never below 0; frees nothing.
    void Release();

    // Stores the port under its number (0: the next one), growing the list
    // with empty slots; raises ERangeError for a number outside 0..MaxCellPorts.
    void AddPort(const TcellPort &port);
    // Appends an empty port; returns its index.
    int AddPort();
    int PortCount() const { return int(Ports.size()); }

    // The layer names of the shapes, each once, in order of first use.
    QStringList UsedLayers() const;
    int LayerItemcount(const QString &name) const;
    // Multiplies every point, size, port position and port width.
    void Rescale(double factor);
    TPextents GetExtents() const;
    // Every shape's polygons (references resolved), turned by angle degrees.
    // A reference to a cell that is already being placed (a cell placing
    // itself, directly or not) places nothing; raises ERangeError past
    // MaxCellPolygons.
    TpolyArray GetPolygons(double angle) const;
    // The first polygon shape with v as its first or last point.
    TcellItem *FindCellVertex(const Tvertex &v) const;
    // Appends clones of the other cell's shapes, each on the layer of its
    // name in this cell's library (added there when missing).
    void Merge(const Tcell &other);
    // Joins polygon and path shapes of one layer that share an end point.
    void MergePolylines();

    void Write(QStringList &F, const QString &prefix) const;
    // One cell block on its own, the parser on its "Cell=" line; layers are
    // looked up in stack (none when it is null).
    void Read(TFileParser &F, TLayerStack *stack);

    int RefCount = 0;
    void *Editor = nullptr; // for the host; not owned
    bool DataChanged = false;
    std::vector<TcellPort> Ports; // port n at index n - 1

private:
    friend class TcellItem;
    friend class TcellLibrary;
    TpolyArray Polygons(double angle, TPlacing &placing) const;
    void ReadBody(TFileParser &F, TLayerStack *stack, bool libraryPorts);

    QString Fname;
    TcellLibrary *Fowner = nullptr;
    std::vector<std::unique_ptr<TcellItem>> Fitems;
    double Fwidth = 0;
    double Fheight = 0;
};

class TcellLibrary {
public:
    // No cells, the six default layers, Created = Modified = now, mils.
    TcellLibrary();
    TcellLibrary(const TcellLibrary &) = delete;
    TcellLibrary &operator=(const TcellLibrary &) = delete;
    ~TcellLibrary();

    const QString &Name() const { return Fname; }
    void SetName(const QString &n);
    TLayerStack &Layers() const { return *FLayers; }

    // Appends the cell and makes the library its owner; Modified becomes now.
    Tcell *AddItem(std::unique_ptr<Tcell> cell);
    Tcell *NewItem(const QString &name);
    // Gives the cell a name no other cell has (name, name_1, name_2, ...)
    // and inserts it at index.
    Tcell *Insert(int index, std::unique_ptr<Tcell> cell);
    // Takes the cell out without freeing it; null when it is not here.
    std::unique_ptr<Tcell> Extract(Tcell *cell);
    void Delete(Tcell *cell);
    void DeleteItem(int index);
    void clear();
    bool Contains(const Tcell *cell) const;
    int ItemCount() const { return int(FItems.size()); }
    Tcell *GetItem(int index) const;
    // The last cell of that name, compared without regard to case.
    Tcell *FindItem(const QString &name) const;
    Tcell *First();
    Tcell *Next();
    Tcell *Last();
    TPextents GetExtents() const;
    QStringList Usedlayers() const;
    int LayerItemCount(const QString &name) const;
    bool Changed() const;
    // Rescales every cell from BaseUnits to units, which become the BaseUnits.
    void Rescale(TlenUnits units);

    void write(QStringList &F) const;
    // Reads a library text: the layers replace the library's (cells already
    // here move to the new layers of their names), the cells are appended.
    // Layers of the cells come from stack when it is given. With units of 0
    // or more the library is then rescaled to them. The whole text is read
    // before the library changes: an error leaves it as it was.
    void Read(TFileParser &F, TLayerStack *stack, int mergeMode, int units);
    // Writes UTF-8 through a temporary file that replaces the old one only when complete.
    void SaveTofile(const QString &FileName);
    // Reads a library file (plain or compressed, UTF-8 or an old 8-bit
    // code page); raises ETrellinError naming the file and line.
    void LoadFromfile(const QString &FileName);

    int RefCount = 0;
    TlenUnits BaseUnits = lu_mil;
    QString Filename;
    QDateTime Created;
    QDateTime Modified;
    int Version = 0;
    bool DataChanged = false;

private:
    QString Fname;
    int NextIndex = 0;
    std::vector<std::unique_ptr<Tcell>> FItems;
    std::unique_ptr<TLayerStack> FLayers;
};
