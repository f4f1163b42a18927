#pragma once
// Commands of the layout that ask the user for a value first: moving the
// selection by an offset, simplifying the outlines of the selected shapes
// (the Arrange menu) and the grid step. Values are typed in the layout's
// display units. A cancelled question changes nothing; an answer that is no
// value is refused in the question, which stays open with it selected; a
// selection the command cannot change (all anchored, no shape) raises
// ETrellinError saying why, and changes nothing either.

class TLayout;

// "dx, dy": the selected items that are not anchored move by that much.
void AskMoveItems(TLayout &l);
// A tolerance (more than zero): vertices of the selected shapes' outlines
// that lie closer than that to the line through their neighbours go.
void AskSimplifyShapes(TLayout &l);
// A grid step (more than zero): points drawn, moved and placed snap to
// it while snapping is on, and the grid shows it while it can be drawn.
// True when it was set.
bool AskGridSize(TLayout &l);
