#pragma once
// Commands of the layout's Arrange menu that ask the user for a value first:
// moving the selection by an offset and simplifying the outlines of the
// selected shapes. Values are typed in the layout's display units. A
// cancelled question changes nothing; an answer that is no value, or a
// selection the command cannot change (all anchored, no shape), raises
// ETrellinError saying why, and changes nothing either.

class TLayout;

// "dx, dy": the selected items that are not anchored move by that much.
void AskMoveItems(TLayout &l);
// A tolerance (more than zero): vertices of the selected shapes' outlines
// that lie closer than that to the line through their neighbours go.
void AskSimplifyShapes(TLayout &l);
