#pragma once
// The frequency sweep a data set brings into the project: a list sweep named
// after the data set with ".Freq", holding the data set's own frequencies, so
// that measurements of it can be evaluated exactly where it has data.

#include "simulator/Sweep.h"

#include <memory>

class Tdataset;

// The sweep's name for a data set of that name.
QString DatasetSweepName(const QString &datasetName);

// Touchstone: its frequencies in its file's unit; MDIF: those of its first
// block, in GHz; load-pull sweep plan: its frequency entries as the file
// gives them. nullptr for the kinds that have no frequency list (plain
// load-pull and IBIS).
std::unique_ptr<TSweep> MakeDatasetSweep(const Tdataset &d);
