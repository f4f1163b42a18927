/*
 * Runs a drawing callback either once on the caller's painter or once per horizontal strip of its
 * image, in parallel. The checks at the top choose the single call; past them, each strip gets a
 * QImage over the same pixel rows and a painter set up from the caller's, so draw uses the same
 * coordinates in both cases.
 */
#include "charts/BandedPaint.h"

#include "platform/ParallelFor.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace {

// Below this many points the threads cost more than they save.
constexpr long long MinBandedWork = 200'000;

} // namespace

void PaintInBands(QPainter &c, long long work, const std::function<void(QPainter &)> &draw)
{
    QPaintDevice *device = c.device();
    const int threads = WorkThreads();
    if (work < MinBandedWork || threads < 2 || !device || device->devType() != QInternal::Image ||
        c.worldTransform().type() > QTransform::TxTranslate || c.paintEngine()->type() != QPaintEngine::Raster) {
        draw(c);
        return;
    }
    QImage &image = *static_cast<QImage *>(device);
    // A shared image would be copied by bits(), away from the painter.
    if (!image.isDetached() || image.devicePixelRatio() != 1 || image.height() < 2 * threads) {
        draw(c);
        return;
    }
    const int bands = threads;
    // Rounded up, so the last bands can be short or empty: 17 rows over 8 threads give 3 rows a
    // band, and band 6 would start at row 18.
    const int rows = (image.height() + bands - 1) / bands;
    const qsizetype stride = image.bytesPerLine();
    uchar *bits = image.bits(); // painted on already: no copy is made
    const QTransform offset = c.worldTransform();
    const bool clipped = c.hasClipping();
    const QRegion clip = clipped ? c.clipRegion() : QRegion();
    ParallelFor(bands, [&](int b) {
        const int top = b * rows;
        const int height = std::min(rows, image.height() - top);
        if (height <= 0)
            return;
        QImage band(bits + top * stride, image.width(), height, stride, image.format());
        band.setDotsPerMeterX(image.dotsPerMeterX()); // fonts measure alike
        band.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter p(&band);
        p.setRenderHints(c.renderHints());
        // The shift by top comes after the caller's offset: with an offset of 10 and top 250, y
        // 300 lands on band row 60. It must precede the clip, which is given in logical
        // coordinates.
        p.setWorldTransform(offset * QTransform::fromTranslate(0, -top));
        if (clipped)
            p.setClipRegion(clip);
        p.setFont(c.font());
        p.setPen(c.pen());
        p.setBrush(c.brush());
        p.setBackground(c.background());
        p.setBackgroundMode(c.backgroundMode());
        draw(p);
    });
}
