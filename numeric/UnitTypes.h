#pragma once
// The kinds of physical quantity and the length units, apart from the unit
// tables (numeric/Quantities.h) so that code which only names a quantity's
// kind needs nothing more.

enum TUnitType {
    UTnone,
    UTFreq,
    UTRes,
    UTCap,
    UTind,
    UTvoltage,
    UTcurrent,
    UTtime,
    UTLength,
    UTpower,
    UTangle,
    UTtemp,
    UTgain,
    UTadm,
};

// The ordinal is the index into the length units of UTLength.
enum TlenUnits {
    lu_fm,
    lu_pm,
    lu_nm,
    lu_um,
    lu_mm,
    lu_cm,
    lu_m,
    lu_km,
    lu_mil,
    lu_Inch,
    lu_feet,
    lu_mile,
};
