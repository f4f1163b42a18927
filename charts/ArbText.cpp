/*
 * Keeps a text label's place as fractions of the chart size, so it follows a resize, and converts
 * that place to pixels for drawing and back after a move.
 */
#include "charts/ArbText.h"

#include <cmath>

TArbtext::TArbtext() : Font(QStringLiteral("arial"))
{
    Font.setPointSize(8);
}

// The pixel box is not copied, so a copy or clone needs Tographic before its pixel position is
// used.
void TArbtext::Assign(const TArbtext &source)
{
    Font = source.Font;
    Text = source.Text;
    Top = source.Top;
    Left = source.Left;
    selected = source.selected;
    Visible = source.Visible;
}

std::unique_ptr<TArbtext> TArbtext::clone() const
{
    auto t = std::make_unique<TArbtext>();
    t->Assign(*this);
    return t;
}

bool TArbtext::OverText(int X, int Y) const
{
    // All four edges count as inside.
    return Lpl <= X && X <= Lpr && Lpt <= Y && Y <= Lpb;
}

void TArbtext::Tographic(int width, int Height)
{
    // Halves round to even, as all chart geometry does.
    Lpl = int(std::nearbyint(width * Left));
    Lpt = int(std::nearbyint(Height * Top));
}

void TArbtext::Fromgraphic(int width, int Height)
{
    // Reverses Tographic: pixel 100 of a width of 400 gives 0.25. Both sizes must be above zero.
    Left = double(Lpl) / width;
    Top = double(Lpt) / Height;
}
