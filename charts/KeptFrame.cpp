/*
 * Tests whether a painter's target can take a frame as plain pixels, renders the frame into an
 * image of its own and copies that out. TKeptFrame calls SurfaceOf first, hands the result to Make
 * while no picture is valid, and then calls CopyTo.
 */
#include "charts/KeptFrame.h"

#include <QPaintEngine>

std::optional<TFrameSurface> TFramePicture::SurfaceOf(const QPainter &c, int width, int height)
{
    QPaintDevice *device = c.device();
    const QImage *image = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    // The copy is made pixel for pixel at 0, 0, so any scale, clip, transform, opacity or other
    // mode would make it differ from the frame drawn directly.
    if (!image || image->size() != QSize(width, height) || image->devicePixelRatio() != 1 ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        !c.paintEngine() || c.paintEngine()->type() != QPaintEngine::Raster || c.hasClipping() ||
        !c.worldTransform().isIdentity() || c.opacity() != 1 ||
        c.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    TFrameSurface s;
    s.Width = width;
    s.Height = height;
    s.Format = image->format();
    s.DotsPerMeterX = image->dotsPerMeterX();
    s.DotsPerMeterY = image->dotsPerMeterY();
    s.Hints = c.renderHints();
    s.BackgroundMode = c.backgroundMode();
    s.Background = c.background();
    return s;
}

void TFramePicture::Drop()
{
    FValid = false;
    FPicture = QImage();
}

void TFramePicture::Make(const QPainter &c, const TFrameSurface &surface, const std::function<void(QPainter &)> &draw)
{
    const QSize size(surface.Width, surface.Height);
    // The pixels are not cleared, new or reused, so draw must cover every one.
    if (FPicture.size() != size || FPicture.format() != surface.Format)
        FPicture = QImage(size, surface.Format);
    FPicture.setDotsPerMeterX(surface.DotsPerMeterX);
    FPicture.setDotsPerMeterY(surface.DotsPerMeterY);
    QPainter p(&FPicture);
    // A new painter starts with default hints, which must go before the surface's are set.
    p.setRenderHints(p.renderHints(), false);
    p.setRenderHints(surface.Hints, true);
    p.setFont(c.font());
    p.setPen(c.pen());
    p.setBrush(c.brush());
    p.setBackground(surface.Background);
    p.setBackgroundMode(surface.BackgroundMode);
    draw(p);
    FPen = p.pen();
    FBrush = p.brush();
    FFont = p.font();
    FValid = true;
}

void TFramePicture::CopyTo(QPainter &c) const
{
    // Source replaces pixels, alpha included, instead of blending; SourceOver is what SurfaceOf
    // required of c.
    c.setCompositionMode(QPainter::CompositionMode_Source);
    c.drawImage(0, 0, FPicture);
    c.setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.setPen(FPen);
    c.setBrush(FBrush);
    c.setFont(FFont);
}
