/*
 * Draws a stack of curves last to first, skipping lines and symbols whose pixels are already
 * taken, and lays the result over the picture. The caller asks Applies, builds the cover, then for
 * each curve tests with Covered, draws, marks with Touch and ends with CurveDone, which merges the
 * scratch image into the layer; Finish comes last. Covered knows only the curves merged so far.
 * FFull records the full tiles and FOpen sums the open ones, so that a box over full tiles is
 * settled without reading pixels.
 */
#include "charts/CurveCover.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

bool TCurveCover::Applies(const QPainter &c, long long work)
{
    QPaintDevice *device = c.device();
    if (work < MinCoverWork || !device || device->devType() != QInternal::Image || !c.paintEngine() ||
        c.paintEngine()->type() != QPaintEngine::Raster || c.testRenderHint(QPainter::Antialiasing) ||
        c.compositionMode() != QPainter::CompositionMode_SourceOver || c.opacity() != 1)
        return false;
    const QTransform &t = c.worldTransform();
    // The cast holds only because the device type was tested above; the constructor makes the same
    // cast and relies on Applies having returned true.
    const QImage &image = *static_cast<QImage *>(device);
    const QImage::Format format = image.format();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()) &&
           image.devicePixelRatio() == 1 &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied);
}

TCurveCover::TCurveCover(QPainter &c)
{
    const QImage &target = *static_cast<QImage *>(c.device());
    FLayer = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    FLayer.fill(Qt::transparent);
    // The assignment shares the pixels; detach gives the scratch image its own.
    FScratch = FLayer;
    FScratch.detach();
    FScratch.setDotsPerMeterX(target.dotsPerMeterX()); // fonts measure alike
    FScratch.setDotsPerMeterY(target.dotsPerMeterY());
    FPainter.begin(&FScratch);
    FPainter.setRenderHints(c.renderHints());
    FPainter.setWorldTransform(c.worldTransform());
    FClip = FLayer.rect();
    if (c.hasClipping()) {
        // The clip region is in logical coordinates, so the world transform must be set before it.
        FPainter.setClipRegion(c.clipRegion());
        // Rounded outwards: a pixel taken for the clip that is not in it is
        // never held, which keeps more lines drawn, never fewer.
        FClip &= c.worldTransform().mapRect(c.clipBoundingRect()).toAlignedRect();
    }
    FPainter.setFont(c.font());
    FPainter.setPen(c.pen());
    FPainter.setBrush(c.brush());
    FOffset = QPoint(int(c.worldTransform().dx()), int(c.worldTransform().dy()));
    FPoints = std::make_unique<TRasterPoints>(FPainter);
    // Rounded up: a width of 801 gives 101 tiles, the last one reaching past the image.
    FTilesX = (FLayer.width() + Tile - 1) / Tile;
    FTilesY = (FLayer.height() + Tile - 1) / Tile;
    FFull.assign(std::size_t(FTilesX) * std::size_t(FTilesY), 0);
    FDirty.assign(FFull.size(), 0);
    // A tile with no pixel in the clip holds all it ever needs.
    for (int ty = 0; ty < FTilesY; ++ty)
        for (int tx = 0; tx < FTilesX; ++tx)
            FFull[std::size_t(ty * FTilesX + tx)] = !QRect(tx * Tile, ty * Tile, Tile, Tile).intersects(FClip);
    CountOpen();
}

