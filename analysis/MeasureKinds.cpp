/*
 * Holds two constant tables, one row per measurement group and one per kind, and answers questions
 * about a kind from them. Enumerator values serve directly as row numbers, so the rows must stand
 * in the order of TmeasureGroup and TSubmeasure. A compile-time check ties the two tables together
 * through the group sizes. The predicates sort a kind by its group first and then name the single
 * kinds that differ, while two text lookups turn captions and codes back into enumerators. Nothing
 * here changes at run time, so the calls need no order.
 */
#include "analysis/MeasureKinds.h"

#include "analysis/SymbolTable.h"

#include <string>

namespace
{

// The counts cut the kind table into consecutive runs: the 19 port kinds take rows 0 to 18, the 6
// stability kinds rows 19 to 24, and so on up to row 53. A new kind needs its enumerator, its row
// at the same place and a higher count here.
constexpr TmeasureGroupInfo groups[MeasureGroupCount] = {
    {"Port", 19},  {"Stability", 6}, {"Gain", 4},      {"Linear", 5},     {"Noise", 5},
    {"Circle", 4}, {"Time", 4},      {"Load Pull", 2}, {"Mixed mode", 4}, {"Equation", 1},
};

// clang-format off
constexpr TmeasureKindInfo kinds[MeasureKindCount] = {
    {MG_Port, "S", "S Parameters", "SP", st_freq, MM_port, UTnone, 1, true}, // M_S
    {MG_Port, "Y", "Y Parameters", "YP", st_freq, MM_port, UTnone, 1, true}, // M_Y
    {MG_Port, "Z", "Z Parameters", "ZP", st_freq, MM_port, UTnone, 1, true}, // M_Z
    {MG_Port, "T11", "T Parameters", "TP", st_freq, MM_port, UTnone, 2, true}, // M_T11
    {MG_Port, "T12", "T Parameters", "TP", st_freq, MM_port, UTnone, 2, true}, // M_T12
    {MG_Port, "T21", "T Parameters", "TP", st_freq, MM_port, UTnone, 2, true}, // M_T21
    {MG_Port, "T22", "T Parameters", "TP", st_freq, MM_port, UTnone, 2, true}, // M_T22
    {MG_Port, "ABCDA", "ABCD Parameters", "ABCD", st_freq, MM_port, UTnone, 2, true}, // M_ABCDA
    {MG_Port, "ABCDB", "ABCD Parameters", "ABCD", st_freq, MM_port, UTnone, 2, true}, // M_ABCDB
    {MG_Port, "ABCDC", "ABCD Parameters", "ABCD", st_freq, MM_port, UTnone, 2, true}, // M_ABCDC
    {MG_Port, "ABCDD", "ABCD Parameters", "ABCD", st_freq, MM_port, UTnone, 2, true}, // M_ABCDD
    {MG_Port, "H11", "H Parameters", "HP", st_freq, MM_port, UTnone, 2, true}, // M_H11
    {MG_Port, "H12", "H Parameters", "HP", st_freq, MM_port, UTnone, 2, true}, // M_H12
    {MG_Port, "H21", "H Parameters", "HP", st_freq, MM_port, UTnone, 2, true}, // M_H21
    {MG_Port, "H22", "H Parameters", "HP", st_freq, MM_port, UTnone, 2, true}, // M_H22
    {MG_Port, "G11", "G Parameters", "GP", st_freq, MM_port, UTnone, 2, true}, // M_G11
    {MG_Port, "G12", "G Parameters", "GP", st_freq, MM_port, UTnone, 2, true}, // M_G12
    {MG_Port, "G21", "G Parameters", "GP", st_freq, MM_port, UTnone, 2, true}, // M_G21
    {MG_Port, "G22", "G Parameters", "GP", st_freq, MM_port, UTnone, 2, true}, // M_G22
    {MG_Stab, "K", "Stability factor", "Kfactor", st_freq, MM_port, UTnone, 2, false}, // M_K
    {MG_Stab, "D", "Determinant", "Det", st_freq, MM_port, UTnone, 2, false}, // M_D
    {MG_Stab, "B1", "Auxiliary stability factor B1", "B1", st_freq, MM_port, UTnone, 2, false}, // M_B1
    {MG_Stab, "B2", "Auxiliary stability factor B2", "B2", st_freq, MM_port, UTnone, 2, false}, // M_B2
    {MG_Stab, "MU1", "Output geometric stability factor", "MU1", st_freq, MM_port, UTnone, 2, false}, // M_MU1
    {MG_Stab, "MU2", "Input geometric stability factor", "MU2", st_freq, MM_port, UTnone, 2, false}, // M_MU2
    {MG_Gain, "GU", "Unilateral transducer gain", "GU", st_freq, MM_port, UTgain, 2, false}, // M_GU
    {MG_Gain, "GTM", "Unilateral power gain (s12=0)", "GTM", st_freq, MM_port, UTgain, 2, false}, // M_GTM
    {MG_Gain, "GMSG", "Maximum stable gain", "GMSG", st_freq, MM_port, UTgain, 2, false}, // M_GMSG
    {MG_Gain, "GMAX", "Maximum unconditionaly stable gain", "GMAX", st_freq, MM_port, UTgain, 2, false}, // M_GMAX
    {MG_Lin, "VSWR", "Voltage standing wave ratio", "VSWR", st_freq, MM_port, UTnone, 1, false}, // M_VSWR
    {MG_Lin, "GD", "Group delay", "GD", st_freq, MM_port, UTtime, 1, false}, // M_GD
    {MG_Lin, "ZODD", "Odd mode impedance", "ZODD", st_freq, MM_port, UTRes, 2, true}, // M_ZODD
    {MG_Lin, "ZEVEN", "Even mode impedance", "ZEVEN", st_freq, MM_port, UTRes, 2, true}, // M_ZEVEN
    {MG_Lin, "ZIN", "Port complex impedance", "ZIN", st_freq, MM_port, UTRes, 1, true}, // M_ZIN
    {MG_Noise, "NF", "Noise Figure", "NF", st_freq, MM_port, UTgain, 2, false}, // M_NF
    {MG_Noise, "NTMP", "Noise Temperature", "NTMP", st_freq, MM_port, UTtemp, 2, false}, // M_NTMP
    {MG_Noise, "GOPT", "Optimum Noise Figure Match", "GOPT", st_freq, MM_port, UTgain, 2, true}, // M_GOPT
    {MG_Noise, "FMIN", "Minimum Noise Figure", "FMIN", st_freq, MM_port, UTnone, 2, false}, // M_FMIN
    {MG_Noise, "RN", "Noise Resistance", "RN", st_freq, MM_port, UTRes, 2, false}, // M_RN
    {MG_Circ, "ISTB", "Input stabilty circle", "ISTB", st_freq, MM_port, UTnone, 2, false}, // M_ISTB
    {MG_Circ, "OSTB", "Output stability circle", "OSTB", st_freq, MM_port, UTnone, 2, false}, // M_OSTB
    {MG_Circ, "NCIR", "Constant noise circle", "NCIR", st_freq, MM_port, UTgain, 2, false}, // M_NCIR
    {MG_Circ, "GCIR", "Constant gain circle", "GCIR", st_freq, MM_port, UTgain, 2, false}, // M_GCIR
    {MG_Time, "TIMP", "Time domain Impulse response", "TIMP", st_time, MM_port, UTvoltage, 1, false}, // M_TIMP
    {MG_Time, "TSTP", "Time domain Step response", "TSTP", st_time, MM_port, UTvoltage, 1, false}, // M_TSTP
    {MG_Time, "TDR", "Time Domain reflectometry", "TDR", st_time, MM_port, UTRes, 1, false}, // M_TDR
    {MG_Time, "TDRD", "Time Domain reflectometry (DFT)", "TDRD", st_freq, MM_port, UTRes, 1, false}, // M_TDRD
    {MG_LPull, "LPCM", "Load Pull plot contour map", "LPCM", st_none, MM_LP, UTnone, 0, true}, // M_LPCM
    {MG_LPull, "LPSP", "Load Pull plot source Points", "LPSP", st_none, MM_LP, UTnone, 0, true}, // M_LPSP
    {MG_MM, "SDD", "Mixed mode - differential mode in-differential mode out", "Mixedmode", st_freq, MM_port, UTnone, 4, true}, // M_SDD
    {MG_MM, "SCC", "Mixed mode - common mode in-common mode out", "Mixedmode", st_freq, MM_port, UTnone, 4, true}, // M_SCC
    {MG_MM, "SDC", "Mixed mode - differential mode in-common mode out", "Mixedmode", st_freq, MM_port, UTnone, 4, true}, // M_SDC
    {MG_MM, "SCD", "Mixed mode - common mode in-differential out", "Mixedmode", st_freq, MM_port, UTnone, 4, true}, // M_SCD
    {MG_Equation, "UDEQ", "Equation - result of user defined equation", "EQM", st_any, MM_EQ, UTnone, 0, true}, // M_EQ
};
// clang-format on

constexpr bool GroupsMatchKinds()
{
    int first = 0;
    for (int g = 0; g < MeasureGroupCount; ++g) {
        // A count that is too high reaches into the next group's rows, and one too low leaves a
        // row over for the next group, so either stops the build. The order of rows within a group
        // is not checked; the enumerator names at the row ends are there to compare by eye.
        for (int k = first; k < first + groups[g].kinds; ++k)
            if (kinds[k].group != g)
                return false;
        first += groups[g].kinds;
    }
    // The runs must also cover the whole table: 19 + 6 + 4 + 5 + 5 + 4 + 4 + 2 + 4 + 1 = 54.
    return first == MeasureKindCount;
}
static_assert(GroupsMatchKinds(), "each group's kinds follow one another in the kind table");

} // namespace

