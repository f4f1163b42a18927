#pragma once
// The layout page's menus of commands, as tables: each entry's caption, what
// it runs, how many selected items it needs and any further rule. The Arrange
// button and the right button's menus are filled from the same rows.

#include <functional>
#include <span>

class QMenu;
class QObject;
class QToolButton;
class QWidget;
class TLayout;

struct TLayoutCommand {
    const char *Caption; // null: a separator
    void (*Run)(TLayout &);
    int MinSelected;
    int MaxSelected;                        // 0: no limit
    bool (*Can)(const TLayout &) = nullptr; // a further rule, when given
};
// Commands on the selection.
extern const TLayoutCommand LayoutCommands[26];
// The selection into a cell of the layout, and cells back into items.
extern const TLayoutCommand LayoutCellCommands[2];
// Commands on the clipboard and the selection (the right button over a
// selected item), and on the whole view (over empty space).
extern const TLayoutCommand LayoutEditCommands[3];
extern const TLayoutCommand LayoutSpaceCommands[4];

// Appends the rows to the menu, each enabled by its rules when the menu
// opens; a command's failure is shown to the user. done runs after each
// command (to repaint and update the page).
void AddLayoutCommands(QMenu *menu, std::span<const TLayoutCommand> rows, TLayout &layout, QObject *owner,
                       std::function<void()> done);

// A tool button whose menu runs the commands on the selection and the cell
// commands.
QToolButton *LayoutCommandButton(TLayout &layout, QWidget *owner, std::function<void()> done);
