#pragma once
// A text item: the glyphs of a text as filled outlines on a layer, so that
// lettering exports and extrudes like copper.

#include "layout/LayoutItem.h"

#include <QString>

class Tlayouttext : public TlayoutItem {
public:
    explicit Tlayouttext(TLayout *owner = nullptr, const QString &text = QString());

    QString Text() const { return FText; }
    void SetText(const QString &t);
    double Height() const override { return FHeight; }
    void SetHeight(double v) override;

    // Lays the glyphs out: TextHeight high, centred on the position, turned, then flipped.
    void Invalidate(bool force) override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &scene) const override;
    bool OverItem(int X, int Y) const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    int Garea() const override { return PixelArea(Grect); }
    TPextents GetExtents() const override;
    TpolyArray GetPolygons(const QString &exportLayer) const override;
    // One outline per glyph polygon, when the layer is visible.
    void WriteDXF(QStringList &f) const override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;

    Tpolygon Frect; // the text box, relative to pos
    QPolygon Grect; // pixel corners of the box of the last painting
    std::vector<QPolygon> Gpoints; // pixel glyph outlines of the last painting
    TpolyArray Polygons; // glyph outlines, relative to pos
    double offset = 0; // own z offset and depth; both 0: the layer's
    double depth = 0;
    QString FontName = QStringLiteral("Arial");
    bool ShowOutline = true;

private:
    QString FText;
};
