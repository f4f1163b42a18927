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
        const QPoint to(x, y);
        // A line that stays on its pixel is left out of the run: a polyline
        // drops the first pixel of the line after such a one. Alone, it
        // draws its dot as a line of its own.
        if (to == pos) {
            FDot = FRun.isEmpty();
            return;
        }
        if (FRun.isEmpty())
            FRun.append(pos);
        pos = to;
        FRun.append(pos);
        FDot = false;
    }
    // Draws the lines gathered so far with the painter's present pen, which
    // must be the one they were meant for.
    void Flush()
    {
        if (FRun.size() > 1)
            p.drawPolyline(FRun.constData(), static_cast<int>(FRun.size()));
        else if (FDot)
            p.drawLine(pos, pos);
        FRun.clear();
        FDot = false;
    }
    QPoint pos;

private:
    QPainter &p;
    QPolygon FRun;
    bool FDot = false; // a line of no length with nothing else drawn on
};
