// The SVG module: the one user of QtSvg, a library of the program folder
// loaded with the first SVG picture (platform/SvgPicture.h).
#include "platform/SvgPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

extern "C" Q_DECL_EXPORT bool TrellinPaintSvg(QByteArray *out, int w, int h, int dpi, void (*paint)(QPainter *, void *),
                                              void *context)
{
    QBuffer buffer(out);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QSvgGenerator gen;
    gen.setOutputDevice(&buffer);
    gen.setSize(QSize(w, h));
    gen.setViewBox(QRect(0, 0, w, h));
    gen.setResolution(dpi);
    QPainter p(&gen);
    if (!p.isActive())
        return false;
    paint(&p, context);
    return p.end();
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TPaintSvgEntry CheckedEntry = &TrellinPaintSvg;