// Indexes without a range check, so g must be one of the enumerators. The reference is to static
// data and stays valid for the whole run.
const TmeasureGroupInfo &MeasureGroupInfo(TmeasureGroup g)
{
    return groups[g];
}

const TmeasureKindInfo &MeasureKindInfo(TSubmeasure k)
{
    return kinds[k];
}

// Adds up the counts of the groups before g, which gives the row where g begins: for MG_Gain 19 +
// 6 = 25, the value of M_GU. For MG_Port the loop adds nothing and M_S results.
TSubmeasure FirstKindOf(TmeasureGroup g)
{
    int first = 0;
    for (int i = 0; i < g; ++i)
        first += groups[i].kinds;
    return TSubmeasure(first);
}

// Goes by the group, not by the sweep in the kind's row: M_TDRD asks for a frequency sweep
// (st_freq) and still counts as a time kind.
bool IsTimeKind(TSubmeasure k)
{
    return kinds[k].group == MG_Time;
}

bool KeepsResults(TSubmeasure k)
{
    switch (kinds[k].group) {
    case MG_Time:
    case MG_MM:
    case MG_Equation:
        return true;
    default:
        // These kinds belong to groups whose other members compute anew. Of the two load-pull
        // kinds only M_LPSP is kept; M_LPCM gives false.
        return k == M_S || k == M_ZODD || k == M_ZEVEN || k == M_ZIN || k == M_LPSP;
    }
}

