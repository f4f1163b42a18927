#pragma once
// The project's half of adding a measurement as one undo step of its chart
// page: the page records its new curve, this record the measurement's place
// in the project tree, both between one pair of compound markers. Undo takes
// the measurement out of the tree (the record owns it meanwhile), redo puts
// it back where it was.

#include "ui/Undo.h"

#include <memory>

class QWidget;
class Tmeasurement;
class TProjectTree;

class TAddMeasurementUndo final : public TUndo {
public:
    TAddMeasurementUndo(TProjectTree &project, QWidget *page, Tmeasurement *item);
    ~TAddMeasurementUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    TProjectTree &Fproject;
    QWidget *Fpage;
    Tmeasurement *Fitem;
    int Findex = -1;
    std::unique_ptr<Tmeasurement> Fowned; // while out of the tree
};
