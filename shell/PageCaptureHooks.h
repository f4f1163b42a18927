#pragma once
// The chart page's "Capture" items, run on the instrument chosen in the
// capture toolbar; "ScreenSnap" reads the trace the trace selector names.

#include <functional>

void InstallPageCapture(std::function<int()> selectedTrace);
