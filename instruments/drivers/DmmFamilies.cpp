// The multimeter families' command sets (the row type is DmmCommands.h).
//
// A new model: add its member to TDMMtype (Dmm.h) before DMM_IVI, write its
// block here (or take one it shares), give it a row in Families() with its
// display name (FamilyTable.h), and rows in tests/instruments/DmmTest.cpp.
#include "instruments/drivers/DmmCommands.h"

namespace {

using C = TDmmCommands;

C Scpi()
{
    C c;
    c.reset = "*RST";
    c.takeSweep = "INIT";
    c.measType = {"CONF:VOLT", "CONF:CURR", "CONF:VOLT:AC", "CONF:CURR:AC", "CONF:TEMP", "CONF:RES", "CONF:FREQ"};
    c.typeAsk = TDmmTypeAsk::scpi;
    c.read = TDmmRead::query;
    c.readQuery = "READ?";
    return c;
}

// Reading and triggering only.
C U2741()
{
    C c;
    c.reset = "*RST";
    c.takeSweep = "INIT";
    c.read = TDmmRead::query;
    c.readQuery = "READ?";
    return c;
}

// The Fluke models answer every command with a line.
C Fluke()
{
    C c;
    c.reset = "*RST; Rems; FORMAT 1";
    c.resetReads = 2;
    c.takeSweep = "*TRG";
    c.takeSweepReads = 2;
    c.measType = {"VDC", "ADC", "VAC", "AAC", "", "OHMS", "FREQ"};
    c.channelSuffix = true;
    c.measTypeReads = 1;
    c.typeAsk = TDmmTypeAsk::fluke;
    c.range = {"AUTO", "1", "2", "3", "4", "5", "4", "5"};
    c.rangeReads = 1;
    c.read = TDmmRead::fluke;
    return c;
}

C Hp3478()
{
    C c;
    c.reset = "H0";
    c.takeSweep = "T3";
    c.single = "T4";
    c.cont = "T1";
    c.measType = {"F1", "F5", "F2", "F6", "", "F3", ""};
    c.range = {"RA", "R-2", "R-1", "R0", "R1", "R2", "", ""};
    c.rangeOhms = {"RA", "R3", "R4", "R5", "R6", "R7", "", ""};
    c.read = TDmmRead::byType;
    c.readByType = {"H1", "H5", "H2", "H6", "", "H3", ""};
    return c;
}

bool Has(const QString &s, const char *word) { return s.contains(QLatin1String(word)); }

} // namespace

const Tdmm::TFamilies &Tdmm::Families()
{
    // One row per model: its ordinal, its name in the model list and its
    // block. The IVI model goes through its class driver and sends nothing here.
    static const TFamilies table = {
        {AGL34401, "AGL3440x", Scpi()}, {AGL34410, "AGL3441x", Scpi()}, {AGL34460, "AGL3446x", Scpi()},
        {AGLU2741, "U2741", U2741()},   {FLK8808, "FLK8808", Fluke()},  {FLK8845, "FLK8845", Fluke()},
        {HP3478, "HP3478", Hp3478()},   {DMM_IVI, nullptr, C{}},
    };
    return table;
}

const QStringList &Tdmm::ModelNames() { return Families().Names(); }

const TDmmCommands &Tdmm::Commands() const { return Families()[int(GetModel())]; }

TMtype ScpiMeasType(const QString &answer, TMtype current)
{
    struct TRow {
        const char *word;
        TMtype type;
    };
    static const TRow rows[] = {{"VOLT", mmtdcvolts}, {"CURR", mmtdcamps}, {"VOLT:AC", mmtacvolts},
                                {"CURR:AC", mmtacamps}, {"RES", mmtohms},  {"TEMP", mmttemp},
                                {"FREQ", mmtFreq}};
    const QString u = answer.toUpper();
    for (const TRow &r : rows)
        if (Has(u, r.word))
            current = r.type;
    return current;
}

TMtype FlukeMeasType(const QString &answer, TMtype current)
{
    struct TRow {
        const char *word;
        TMtype type;
    };
    static const TRow rows[] = {{"VDC", mmtdcvolts}, {"ADC", mmtdcamps}, {"VAC", mmtacvolts}, {"AAC", mmtacamps},
                                {"OHMS", mmtohms},   {"TEMP", mmttemp},  {"FREQ", mmtFreq}};
    for (const TRow &r : rows)
        if (Has(answer, r.word))
            return r.type;
    return current;
}
