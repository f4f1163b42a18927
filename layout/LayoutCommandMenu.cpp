/*
 * Holds the tables of commands that menus offer for a layout, and builds the tool button whose
 * menu shows two of them. A row calls straight into the layout or its mouse handler, or asks the
 * user first through a prompt. LayoutCommandHooks supplies the count of selected items that the
 * rows' needs are set against, and the callback to run after a command. LayoutCommandButton makes
 * the hooks of both its tables from the same callback, so selection and cell commands end alike.
 */
#include "layout/LayoutCommandMenu.h"

#include "layout/CopyList.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutText.h"
#include "layout/SelectionPrompts.h"
#include "platform/UserPrompt.h"

#include <QMenu>

#include <utility>

namespace {
// The first number is the least count of selected items. Subtract alone has a second one, 2,
// because SubtractSelected raises an error for more than two items. Rows with a null caption stand
// between groups and run nothing.
const TCommandRow<TLayout> SelectionCommands[] = {
    {"Align Left", [](TLayout &l) { l.AlignItems(loleft); }, 2, 0},
    {"Align Right", [](TLayout &l) { l.AlignItems(loright); }, 2, 0},
    {"Align Centre", [](TLayout &l) { l.AlignItems(loCenter); }, 2, 0},
    {"Align Top", [](TLayout &l) { l.AlignItems(loTop); }, 2, 0},
    {"Align Bottom", [](TLayout &l) { l.AlignItems(lobottom); }, 2, 0},
    {"Align Middle", [](TLayout &l) { l.AlignItems(loMiddle); }, 2, 0},
    {nullptr, nullptr, 0, 0},
    {"Rotate Right", [](TLayout &l) { l.RotateSelected(); }, 1, 0},
    {"Rotate Left", [](TLayout &l) { l.RotateSelectedLeft(); }, 1, 0},
    {"Mirror", [](TLayout &l) { l.MirrorSelected(); }, 1, 0},
    {"Flip Left to Right", [](TLayout &l) { l.FlipSelected(false); }, 1, 0},
    {"Grow 10%", [](TLayout &l) { l.MagnifySelected(10, 0, false); }, 1, 0},
    {"Shrink 10%", [](TLayout &l) { l.MagnifySelected(10, 1, false); }, 1, 0},
    {"Snap to Grid", [](TLayout &l) { l.Snaptogrid(); }, 1, 0},
    {"Anchor", [](TLayout &l) { l.ToggleAnchorSelected(); }, 1, 0},
    {nullptr, nullptr, 0, 0},
    {"Bring to Front", [](TLayout &l) { l.BringFront(); }, 1, 0},
    {"Send to Back", [](TLayout &l) { l.SendBack(); }, 1, 0},
    {"Bring Forward", [](TLayout &l) { l.Bringforwards(); }, 1, 0},
    {"Send Backward", [](TLayout &l) { l.Sendbackwards(); }, 1, 0},
    {nullptr, nullptr, 0, 0},
    {"Merge", [](TLayout &l) { l.MergeSelected(); }, 2, 0},
    {"Subtract", [](TLayout &l) { l.SubtractSelected(); }, 2, 2},
    {"Intersect", [](TLayout &l) { l.IntersectSelected(); }, 2, 0},
    {"Xor", [](TLayout &l) { l.XorSelected(); }, 2, 0},
    {nullptr, nullptr, 0, 0},
    {"Move...", AskMoveItems, 1, 0},
    {"Simplify Outlines...", AskSimplifyShapes, 1, 0},
};
} // namespace
// The span carries the table's length, so rows can be added without touching the header; the
// arrays below have their sizes declared there.
const std::span<const TCommandRow<TLayout>> LayoutCommands = SelectionCommands;

// The last entry is the same test the command makes before it changes anything, so the menu and
// the command agree.
const TCommandRow<TLayout> LayoutCellCommands[2] = {
    {"Group", [](TLayout &l) { l.GroupSelected(); }, 1, 0, [](const TLayout &l) { return l.CanGroupSelected(); }},
    {"Explode Cell", [](TLayout &l) { l.ExplodeSelected(); }, 1, 0,
     [](const TLayout &l) { return l.CanExplodeSelected(); }},
};

const TCommandRow<TLayout> LayoutEditCommands[3] = {
    {"Cut", [](TLayout &l) { l.CutItems(); }, 1, 0},
    {"Copy", [](TLayout &l) { l.CopyItems(); }, 1, 0},
    {"Delete", [](TLayout &l) { l.DeleteSelected(); }, 1, 0},
};

// These need no selection; Paste depends on the copy list and Select All on the layout having
// items.
const TCommandRow<TLayout> LayoutSpaceCommands[4] = {
    {"Paste", [](TLayout &l) { l.PasteItems(); }, 0, 0, [](const TLayout &) { return !CopyList().empty(); }},
    {"Select All", [](TLayout &l) { l.Selectall(true); }, 0, 0, [](const TLayout &l) { return l.Count() > 0; }},
    {"Zoom Box", [](TLayout &l) { l.Mouse().Selectzoom(); }, 0, 0},
    {"Fit", [](TLayout &l) { l.FitView(); }, 0, 0},
};

namespace {

void AskPlaceText(TLayout &l)
{
    bool ok = false;
    const QString text = UserPrompt().AskText(QStringLiteral("Place Text"), QStringLiteral("Text:"), QString(), &ok);
    // A cancelled prompt or a blank text places nothing. Trimming serves this test alone: the text
    // is placed with its spaces.
    if (ok && !text.trimmed().isEmpty())
        l.Mouse().PlaceText(std::make_unique<Tlayouttext>(&l, text));
}

} // namespace

// The null stands for no further rule and is there to reach the key that follows it.
const TCommandRow<TLayout> LayoutPlaceCommands[3] = {
    {"Place Text...", AskPlaceText, 0, 0, nullptr, Qt::Key_T},
    {"Place Hole", [](TLayout &l) { l.Mouse().PlaceHole(); }, 0, 0, nullptr, Qt::Key_H},
    {"Place Port", [](TLayout &l) { l.Mouse().PlacePort(); }, 0, 0, nullptr, Qt::Key_P},
};

TCommandHooks<TLayout> LayoutCommandHooks(std::function<void()> done)
{
    return {[](const TLayout &l) { return int(l.SelectedItems(false).size()); }, {}, std::move(done)};
}

QToolButton *LayoutCommandButton(TLayout &layout, QWidget *owner, std::function<void()> done)
{
    auto *menu = new QMenu(owner);
    // The callback is copied, not moved, because the second table needs it too.
    AddCommandRows(menu, LayoutCommands, layout, owner, LayoutCommandHooks(done));
    menu->addSeparator();
    AddCommandRows(menu, LayoutCellCommands, layout, owner, LayoutCommandHooks(done));
    return CommandButton(menu, QStringLiteral("Arrange"), QStringLiteral("LayoutCommands"));
}
