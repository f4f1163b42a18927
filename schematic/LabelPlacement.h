#pragma once
// Where a symbol's label and property lines are put the first time the
// symbol is painted: beside a turned symbol (to its right, level with its
// middle), above an upright one, and in either case clear of the symbol's
// own drawing and of the grounds standing on its pins. A ground in the way
// moves the text further out the same way: past its right edge beside a
// turned symbol, over its top above an upright one. Pixel boxes, ends
// included, as the painter records them.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

struct TLabelPlacing {
    QRect Symbol;                 // the symbol's drawing
    std::vector<QRect> Obstacles; // the grounds on its pins
    QSize Text;                   // the label with its property lines
    bool Turned = false;          // a quarter or three quarters turned
};

// Pixels between the text and what it stands beside.
inline constexpr int LabelGap = 2;

// The top-left corner of the text.
QPoint PlaceLabel(const TLabelPlacing &in);
// The obstacle a text standing there meets or comes closer to than the
// gap; nullptr when none does.
const QRect *LabelBlockedBy(const QRect &text, const std::vector<QRect> &obstacles);
