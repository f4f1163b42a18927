#pragma once
// One power meter model's command set, as data: the driver's operations
// (PowerMeter.cpp) send and read what the model's row holds. The rows are in
// PmFamilies.cpp, one per model.
//
// In frequency texts, {prefix} is the channel's prefix and {ch} the channel
// number; the number goes after one blank (so a text that ends in a blank
// reaches the meter with two), scaled by frequencyScale. An empty text sends
// nothing.

#include "instruments/drivers/PowerMeter.h"

// How a model reads its power.
enum class TPmRead { line, query, nrpz, nsg, mi6960, sensorLibrary, ivi };

struct TPmCommands {
    const char *frequency = "";
    double frequencyScale = 1;
    const char *units = "";
    const char *trigger = "";
    TPmRead read = TPmRead::line;
    const char *readQuery = "";
    // The {prefix} of channel 1 and of the others.
    const char *prefixA = "AE ";
    const char *prefixB = "BE ";
    // A multi-mode instrument put into its power-meter mode before each operation.
    bool selectsMode = false;
};
