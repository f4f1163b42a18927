#pragma once
// How wide a window must be for its title bar to show its title whole: the
// title at the bold font window managers commonly use, beside the bar's icon
// and buttons.

class QWidget;

int WidthForTitle(const QWidget &window);
