#pragma once
// What the simulated instruments answer to "*IDN?" when they run as programs
// for trying the program by hand: an identity of a real model of their
// dialect that the instrument scan's table knows, so that a scan finds them
// and Add makes the right driver. A dialect whose models the table does not
// know has an identity the scan lists as unknown (Add then says why it
// cannot add it); one whose models the table takes for another kind (the
// IFR 6800 scalar analyser, the ZVH, NRP-Z and NSG 4070 meters) has none and
// answers as the bare simulator does.

#include <string>

// The identity of a dialect by its program option name ("esa", "tds220",
// "34401", ...); empty for a dialect that keeps the simulator's own.
std::string SimIdentity(const std::string &dialect);
