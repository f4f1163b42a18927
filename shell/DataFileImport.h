#pragma once
// Data files brought into the project from the open routine, and the
// dialogs that show them: the property dialogs of Touchstone, MDIF and IBIS
// data sets, the load-pull dialog, and the MDIF builder.

#include <QString>

#include <memory>

class TMainForm;
class Tdataset;

// Reads a file into a data set of its kind and adds it to the project with
// AddDataFile. nullptr for a file of no known kind. A file that cannot be
// read raises and adds nothing.
Tdataset *ImportDataFile(const QString &fn);
// Adds a data set to the project under a name no data file has (name,
// name_1, name_2, ..., without regard to case) and, unless a project is
// being read, its frequency sweep "<name>.Freq".
Tdataset *AddDataFile(std::unique_ptr<Tdataset> d);

// The dialog that fits the data set: the property dialog of a Touchstone,
// MDIF or IBIS data set, the load-pull dialog of a load-pull one.
void ShowDataFileProperties(Tdataset &d);
// The load-pull dialog with the data set (the one it holds when d is nullptr).
void ShowLoadPull(Tdataset *d);

// Double click on a data file, Tools > Load Pull and Tools > Mdif builder.
void InstallDataFiles(TMainForm &form);
