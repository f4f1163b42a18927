#pragma once
// A drop-down of named colours, each with its swatch, as the chart dialogs
// offer them; a colour not among the names joins the list when selected.

#include "numeric/Vorntypes.h"

class QComboBox;

void FillColourBox(QComboBox &box);
void SelectColour(QComboBox &box, TColor colour);
TColor SelectedColour(const QComboBox &box);
