#pragma once
// One graphic primitive of a sheet or of a symbol definition: a line,
// polyline, rectangle, rounded rectangle, ellipse, half ellipse, arc, text,
// filled polygon, Bezier curve or node marker. Inside a definition its box
// and vertices are relative to the symbol origin; on a sheet they are world
// positions.

#include "schematic/DiagramItems.h"
#include "schematic/DrawingTool.h"

#include <optional>

class TDrawItem : public TCommonItem {
public:
    // CreateEx: an item of no diagram held by the definition Aowner (or by none).
    explicit TDrawItem(TLibItem *Aowner = nullptr) : Fowner(Aowner) {}

    TLibItem *Fowner = nullptr;
    std::vector<QPoint> pl; // pixel points of the vertices, last painting
    TBrush Fbrush;
    TPen Fpen;
    // Lines have two vertices, polylines, polygons and Bezier curves (3k + 1)
    // any number; the other shapes use the box alone.
    Tpolygon Points;
    TFont Font;
    // Turn of a text item's lines in tenths of a degree: 0, 900, 1800 or 2700.
    int Escapement = 0;
    bool DataChanged = false;

    TDrawingTool Shape() const { return Ftype; }
    void SetShape(TDrawingTool Value);
    const TBrush &Brush() const { return Fbrush; }
    const TPen &Pen() const { return Fpen; }
    // The lines of a text item; the list is made when first asked for.
    QStringList &Text();
    bool HasText() const { return Ftext.has_value(); }
    const QStringList *TextLines() const { return Ftext ? &*Ftext : nullptr; }
    // (Width, Height), plain access that leaves DataChanged alone.
    Tvertex GetSize() const { return {FWidth, FHeight}; }
    void SetSize(const Tvertex &s)
    {
        FWidth = s.x;
        FHeight = s.y;
    }

    // The box setters mark DataChanged.
    void SetHeight(double Value) override;
    void SetLeft(double Value) override;
    void SetTop(double Value) override;
    void SetWidth(double Value) override;
    void SetSelected(bool Value) override { FSelected = Value; }
    // Shape, selection, brush, pen, box, font, text and (when the source has
    // any) vertices; not Disabled, Name or owner. Marks DataChanged.
    void Assign(const TCommonItem &a) override;
    std::unique_ptr<TCommonItem> Clone() const override { return Copy(); }
    void Paint(TDiagramPainter &P, const Tvertex &Atpos, bool Mode) override;
    // A new item without owner, assigned from this one.
    std::unique_ptr<TDrawItem> Copy() const;

    void AddPolyLine(const Tvertex &p) { Points.AddVertex(p); }
    int Polylength() const { return Points.Fsize; }
    // With vertices, the box becomes their bounds.
    void CalcSize();
    // -1 for a node item or an unselected item; else a vertex within 3 pixels
    // (its index + 4, the first wins), or for other shapes than lines a
    // corner of the pixel box (0..3, the later wins); -1 when none.
    int Overgrip(int X, int Y) const;
    // Turns the item by Ang degrees about the centre of its box: rectangles
    // and texts swap their width and height (a text also turns its lines),
    // other items with vertices turn them; the remaining shapes stay.
    void DoRotate(double Ang);

private:
    TDrawingTool Ftype = dtnone;
    std::optional<QStringList> Ftext;
};
