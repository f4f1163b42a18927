#pragma once
// The measurement kinds: ten groups of 54 kinds, each with the code the
// project file and the measurement dialog use, the sweep it runs over, where
// its values come from, the unit kind of its quantity and the ports it needs.
// The table drives both the computation and the dialog.

#include "numeric/SweepTypes.h"
#include "numeric/UnitTypes.h"

#include <string>
#include <string_view>

enum TmeasureGroup {
    MG_Port,
    MG_Stab,
    MG_Gain,
    MG_Lin,
    MG_Noise,
    MG_Circ,
    MG_Time,
    MG_LPull,
    MG_MM,
    MG_Equation
};
inline constexpr int MeasureGroupCount = MG_Equation + 1;

// clang-format off
enum TSubmeasure {
    M_S, M_Y, M_Z,
    M_T11, M_T12, M_T21, M_T22,
    M_ABCDA, M_ABCDB, M_ABCDC, M_ABCDD,
    M_H11, M_H12, M_H21, M_H22,
    M_G11, M_G12, M_G21, M_G22,
    M_K, M_D, M_B1, M_B2, M_MU1, M_MU2,
    M_GU, M_GTM, M_GMSG, M_GMAX,
    M_VSWR, M_GD, M_ZODD, M_ZEVEN, M_ZIN,
    M_NF, M_NTMP, M_GOPT, M_FMIN, M_RN,
    M_ISTB, M_OSTB, M_NCIR, M_GCIR,
    M_TIMP, M_TSTP, M_TDR, M_TDRD,
    M_LPCM, M_LPSP,
    M_SDD, M_SCC, M_SDC, M_SCD,
    M_EQ
};
// clang-format on
inline constexpr int MeasureKindCount = M_EQ + 1;

// Where a measurement's values come from: matrices of its source, a
// load-pull data set, or an output equation.
enum Tmeasmode { MM_port, MM_LP, MM_EQ };

// What an XY chart shows of a complex value.
enum TcomplexMod { CM_linmag, CM_Ang, CM_re, CM_im };

struct TmeasureGroupInfo {
    const char *caption; // the dialog's text and the project file's value
    int kinds;           // the group's kinds follow one another in the kind table
};

struct TmeasureKindInfo {
    TmeasureGroup group;
    const char *code;     // "SubMeas=" value, shown in the dialog's kind list
    const char *status;   // the dialog's status text
    const char *helpPage; // "measurements\" + page + ".htm"
    TsweepType sweep;     // the X sweep it needs; st_any every sweep, st_none none
    Tmeasmode mode;
    TUnitType unit; // unit kind of the quantity
    int ports;      // 1, 2 (stimulus and response differ) or 4 ports at least; 0 not by ports
    bool modifier;  // the dialog offers the complex-value modifier
};

const TmeasureGroupInfo &MeasureGroupInfo(TmeasureGroup g);
const TmeasureKindInfo &MeasureKindInfo(TSubmeasure k);
// The first kind of a group.
TSubmeasure FirstKindOf(TmeasureGroup g);
// The four kinds of the Time group run against time; all others against frequency.
bool IsTimeKind(TSubmeasure k);

// The kinds that keep their results until they are cleared (S, ZODD, ZEVEN,
// ZIN, the Time group, LPSP, the Mixed mode group, UDEQ); the others compute
// anew on every run.
bool KeepsResults(TSubmeasure k);

// Whether a kind's complex values are reflection or transmission
// coefficients, which a Smith chart draws and its S-parameter tools take:
// S, the mixed-mode terms, Gopt, the load-pull contours and source points
// of the reflection plane, and a user equation's (the kind alone cannot say
// otherwise). Y, Z, T, ABCD, H, G and the impedances are other quantities.
bool GivesCoefficients(TSubmeasure k);

// By caption or code without regard to case; the first entry (MG_Port, M_S)
// for a text that is in neither table.
TmeasureGroup GroupOfCaption(std::string_view caption);
// Whether a measurement of the kind on a Smith chart (complexChart) or an XY
// chart uses its dB flag: the gains, the noise figures, temperature and
// resistance, the levels of gain and noise circles, and the complex kinds on
// an XY chart, but for their angle (mod). A user equation's complex values
// take it on an XY chart too; the kind alone cannot say so.
bool TakesDb(TSubmeasure k, bool complexChart, TcomplexMod mod = CM_linmag);
TSubmeasure KindOfCode(std::string_view code);
