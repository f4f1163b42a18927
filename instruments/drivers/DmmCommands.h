#pragma once
// One multimeter family's command set, as data (rows in DmmFamilies.cpp). An
// empty command sends nothing. "reads" counts the lines read after a command
// that went out (the Fluke models answer every command with a line).

#include "instruments/drivers/Dmm.h"

#include <array>

enum class TDmmTypeAsk { none, scpi, fluke };
enum class TDmmRead { none, query, fluke, byType };

struct TDmmCommands {
    const char *reset = "";
    int resetReads = 0;
    const char *takeSweep = "";
    int takeSweepReads = 0;
    const char *single = "";
    const char *cont = "";

    // By TMtype (mmtdcvolts .. mmtFreq); the Fluke models add the channel suffix.
    std::array<const char *, 7> measType{"", "", "", "", "", "", ""};
    bool channelSuffix = false;
    int measTypeReads = 0;
    TDmmTypeAsk typeAsk = TDmmTypeAsk::none;

    // By range index 0 .. 7; the ohms column for resistance where a family has one.
    std::array<const char *, 8> range{"", "", "", "", "", "", "", ""};
    std::array<const char *, 8> rangeOhms{"", "", "", "", "", "", "", ""};
    int rangeReads = 0;

    TDmmRead read = TDmmRead::none;
    const char *readQuery = "";
    // The byType read: the query per TMtype; an empty one reads 0 without a transfer.
    std::array<const char *, 7> readByType{"", "", "", "", "", "", ""};
};

// The type a SCPI "CONF?" answer (upper-cased) names: every match of the
// list overwrites the one before, so "VOLT:AC" wins over "VOLT".
TMtype ScpiMeasType(const QString &answer, TMtype current);
// The type a Fluke "FUNCn?" answer names; current when none.
TMtype FlukeMeasType(const QString &answer, TMtype current);
