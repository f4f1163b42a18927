#pragma once
// The simulation run: brings every chart page of the project up to date with
// its measurements. Each enabled measurement that is not done (every enabled
// one when forced) is executed and its results put into the chart curve of
// its name; a parameter sweep gives one curve segment per value. Failures of
// one measurement go to the Errors list, once while they stand (see
// Tmeasurement::SaidFault), and the run goes on with the next.
// It runs on the user-interface thread from start to end.

class Tdataset;
class TopEquation;
class TSchematicSource;
class TSweep;

// Force: every enabled measurement again; else only those not done.
void DoSimulate(bool Force);

// Marks the measurements that depend on the item as not done and clears
// their results; when there was one, runs DoSimulate(false). A measurement
// depends on a sweep that is its X sweep or parameter sweep, and on a
// schematic page or data set that is its source or a sub-circuit of the
// schematic that is its source, and on the output equation it draws.
// Returns whether there was a dependant.
bool Checkdependency(const TSweep *item);
bool Checkdependency(const TSchematicSource *item);
bool Checkdependency(const Tdataset *item);
bool Checkdependency(const TopEquation *item);
