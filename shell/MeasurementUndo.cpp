/*
 * Take notes the measurement's index and Put inserts it there again.
 */
#include "shell/MeasurementUndo.h"

#include "shell/ProjectTree.h"

std::unique_ptr<Tmeasurement> TMeasurementKind::Take(TProjectTree &project, Tmeasurement *m, State &place)
{
    // Read first, while the measurement is still in the tree.
    place.Index = project.MeasurementIndex(m);
    return project.TakeMeasurement(m);
}

void TMeasurementKind::Put(TProjectTree &project, std::unique_ptr<Tmeasurement> m, const State &place)
{
    project.InsertMeasurement(place.Page, std::move(m), place.Index);
}
