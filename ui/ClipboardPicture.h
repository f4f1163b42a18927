#pragma once
// A picture on the clipboard as a report wants it: an SVG drawing and an
// image of the same size, both drawn by one paint routine.

#include <QSize>

#include <functional>

class QPainter;

// Nothing without a GUI application or for an empty size; without the SVG
// module the image goes alone.
void PutPictureOnClipboard(const QSize &size, const std::function<void(QPainter &)> &paint);
