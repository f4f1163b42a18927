// The power meter models' command sets (the row type is PmCommands.h).
//
// A new model: add its member to TPMtype (PowerMeter.h) before PM_IVI, give
// it a row in Families() with its display name (FamilyTable.h), and rows in
// tests/instruments/PowerMeterTest.cpp.
#include "instruments/drivers/PmCommands.h"

const TPowerMeter::TFamilies &TPowerMeter::Families()
{
    using enum TPmRead;
    // The IVI model goes through its class driver and has no display name.
    static const TFamilies table = {
        {PM_G8650, "G8650", {.frequency = "{prefix}FR ", .frequencyScale = 1e-6, .units = "MZ", .trigger = "TR2"}},
        {PM_MI6960, "MI-6960", {.trigger = "TR60", .read = mi6960}},
        {PM_HP437B, "HP437B", {.frequency = "FR", .frequencyScale = 1e-6, .units = "MZ", .trigger = "TR2"}},
        {PM_HP438A, "HP438A", {.frequency = "{prefix}FR ", .frequencyScale = 1e-6, .units = "MZ", .trigger = "TR2"}},
        {PM_RSNRVD, "RS-NRVD", {.frequency = "SENSE{ch}:CORR:FREF ", .trigger = "*TRG"}},
        {PM_RSNRP, "RS-NRP", {.frequency = "SENSE{ch}:FREQ ", .trigger = "INIT:IMM", .read = query, .readQuery = "FETCH1?"}},
        {PM_AGLEPM, "AGL-EPM",
         {.frequency = "SENSE{ch}:FREQ ", .trigger = "INIT:IMM", .read = query, .readQuery = "FETCH1? "}},
        {PM_ML24xx, "ML24xx", {.frequency = "CFFRQ {prefix}", .trigger = "TR2 1", .prefixA = "A,", .prefixB = "B,"}},
        {PM_HP436, "HP436", {.trigger = "T"}},
        {PM_ZVH, "ZVH",
         {.frequency = "PMET:FREQ ", .trigger = "INIT:IMM", .read = query, .readQuery = "FETC1:PMET?", .selectsMode = true}},
        {PM_RSNRPZ, "RS-NRPZ", {.frequency = "SENSE:FREQ ", .trigger = "INIT:IMM", .read = nrpz, .readQuery = "FETCH?"}},
        {PM_NSG4070, "NSG4070", {.frequency = "SOUR:FREQ:FIX ", .units = " HZ", .read = nsg}},
        {PM_LBxxx, "LBxxx", {.read = sensorLibrary}},
        {PM_IVI, nullptr, {.read = ivi}},
    };
    return table;
}

const QStringList &TPowerMeter::PMModelNames() { return Families().Names(); }

// A model number no row has reads a line and sends nothing else.
const TPmCommands &TPowerMeter::Commands() const { return Families()[int(GetModel())]; }
