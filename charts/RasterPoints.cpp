/*
 * Settles once, in the constructor, whether the painter's target can be written directly, and
 * keeps the pixel pointer, stride, offset and clip for it. An early return leaves the pixel
 * pointer null, which sends later batches to the painter. Draw checks the pen afresh on each call,
 * because the pen may change between batches.
 */
#include "charts/RasterPoints.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>

TRasterPoints::TRasterPoints(QPainter &c) : FPainter(c)
{
    QPaintDevice *device = c.device();
    if (!device || device->devType() != QInternal::Image || !c.paintEngine() ||
        c.paintEngine()->type() != QPaintEngine::Raster || c.testRenderHint(QPainter::Antialiasing) ||
        c.compositionMode() != QPainter::CompositionMode_SourceOver || c.opacity() != 1)
        return;
    const QTransform &t = c.worldTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    // A shared image would be copied by bits(), away from the painter.
    if (!image->isDetached() || image->devicePixelRatio() != 1 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied))
        return;
    FOffset = QPoint(int(t.dx()), int(t.dy()));
    FClip = image->rect();
    if (c.hasClipping()) {
        // One rectangle of whole pixels, as the painter holds it.
        const QRegion clip = c.clipRegion();
        // The region holds whole pixels, so a clip with fractional edges differs from its bounding
        // rectangle and is refused here.
        if (clip.rectCount() > 1 || QRectF(clip.boundingRect()) != c.clipBoundingRect())
            return;
        // The clip comes in logical coordinates: one starting at x = 0 under an offset of 10
        // starts at device column 10.
        FClip &= clip.boundingRect().translated(FOffset);
    }
    FBits = image->bits();
    FStride = image->bytesPerLine();
}

void TRasterPoints::Draw(const QPoint *points, int count)
{
    const QPen &pen = FPainter.pen();
    if (!FBits || pen.widthF() > 1 || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.color().alpha() != 255) {
        FPainter.drawPoints(points, count);
        return;
    }
    // At alpha 255 the premultiplied and plain values are equal, so one word suits the three
    // formats.
    const quint32 colour = pen.color().rgba();
    for (int k = 0; k < count; ++k) {
        const QPoint q = points[k] + FOffset;
        if (FClip.contains(q))
            reinterpret_cast<quint32 *>(FBits + q.y() * FStride)[q.x()] = colour;
    }
}