bool GivesCoefficients(TSubmeasure k)
{
    // Both load-pull kinds qualify through their group here, unlike in KeepsResults.
    switch (kinds[k].group) {
    case MG_MM:
    case MG_LPull:
    case MG_Equation:
        return true;
    default:
        return k == M_S || k == M_GOPT;
    }
}

bool TakesDb(TSubmeasure k, bool complexChart, TcomplexMod mod)
{
    switch (kinds[k].group) {
    case MG_Gain:
        return true;
    case MG_Noise:
        // Gopt is drawn as it stands on a Smith chart, like the other complex kinds.
        return k != M_GOPT || (!complexChart && mod != CM_Ang);
    // Only the noise and gain circles are drawn for a level that can be given in dB; the stability
    // circles have none.
    case MG_Circ:
        return k == M_NCIR || k == M_GCIR;
    case MG_Port:
    case MG_MM:
    case MG_Lin:
        // The modifier column separates complex kinds from real ones: within MG_Lin, M_ZIN can
        // pass, while M_VSWR and M_GD give false on every chart. An angle has no dB form, hence
        // the test for CM_Ang.
        return kinds[k].modifier && !complexChart && mod != CM_Ang;
    default:
        return false;
    }
}

// Searches from the first row. A text that matches no caption gives the same answer as "Port", so
// a caller that must tell them apart has to compare the text itself.
TmeasureGroup GroupOfCaption(std::string_view caption)
{
    for (int g = 0; g < MeasureGroupCount; ++g)
        if (SameName(groups[g].caption, std::string(caption)))
            return TmeasureGroup(g);
    return MG_Port;
}

// Searches the codes as GroupOfCaption does the captions: "gmax" gives M_GMAX. The first match
// wins, so codes must stay unique over all groups, not just within one.
TSubmeasure KindOfCode(std::string_view code)
{
    for (int k = 0; k < MeasureKindCount; ++k)
        if (SameName(kinds[k].code, std::string(code)))
            return TSubmeasure(k);
    return M_S;
}
