#pragma once
// Physical quantities and their units of measure: the unit words of each
// quantity with their multipliers to the base unit, conversion to and from
// the base unit (dB, dBm, °C and the like by formula) and the engineering
// prefix letter of a value.

#include "numeric/UnitTypes.h"

#include <string>
#include <string_view>
#include <vector>

// A variable of the simulator's equations.
struct Tvariable {
    std::string name;
    double value = 0;
    double maxval = 0;
    double minval = 0;
    double tol = 0;
    int index = 0;
    bool isparam = false;
    bool Optimize = false;
    bool Percent = false;
    bool Yield = false;
};

int UnitCount(TUnitType q);
// The unit word; a negative index counts as 0, one past the table gives "".
std::string UnitName(TUnitType q, int index);
// The first unit of q whose word matches without regard to case; 0 when none does.
int UnitIndex(std::string_view word, TUnitType q);
// The multiplier to the base unit: NaN for units converted by formula, 1 for
// an index outside the table.
double UnitFactor(TUnitType q, int index);
void ListUnits(TUnitType q, std::vector<std::string> &list);
// True when the whole text is a number in plain notation with "." as decimal separator.
bool IsValidNumber(std::string_view text);
double ToSI(TUnitType q, int index, double x);
double FromSI(TUnitType q, int index, double x);
void PrefixLetter(double x, std::string &letter);
