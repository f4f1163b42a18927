/*
 * Collects drawing strokes in a list and replays them through a painter. Grips and marks go
 * through the same append as other strokes, so list order decides what covers what. Painting only
 * reads the list, so one picture can be painted repeatedly.
 */
#include "layout/LayoutPicture.h"

#include <QPainter>

TLayoutStroke &TLayoutPicture::Add(TLayoutStroke::TKind kind, const QPolygon &pts, const QColor &pen, const QColor &brush)
{
    TLayoutStroke s;
    s.Kind = kind;
    s.Pts = pts;
    s.Pen = pen;
    s.Brush = brush;
    Strokes.push_back(std::move(s));
    // The reference lets the caller set width, style, Xor or text afterwards; it holds only until
    // the next Add, which may move the strokes.
    return Strokes.back();
}

void TLayoutPicture::Grip(const QPoint &p, bool filled)
{
    Add(TLayoutStroke::Rect, QPolygon({p - QPoint(3, 3), p + QPoint(3, 3)}), Qt::black,
        filled ? QColor(0, 255, 255) : QColor());
}

void TLayoutPicture::Mark(const QPoint &p, const QColor &c)
{
    Add(TLayoutStroke::Rect, QPolygon({p - QPoint(3, 3), p + QPoint(3, 3)}), c, c);
}

std::vector<const TLayoutStroke *> TLayoutPicture::OfKind(TLayoutStroke::TKind kind) const
{
    // These pointers lead into Strokes and dangle once it grows or is destroyed.
    std::vector<const TLayoutStroke *> r;
    for (const TLayoutStroke &s : Strokes)
        if (s.Kind == kind)
            r.push_back(&s);
    return r;
}

void PaintLayoutPicture(QPainter &p, const TLayoutPicture &picture)
{
    p.save();
    for (const TLayoutStroke &s : picture.Strokes) {
        p.setRenderHint(QPainter::Antialiasing, s.AntiAlias);
        // Black makes this operation invert the destination: a channel of 0x30 becomes 0xCF, and a
        // second pass restores 0x30.
        p.setCompositionMode(s.Xor ? QPainter::RasterOp_NotSourceXorDestination : QPainter::CompositionMode_SourceOver);
        QPen pen(s.Xor ? QColor(Qt::black) : s.Pen, s.PenWidth, s.PenStyle);
        p.setPen(pen);
        p.setBrush(s.Brush.isValid() ? QBrush(s.Brush) : QBrush(Qt::NoBrush));
        switch (s.Kind) {
        case TLayoutStroke::Polygon:
            p.drawPolygon(s.Pts);
            break;
        case TLayoutStroke::Polyline:
            p.drawPolyline(s.Pts);
            break;
        case TLayoutStroke::Line:
            // A stroke without exactly two points is skipped silently.
            if (s.Pts.size() == 2)
                p.drawLine(s.Pts[0], s.Pts[1]);
            break;
        case TLayoutStroke::Rect:
            if (s.Pts.size() == 2)
                p.drawRect(QRect(s.Pts[0], s.Pts[1]));
            break;
        case TLayoutStroke::Points:
            p.drawPoints(s.Pts);
            break;
        case TLayoutStroke::Label:
            if (!s.Pts.isEmpty()) {
                // The pen colours the text; the oversized rectangle merely anchors its top-left
                // corner.
                p.setFont(s.Font);
                p.drawText(QRect(s.Pts[0], QSize(10000, 10000)), Qt::AlignLeft | Qt::AlignTop, s.Text);
            }
            break;
        }
    }
    p.restore();
}
