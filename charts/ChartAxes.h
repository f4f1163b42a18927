#pragma once
// The three axes a chart control of either kind has: the frequency or X
// axis along the bottom and the left and right value axes.

enum class TChartAxis { X, Left, Right };
