/*
 * Finds a first position for a symbol's text and pushes it outwards until no obstacle is too near.
 */
#include "schematic/LabelPlacement.h"

const QRect *LabelBlockedBy(const QRect &text, const std::vector<QRect> &obstacles)
{
    // Exactly two free pixels between text and obstacle count as clear; one does not.
    const QRect around = text.adjusted(-LabelGap, -LabelGap, LabelGap, LabelGap);
    for (const QRect &o : obstacles)
        if (o.intersects(around))
            return &o;
    return nullptr;
}

QPoint PlaceLabel(const TLabelPlacing &in)
{
    const QRect &s = in.Symbol;
    // QRect's right edge is its last pixel, hence the + 1: a symbol ending at 99 puts the text at
    // 102, leaving 100 and 101 free.
    QRect text(QPoint(), in.Text);
    if (in.Turned)
        text.moveTo(s.right() + 1 + LabelGap, s.center().y() - in.Text.height() / 2);
    else
        text.moveTo(s.left(), s.top() - LabelGap - in.Text.height());
    // Each move takes the text past one ground for good, so every ground is
    // passed at most once.
    for (std::size_t pass = 0; pass < in.Obstacles.size(); ++pass) {
        const QRect *hit = LabelBlockedBy(text, in.Obstacles);
        if (!hit)
            break;
        if (in.Turned)
            text.moveLeft(hit->right() + 1 + LabelGap);
        else
            text.moveBottom(hit->top() - 1 - LabelGap);
    }
    return text.topLeft();
}
