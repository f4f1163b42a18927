#pragma once
// A chart's frame (border, legend, titles, grid and labels: all that does
// not move with the data) kept as a picture with what it was drawn from. A
// repaint whose frame would come out the same (new data on the same scales,
// the screen's picture drawn again) copies the picture instead of drawing
// the frame's fills, lines and texts again: for a dense chart that is a
// fifth to a third of the repaint.
//
// The picture is kept for a plain image the frame covers whole, as the
// screen's is; elsewhere (a printer, a picture, a part of an image, a clip
// or a transform of the caller's) the frame is drawn on the painter. A frame
// seen once is drawn straight and no picture is kept: the first paint, and a
// view that changes at every paint (the wheel's zoom), cost no more time or
// memory than before; the picture is made at the second paint of the same
// frame and copied from the third on.

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <functional>
#include <optional>
#include <utility>

// The surface and the painter as a frame meets them: part of every key.
struct TFrameSurface {
    int Width = 0, Height = 0;
    QImage::Format Format = QImage::Format_Invalid;
    int DotsPerMeterX = 0, DotsPerMeterY = 0;
    QPainter::RenderHints Hints;
    Qt::BGMode BackgroundMode = Qt::TransparentMode;
    QBrush Background;
    bool operator==(const TFrameSurface &) const = default;
};

// The picture of one frame and the pen, brush and font its drawing leaves.
class TFramePicture {
public:
    // c's surface where a frame of width x height may be kept for it.
    static std::optional<TFrameSurface> SurfaceOf(const QPainter &c, int width, int height);
    bool Valid() const { return FValid; }
    void Drop();
    // Draws the frame into the picture with draw, the painter set up as c is.
    void Make(const QPainter &c, const TFrameSurface &surface, const std::function<void(QPainter &)> &draw);
    // Every pixel of c's image becomes the frame's, and c's pen, brush and
    // font those drawing the frame left.
    void CopyTo(QPainter &c) const;

private:
    bool FValid = false;
    QImage FPicture;
    QPen FPen;
    QBrush FBrush;
    QFont FFont;
};

// A frame keyed on Key (every setting its drawing reads, the surface aside),
// with the Layout its drawing leaves in the chart (the plot's rectangle and
// the like), which a copy hands back in its place.
template <class Key, class Layout>
class TKeptFrame {
public:
    // Draws the frame on c with draw(QPainter &, const Key &), which returns
    // the layout it leaves, or copies it; either way returns that layout.
    template <class Draw>
    Layout Paint(QPainter &c, int width, int height, Key key, Draw draw)
    {
        const std::optional<TFrameSurface> surface = TFramePicture::SurfaceOf(c, width, height);
        if (!surface)
            return draw(c, key);
        if (!(FSurface == *surface && FKey == key)) {
            FPicture.Drop();
            FSurface = *surface;
            FKey = std::move(key);
            return draw(c, FKey);
        }
        if (!FPicture.Valid())
            FPicture.Make(c, FSurface, [&](QPainter &p) { FLayout = draw(p, FKey); });
        FPicture.CopyTo(c);
        return FLayout;
    }

private:
    TFrameSurface FSurface;
    Key FKey;
    Layout FLayout;
    TFramePicture FPicture;
};
