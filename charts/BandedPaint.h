#pragma once
// Heavy drawing on an image split over the threads of the global pool: the
// image is cut into horizontal bands that share its memory, and each thread
// runs the same drawing with a painter of its own that covers one band and
// stands in the painter's state (clip, offset, font, pen, brush, hints).
// Each band thus gets the pixels the one painter would give it; a line cut
// at a band's edge may differ there by a pixel. Other surfaces (a printer,
// a picture, a widget) and a single thread are drawn on as they are.

#include <functional>

class QPainter;

// Runs draw(p) for every band of c's image, or draw(c) once where bands do
// not apply (see above) or work is too small to pay for them. draw must
// only read what it shares with the other bands.
void PaintInBands(QPainter &c, long long work, const std::function<void(QPainter &)> &draw);
