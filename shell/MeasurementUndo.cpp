#include "shell/MeasurementUndo.h"

#include "shell/ProjectTree.h"

TAddMeasurementUndo::TAddMeasurementUndo(TProjectTree &project, QWidget *page, Tmeasurement *item)
    : Fproject(project), Fpage(page), Fitem(item)
{
}

TAddMeasurementUndo::~TAddMeasurementUndo() = default;

void TAddMeasurementUndo::Undo()
{
    Findex = Fproject.MeasurementIndex(Fitem);
    if (std::unique_ptr<Tmeasurement> taken = Fproject.TakeMeasurement(Fitem))
        Fowned = std::move(taken);
}

void TAddMeasurementUndo::Redo()
{
    if (Fowned)
        Fproject.InsertMeasurement(Fpage, std::move(Fowned), Findex);
}
