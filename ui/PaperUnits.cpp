#include "ui/PaperUnits.h"

#include <QPageLayout>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

QSize ScaleToPaper(QPainter &p)
{
    const QPaintDevice *device = p.device();
    if (!device)
        return {};
    const double sx = double(device->logicalDpiX()) / PaperUnitsPerInch;
    const double sy = double(device->logicalDpiY()) / PaperUnitsPerInch;
    if (sx <= 0 || sy <= 0)
        return {device->width(), device->height()};
    // The PDF engine strokes with the pen it holds, not the painter's
    // default pen, until a pen is set; setting one that differs first hands
    // it the default, else the first lines come out a tenth of a dot wide.
    p.setPen(Qt::NoPen);
    p.setPen(QPen());
    p.scale(sx, sy);
    return {std::max(1, int(std::lround(device->width() / sx))), std::max(1, int(std::lround(device->height() / sy)))};
}

QSize PaperSheet(const QPageLayout &layout)
{
    const QSizeF points = layout.fullRect(QPageLayout::Point).size();
    const double k = double(PaperUnitsPerInch) / 72;
    return {std::max(1, int(std::lround(points.width() * k))), std::max(1, int(std::lround(points.height() * k)))};
}