// m runs along the longer axis from ma up to mb, n across it. With no offset, (10, 5) to (2, 1) is
// taken along x with its ends swapped: ma = 2, mb = 10, na = 1, slope = 0.5. An empty stretch, lo
// > hi, means that nothing of the line can fall in the clip.
TCurveCover::TCorridor TCurveCover::Corridor(QPoint a, QPoint b) const
{
    a += FOffset;
    b += FOffset;
    TCorridor c{};
    c.alongX = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    c.ma = c.alongX ? a.x() : a.y();
    c.mb = c.alongX ? b.x() : b.y();
    int na = c.alongX ? a.y() : a.x(), nb = c.alongX ? b.y() : b.x();
    if (c.ma > c.mb) {
        std::swap(c.ma, c.mb);
        std::swap(na, nb);
    }
    c.na = na;
    c.slope = c.mb > c.ma ? double(nb - na) / double(c.mb - c.ma) : 0;
    c.lo = std::max(c.ma - 1, c.alongX ? FClip.left() : FClip.top());
    c.hi = std::min(c.mb + 1, c.alongX ? FClip.right() : FClip.bottom());
    // Only where the line comes within reach of the clip across.
    const double across0 = (c.alongX ? FClip.top() : FClip.left()) - 3;
    const double across1 = (c.alongX ? FClip.bottom() : FClip.right()) + 3;
    if (c.slope == 0) {
        if (c.na < across0 || c.na > across1)
            c.hi = c.lo - 1;
    } else {
        // Where the line crosses the edges of the widened clip: ma = 0, na = 0, slope 0.5 and
        // across0 = 97 give m0 = 194.
        double m0 = c.ma + (across0 - c.na) / c.slope, m1 = c.ma + (across1 - c.na) / c.slope;
        if (m0 > m1)
            std::swap(m0, m1);
        // Held to hi + 1 before the conversion, as a nearly flat line can cross far outside the
        // range of int.
        if (m0 > c.lo)
            c.lo = int(std::min(std::floor(m0), double(c.hi) + 1));
        if (m1 < c.hi)
            c.hi = int(std::max(std::ceil(m1), double(c.lo) - 1));
    }
    return c;
}

// Takes the line one step beyond either end of the stretch, but not past its end points, then
// rounds outwards and adds a pixel. With ma = 2, mb = 10, na = 1 and slope 0.5, Over(4, 7) finds
// 1.5 and 4 and spans 0 to 5 across.
QRect TCurveCover::TCorridor::Over(int m0, int m1) const
{
    const auto across = [&](int m) { return na + slope * double(std::clamp(m, ma, mb) - ma); };
    const double n0 = across(m0 - 1), n1 = across(m1 + 1);
    // Beyond the layer by far is as good as beyond it by a pixel.
    const double limit = 1e8;
    const int nlo = int(std::clamp(std::floor(std::min(n0, n1)), -limit, limit)) - 1;
    const int nhi = int(std::clamp(std::ceil(std::max(n0, n1)), -limit, limit)) + 1;
    return alongX ? QRect(QPoint(m0, nlo), QPoint(m1, nhi)) : QRect(QPoint(nlo, m0), QPoint(nhi, m1));
}

void TCurveCover::CountOpen()
{
    // One row and one column more than there are tiles, left at zero, so that the running sum
    // needs no case for the edges.
    const int w = FTilesX + 1;
    FOpen.assign(std::size_t(w) * std::size_t(FTilesY + 1), 0);
    for (int ty = 0; ty < FTilesY; ++ty)
        for (int tx = 0; tx < FTilesX; ++tx)
            FOpen[std::size_t((ty + 1) * w + tx + 1)] = FOpen[std::size_t(ty * w + tx + 1)] +
                                                        FOpen[std::size_t((ty + 1) * w + tx)] -
                                                        FOpen[std::size_t(ty * w + tx)] +
                                                        !FFull[std::size_t(ty * FTilesX + tx)];
}

bool TCurveCover::NoOpenTile(const QRect &r) const
{
    const int w = FTilesX + 1;
    // x1 and y1 are one past the last tile: left 10 and right 20 give x0 = 1 and x1 = 3, which is
    // tiles 1 and 2. The indices hold only for a non-empty r inside the layer, so callers cut it
    // to FClip first.
    const int x0 = r.left() / Tile, x1 = r.right() / Tile + 1, y0 = r.top() / Tile, y1 = r.bottom() / Tile + 1;
    return FOpen[std::size_t(y1 * w + x1)] - FOpen[std::size_t(y0 * w + x1)] - FOpen[std::size_t(y1 * w + x0)] +
               FOpen[std::size_t(y0 * w + x0)] ==
           0;
}

bool TCurveCover::TilesHeld(const QRect &device) const
{
    // Nothing is drawn outside the clip, so a box wholly outside it counts as held.
    const QRect r = device & FClip;
    if (r.isEmpty() || NoOpenTile(r))
        return true;
    for (int ty = r.top() / Tile; ty <= r.bottom() / Tile; ++ty)
        for (int tx = r.left() / Tile; tx <= r.right() / Tile; ++tx) {
            if (FFull[std::size_t(ty * FTilesX + tx)])
                continue;
            const int x0 = std::max(r.left(), tx * Tile), x1 = std::min(r.right(), tx * Tile + Tile - 1);
            const int y0 = std::max(r.top(), ty * Tile), y1 = std::min(r.bottom(), ty * Tile + Tile - 1);
            for (int y = y0; y <= y1; ++y) {
                const auto *row = reinterpret_cast<const quint32 *>(FLayer.constScanLine(y));
                for (int x = x0; x <= x1; ++x)
                    if (row[x] < 0xff000000u) // premultiplied: alpha in the top byte
                        return false;
            }
        }
    return true;
}

