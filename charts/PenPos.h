#pragma once
// Line drawing with a current position, as the charts' curve algorithms are
// stated: move to a point, then draw lines on from the last one. The lines
// drawn on from one point are gathered and drawn as one polyline when the
// pen moves, on Flush or at the end of the pen's life: one painter call per
// run of a curve instead of one per segment.

#include <QPainter>
#include <QPoint>
#include <QPolygon>

class TPenPos {
public:
    explicit TPenPos(QPainter &painter) : p(painter) {}
    ~TPenPos() { Flush(); }
    TPenPos(const TPenPos &) = delete;
    TPenPos &operator=(const TPenPos &) = delete;

    void MoveTo(int x, int y)
    {
        Flush();
        pos = QPoint(x, y);
    }
    void LineTo(int x, int y)
    {
        if (FRun.isEmpty())
            FRun.append(pos);
        pos = QPoint(x, y);
        FRun.append(pos);
    }
    // Draws the lines gathered so far with the painter's present pen, which
    // must be the one they were meant for.
    void Flush()
    {
        if (FRun.size() > 1)
            p.drawPolyline(FRun.constData(), static_cast<int>(FRun.size()));
        FRun.clear();
    }
    QPoint pos;

private:
    QPainter &p;
    QPolygon FRun;
};
