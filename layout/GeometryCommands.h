#pragma once
// The commands a geometry editor's menus run on the selected items of the
// active layer: drawing order, snapping to the grid, union and subtraction,
// mirroring, turning and anchoring. Each change is recorded as one undo step
// in the model's undo buffer; the caller repaints.

#include "layout/GeometryModel.h"
#include "ui/CommandRows.h"

// Drawing order of the active layer, later items on top; one undo step when
// the order changed.
void BringFront(TGeometryModel &m);
void SendBack(TGeometryModel &m);
void Bringforwards(TGeometryModel &m);
void Sendbackwards(TGeometryModel &m);

// The selected items' boxes (a polygon's vertices too) onto the grid, their
// ports following; raises "Operation cannot be applied to items connected to
// ports." and changes nothing when that would take a ported edge off its
// wall (a box whose wall is off the grid).
void Snapselected(TGeometryModel &m);
// The selected items are replaced by the outlines of their union (or of
// the first minus the second), each outline its own selected item with its
// holes cut in; ports on them go to the new edges they lie on. Nothing
// with fewer than two selected; Subtract raises "Operation requires
// selected object count = 2." with more.
void MergeSelected(TGeometryModel &m);
void SubtractSelected(TGeometryModel &m);
// These raise "Operation cannot be applied to items connected to ports."
// when a selected item carries a port, and then change nothing. Mirror
// flips the selected outlines top to bottom about the middle line of the
// selection's box, one item too.
void Mirrorselected(TGeometryModel &m);
// 45 degrees clockwise about the centre of the selection; locked items stay.
void RotateSelected(TGeometryModel &m);
void ToggleAnchorSelected(TGeometryModel &m);

// The editor's menu of commands (ui/CommandRows.h).
extern const TCommandRow<TGeometryModel> GeometryCommands[10];
