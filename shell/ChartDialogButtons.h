#pragma once
// Commands of the chart toolbar's buttons that open a chart dialog on the
// active chart page ("Scales", "Edit comments"); none for the other buttons.

#include <QString>

#include <functional>

std::function<void()> ChartButtonCommand(const QString &hint);
