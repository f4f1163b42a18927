#pragma once
// The layout page's menus of commands, as tables of rows (ui/CommandRows.h):
// each row's caption, what it runs, how many selected items it needs and any
// further rule. The Arrange button and the right button's menus are filled
// from the same rows.

#include "ui/CommandRows.h"

#include <functional>

class QMenu;
class QObject;
class QToolButton;
class QWidget;
class TLayout;

// Commands on the selection.
extern const std::span<const TCommandRow<TLayout>> LayoutCommands;
// The selection into a cell of the layout, and cells back into items.
extern const TCommandRow<TLayout> LayoutCellCommands[2];
// Commands on the clipboard and the selection (the right button over a
// selected item), and on the whole view (over empty space).
extern const TCommandRow<TLayout> LayoutEditCommands[3];
extern const TCommandRow<TLayout> LayoutSpaceCommands[4];
// Placing a text (asked for first), a drill hole and a free port: the
// outline follows the pointer and a click drops it. Their keys are the
// layout page's (T, H and P).
extern const TCommandRow<TLayout> LayoutPlaceCommands[3];

// How the layout's menus reach it: the rows count its selected items, and
// done runs after each command (to repaint and update the page).
TCommandHooks<TLayout> LayoutCommandHooks(std::function<void()> done);

// A tool button whose menu runs the commands on the selection and the cell
// commands.
QToolButton *LayoutCommandButton(TLayout &layout, QWidget *owner, std::function<void()> done);
