#pragma once
// The layout page's menu of commands on the selection, as a table: each
// entry's caption, what it runs and how many selected items it needs.

#include <functional>

class QToolButton;
class QWidget;
class TLayout;

struct TLayoutCommand {
    const char *Caption;
    void (*Run)(TLayout &);
    int MinSelected;
    int MaxSelected; // 0: no limit
};
extern const TLayoutCommand LayoutCommands[26];

// A tool button whose menu runs the commands on the layout, each enabled by
// the selected count when the menu opens; a command's failure is shown to the
// user. done runs after each command (to repaint and update the page).
QToolButton *LayoutCommandButton(TLayout &layout, QWidget *owner, std::function<void()> done);
