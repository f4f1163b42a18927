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
#include "charts/RasterPoints.h"
#include "numeric/VectorState.h"

#include <QPainter>
#include <QPoint>
#include <QPolygon>

#include <algorithm>
#include <cstddef>

class TPenPos {
public:
    explicit TPenPos(QPainter &painter) : p(painter), FPoints(painter) {}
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
        LinesTo(&to, 1);
    }
    // LineTo each of n points in turn: a dense curve's points, a block at a
    // time, most of them on the pixel of the one before.
    void LinesTo(const QPoint *to, std::size_t n)
    {
        QPoint at = pos;
        int gathered = FPoints0;
        bool dot = FDot;
        for (std::size_t k = 0; k < n; ++k) {
            const QPoint q = to[k];
            // A line that stays on its pixel is left out of the run: a
            // polyline drops the first pixel of the line after such a one.
            // Alone, it draws its dot as a line of its own.
            if (q == at) {
                dot = gathered == 0;
                continue;
            }
            if (gathered++ == 0) {
                ++gathered;
                FColumn.Add(at, *this);
            }
            at = q;
            FColumn.Add(q, *this);
            dot = false;
        }
        pos = at;
        FPoints0 = gathered;
        FDot = dot;
    }
    // Draws the lines gathered so far with the painter's present pen, which
    // must be the one they were meant for.
    void Flush()
    {
        FColumn.End(*this);
        FRow.End(*this);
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
        FPoints0 = 0;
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
        // The painter maps the points first (see numeric/VectorState.h).
        ClearUpperVectorState();
        p.drawPolyline(FRun.constData() + from, n);
        // The painter leaves out the last pixel of a thin polyline, and
        // now and then a pixel where a short step turns: a solid curve
        // gets its points drawn too, so that it passes through each.
        if (p.pen().style() != Qt::SolidLine)
            return;
        if (FCover)
            FCover->DrawPoints(FRun.constData() + from, n);
        else
            FPoints.Draw(FRun.constData() + from, n);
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

    // The run's points are merged as they come, in two stages: the stretches
    // of one column, then those of one row among what the first stage keeps.
    // Each stretch of more than four points that keep one `along` (x for a
    // column) keeps its first and last point and, between them, the points
    // of its least and greatest `across` (the first of each), in the order
    // the run meets them. A stage passes a stretch on when the next point
    // leaves it or the run ends, so the run is the one two passes over the
    // whole run would leave, without the whole run held.
    template <bool AlongX>
    struct TStretch {
        static int Along(QPoint q) { return AlongX ? q.x() : q.y(); }
        static int Across(QPoint q) { return AlongX ? q.y() : q.x(); }
        void Add(QPoint q, TPenPos &pen)
        {
            if (n > 0 && Along(q) != Along(first))
                End(pen);
            if (n < 4)
                few[n] = q;
            if (n == 0) {
                first = lo = hi = q;
                loAt = hiAt = 0;
            } else {
                if (Across(q) < Across(lo)) {
                    lo = q;
                    loAt = n;
                }
                if (Across(q) > Across(hi)) {
                    hi = q;
                    hiAt = n;
                }
            }
            last = q;
            ++n;
        }
        void End(TPenPos &pen)
        {
            if (n <= 4) {
                for (int k = 0; k < n; ++k)
                    pen.Kept<AlongX>(few[k]);
            } else {
                const bool loFirst = loAt <= hiAt;
                const int at[4] = {0, loFirst ? loAt : hiAt, loFirst ? hiAt : loAt, n - 1};
                const QPoint q[4] = {first, loFirst ? lo : hi, loFirst ? hi : lo, last};
                for (int k = 0; k < 4; ++k)
                    if (k == 0 || at[k] != at[k - 1])
                        pen.Kept<AlongX>(q[k]);
            }
            n = 0;
        }
        int n = 0;
        QPoint first, last, lo, hi;
        int loAt = 0, hiAt = 0;
        QPoint few[4];
    };
    // What a stage keeps goes on to the next.
    template <bool AlongX>
    void Kept(QPoint q)
    {
        if (AlongX)
            FRow.Add(q, *this);
        else
            FRun.append(q);
    }

    QPainter &p;
    TRasterPoints FPoints;
    TCurveCover *FCover = nullptr;
    TStretch<true> FColumn;
    TStretch<false> FRow;
    QPolygon FRun;     // the run as drawn
    int FPoints0 = 0;  // points of the run as gathered
    bool FDot = false; // a line of no length with nothing else drawn on
};
