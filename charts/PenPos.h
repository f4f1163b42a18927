#pragma once
// Line drawing with a current position, as the charts' curve algorithms are
// stated: move to a point, then draw lines on from the last one. The lines
// drawn on from one point are gathered and drawn as one polyline when the
// pen moves, on Flush or at the end of the pen's life: one painter call per
// run of a curve instead of one per segment.
//
// The run is drawn at the resolution of the surface: the points are its
// pixels, a line that stays on its pixel is left out, and a stretch of the
// run that stays in one pixel column (or row) is drawn through its first,
// lowest, highest and last point alone, which covers the same pixels. A
// dense curve (thousands of points across a few hundred pixels) so costs
// the painter about four points a column; zoomed in, where the points lie
// apart, every one is drawn, and the drawn curve passes through each.
//
// With a cover (charts/CurveCover.h) a solid run leaves out its lines that
// the cover holds already: each stretch of the others is drawn with one
// line more at each end, as it would join its neighbours in the whole run.

#include "charts/CurveCover.h"

#include <QPainter>
#include <QPoint>
#include <QPolygon>

#include <algorithm>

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
        if (FRun.size() > 4) {
            MergeStretches(&QPoint::x, &QPoint::y);
            MergeStretches(&QPoint::y, &QPoint::x);
        }
        if (FRun.size() > 1) {
            if (FCover && p.pen().style() == Qt::SolidLine) {
                DrawUncovered();
            } else {
                // A dash pattern runs on along the whole run: all of it is drawn.
                DrawRun(0, FRun.size() - 1);
                for (qsizetype k = 0; FCover && k + 1 < FRun.size(); ++k)
                    FCover->Touch(FRun[k], FRun[k + 1]);
            }
        } else if (FDot && !(FCover && FCover->Covered(pos, pos))) {
            p.drawLine(pos, pos);
            if (FCover)
                FCover->Touch(pos, pos);
        }
        FRun.clear();
        FDot = false;
    }
    // Lines the cover holds are left out from here on (null: none).
    void SetCover(TCurveCover *cover) { FCover = cover; }
    QPoint pos;

private:
    // The run's points from..to as one polyline.
    void DrawRun(qsizetype from, qsizetype to)
    {
        const int n = static_cast<int>(to - from + 1);
        p.drawPolyline(FRun.constData() + from, n);
        // The painter leaves out the last pixel of a thin polyline, and
        // now and then a pixel where a short step turns: a solid curve
        // gets its points drawn too, so that it passes through each.
        if (p.pen().style() != Qt::SolidLine)
            return;
        if (FCover)
            FCover->DrawPoints(FRun.constData() + from, n);
        else
            p.drawPoints(FRun.constData() + from, n);
    }
    void DrawUncovered()
    {
        const qsizetype lines = FRun.size() - 1;
        for (qsizetype s = 0; s < lines;) {
            if (FCover->Covered(FRun[s], FRun[s + 1])) {
                ++s;
                continue;
            }
            qsizetype e = s + 1;
            while (e < lines && !FCover->Covered(FRun[e], FRun[e + 1]))
                ++e;
            // Lines s .. e - 1 and a neighbour on each side: points from .. to.
            const qsizetype from = std::max<qsizetype>(s - 1, 0), to = std::min(e + 1, lines);
            DrawRun(from, to);
            for (qsizetype k = from; k < to; ++k)
                FCover->Touch(FRun[k], FRun[k + 1]);
            s = e;
        }
    }

    // Each stretch of more than four points that keep one `along` (x for a
    // column) keeps its first and last point and, between them, the points
    // of its least and greatest `across`, in the order the run meets them.
    void MergeStretches(int (QPoint::*along)() const, int (QPoint::*across)() const)
    {
        QPoint *v = FRun.data();
        const qsizetype n = FRun.size();
        qsizetype out = 0;
        for (qsizetype a = 0; a < n;) {
            qsizetype b = a + 1;
            while (b < n && (v[b].*along)() == (v[a].*along)())
                ++b;
            if (b - a <= 4) {
                while (a < b)
                    v[out++] = v[a++];
                continue;
            }
            qsizetype lo = a, hi = a;
            for (qsizetype k = a + 1; k < b; ++k) {
                if ((v[k].*across)() < (v[lo].*across)())
                    lo = k;
                if ((v[k].*across)() > (v[hi].*across)())
                    hi = k;
            }
            const qsizetype keep[4] = {a, std::min(lo, hi), std::max(lo, hi), b - 1};
            for (int k = 0; k < 4; ++k)
                if (k == 0 || keep[k] != keep[k - 1])
                    v[out++] = v[keep[k]];
            a = b;
        }
        FRun.resize(out);
    }

    QPainter &p;
    TCurveCover *FCover = nullptr;
    QPolygon FRun;
    bool FDot = false; // a line of no length with nothing else drawn on
};
