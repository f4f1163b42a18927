#pragma once
// The settings of one schematic page that its settings dialog edits: the
// diagram's display options, colours, grid and fonts, the property-text
// precision, the netlist's parameters and temperature, and the symbol that
// stands for the page on other pages. The dialog edits a copy; applying it
// is one undo step that puts the settings before it back.

#include "data/FileParser.h"

#include <QStringList>

class TLibItem;
class TSchemFrame;

struct TSchemSettings {
    int PropPrec = 3;
    bool ShowGrid = false;
    bool GridSnap = true;
    TColor Background = 0xFFFFFF;
    TColor Grid = 0;
    TColor General = 0;
    TColor Wire = 0x0000FF;
    double GridSize = 1;
    bool ShowNames = true;
    bool ShowProps = true;
    TFont TextFont;
    TFont RefDesFont;
    TFont ParamFont;
    // "name=value" lines, as the "Parameters" block holds them.
    QStringList Parameters;
    double Temperature = 0; // kelvin
    TLibItem *Symbol = nullptr; // of the symbol library; null for "SUBCKT" + ports

    // What the page has now.
    static TSchemSettings Of(const TSchemFrame &page);
    // Gives the page these settings, as one undo step of its diagram; nothing
    // when they are what the page has. Changed parameters reach the netlist
    // and its "Parameters" block (placed when the page has none), and the
    // page's results are computed again.
    static void Apply(TSchemFrame &page, const TSchemSettings &settings);
};

// Celsius to kelvin and back, as the dialog shows the netlist's temperature.
inline constexpr double KelvinAtZeroCelsius = 273.15;