void TCurveCover::MarkDirty(const QRect &device)
{
    const QRect r = device & FClip;
    if (r.isEmpty())
        return;
    for (int ty = r.top() / Tile; ty <= r.bottom() / Tile; ++ty)
        for (int tx = r.left() / Tile; tx <= r.right() / Tile; ++tx)
            FDirty[std::size_t(ty * FTilesX + tx)] = 1;
}

bool TCurveCover::Covered(QPoint a, QPoint b) const
{
    // The whole line's box first, then a block's stretch at a time, then
    // tile by tile where tiles are not full. The clip lies within the
    // layer: m >= 0 below.
    const TCorridor c = Corridor(a, b);
    if (c.lo > c.hi)
        return true;
    const QRect box = (QRect(a, b).normalized().adjusted(-3, -3, 3, 3).translated(FOffset)) & FClip;
    if (box.isEmpty() || NoOpenTile(box))
        return true;
    for (int m0 = c.lo; m0 <= c.hi;) {
        // Ends on a block boundary: m0 = 70 gives 127, and the next stretch starts at 128.
        const int m1 = std::min(c.hi, m0 - m0 % Block + Block - 1);
        const QRect over = c.Over(m0, m1) & FClip;
        if (!over.isEmpty() && !NoOpenTile(over))
            for (int t0 = m0; t0 <= m1;) {
                const int t1 = std::min(m1, t0 - t0 % Tile + Tile - 1);
                if (!TilesHeld(c.Over(t0, t1)))
                    return false;
                t0 = t1 + 1;
            }
        m0 = m1 + 1;
    }
    return true;
}

bool TCurveCover::Covered(const QRect &r) const { return TilesHeld(r.translated(FOffset)); }

void TCurveCover::DrawPoints(const QPoint *points, int count) { FPoints->Draw(points, count); }

// Walks the same corridor as Covered, a tile's length at a time, so that a slanted line marks the
// tiles near it and not its whole box. A pixel drawn outside the marked tiles would stay on the
// scratch image and miss the merge.
void TCurveCover::Touch(QPoint a, QPoint b)
{
    const TCorridor c = Corridor(a, b);
    for (int t0 = c.lo; t0 <= c.hi;) {
        const int t1 = std::min(c.hi, t0 - t0 % Tile + Tile - 1);
        MarkDirty(c.Over(t0, t1));
        t0 = t1 + 1;
    }
}

void TCurveCover::Touch(const QRect &r) { MarkDirty(r.translated(FOffset)); }

void TCurveCover::CurveDone()
{
    bool changed = false;
    for (std::size_t k = 0; k < FDirty.size(); ++k) {
        if (!FDirty[k])
            continue;
        FDirty[k] = 0;
        const int tx = int(k % std::size_t(FTilesX)), ty = int(k / std::size_t(FTilesX));
        const QRect in = FClip & QRect(tx * Tile, ty * Tile, Tile, Tile);
        // The curve's pixels go under the layer's, and leave the scratch.
        bool full = true;
        for (int y = in.top(); y <= in.bottom(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(FLayer.scanLine(y));
            auto *curve = reinterpret_cast<quint32 *>(FScratch.scanLine(y));
            for (int x = in.left(); x <= in.right(); ++x) {
                // Opaque layer pixels come from curves merged before this one, which lie on top of
                // it. The scratch pixel is cleared either way, ready for the next curve.
                if (row[x] < 0xff000000u && curve[x] != 0)
                    row[x] = curve[x];
                curve[x] = 0;
                full = full && row[x] >= 0xff000000u;
            }
        }
        // A full tile stays full, so FOpen needs a new count only when some tile has just filled
        // up.
        if (!full || FFull[k])
            continue;
        FFull[k] = 1;
        changed = true;
    }
    if (changed)
        CountOpen();
}

void TCurveCover::Finish(QPainter &c)
{
    // The layer is in device pixels and was clipped while it was drawn, so c's transform and clip
    // are set aside; where it is transparent the picture stays.
    FPainter.end();
    c.save();
    c.resetTransform();
    c.setClipping(false);
    c.drawImage(0, 0, FLayer);
    c.restore();
}
