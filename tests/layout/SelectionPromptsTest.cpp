// The layout's Arrange menu commands that ask for a value: moving the
// selection by a typed offset and simplifying outlines, each one undo step.

#include "tests/layout/LayoutBench.h"

#include "layout/LayoutCommandMenu.h"
#include "platform/UserPrompt.h"

#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TPromptBench : TLayoutBench {
    TPromptBench() : TLayoutBench(400, 200)
    {
        // An empty list stands for the last argument. The commands act on the bench's own layout,
        // so a test changes shapes through the menu and reads the result from the shapes directly.
        button.reset(LayoutCommandButton(layout, &owner, {}));
        // Typed in micrometres on a layout kept in millimetres.
        layout.BaseUnits = lu_mm;
        // A typed 1000 therefore means 1 in the coordinates that the shapes hold.
        layout.Units = lu_um;
    }
    // Compares the whole caption, dots included, and gives null when no action has it. Enabled and
    // Run use the result at once, so they need a caption that is in the menu.
    QAction *Action(const char *caption) const
    {
        for (QAction *a : button->menu()->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        return nullptr;
    }
    bool Enabled(const char *caption) const
    {
        // Stands in for opening the menu, which no test does, so that what is connected to the
        // signal can update the actions before their state is read.
        emit button->menu()->aboutToShow();
        return Action(caption)->isEnabled();
    }
    // Triggers the command with these answers; what it showed.
    QStringList Run(const char *caption, QStringList answers)
    {
        // A new prompt for each call, so neither answers nor messages carry over from an earlier
        // command. It is declared before the scope that points to it and so outlives it.
        TScriptedPrompt prompt;
        const TPromptScope scope(&prompt);
        for (const QString &a : answers)
            prompt.texts.push_back(a);
        Action(caption)->trigger();
        return prompt.shown;
    }
    // Declared before the button and so destroyed after it: a child widget that goes first leaves
    // its parent's list, while a parent that goes first would delete the child itself.
    QWidget owner;
    std::unique_ptr<QToolButton> button;
};

} // namespace

TEST(SelectionPrompts, MoveShiftsTheUnanchoredSelectionByATypedOffsetInOneStep)
{
    TPromptBench b;
    TbasicShape *a = b.Rect(0, 0, 2, 2);
    TbasicShape *anchored = b.Rect(5, 0, 2, 2);
    TbasicShape *other = b.Rect(10, 0, 2, 2);
    EXPECT_FALSE(b.Enabled("Move...")) << "nothing selected";
    anchored->Setselected(true);
    // Locking does not disable the command; with only a locked shape selected it is still offered,
    // and the refusal comes as a message when it runs.
    anchored->Locked = true;
    ASSERT_TRUE(b.Enabled("Move..."));
    EXPECT_EQ(b.Run("Move...", {QStringLiteral("1, 1")}),
              QStringList{QStringLiteral("The selected items are anchored: nothing can move.")});
    EXPECT_DOUBLE_EQ(anchored->pos.x, 5);
    // The selection is now mixed: the locked shape stays in it and is passed over without a
    // message.
    a->Setselected(true);

    // Emptied so that CanUndo() being false after a single Undo shows that the whole move was one
    // step.
    b.layout.UndoBuffer().Clear();
    EXPECT_TRUE(b.Run("Move...", {QStringLiteral("1000, -500")}).isEmpty());
    EXPECT_DOUBLE_EQ(a->pos.x, 1);
    EXPECT_DOUBLE_EQ(a->pos.y, -0.5);
    EXPECT_DOUBLE_EQ(anchored->pos.x, 5);
    EXPECT_DOUBLE_EQ(other->pos.x, 10);
    b.layout.Undo();
    EXPECT_DOUBLE_EQ(a->pos.x, 0);
    EXPECT_DOUBLE_EQ(a->pos.y, 0);
    EXPECT_FALSE(b.layout.CanUndo());
    b.layout.Redo();
    EXPECT_DOUBLE_EQ(a->pos.x, 1);
    EXPECT_DOUBLE_EQ(a->pos.y, -0.5);

    // Cancelled or unreadable: nothing moves, and only the unreadable answer is told.
    const struct {
        const char *name;
        QStringList answers;
        // Null where no message is expected, as for a cancelled prompt, which is scripted by
        // giving no answers.
        const char *shown;
    } rows[] = {
        {"cancelled", {}, nullptr},
        {"one number", {QStringLiteral("1000")}, "\"1000\" is not an offset: give two numbers, dx and dy."},
        {"a word", {QStringLiteral("1 mm, 2")}, "\"1 mm, 2\" is not an offset: give two numbers, dx and dy."},
    };
    // The rows share the position left by the Redo above, (1, -0.5), and each must leave it as it
    // is for the next.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList shown = b.Run("Move...", r.answers);
        EXPECT_EQ(shown, r.shown ? QStringList{QString::fromUtf8(r.shown)} : QStringList());
        EXPECT_DOUBLE_EQ(a->pos.x, 1);
        EXPECT_DOUBLE_EQ(a->pos.y, -0.5);
    }
}

TEST(SelectionPrompts, SimplifyDropsNearlyStraightVerticesOfTheSelectedShapesInOneStep)
{
    TPromptBench b;
    const auto poly = [&b](std::initializer_list<Tvertex> pts) {
        auto s = std::make_unique<TbasicShape>(nullptr, ctPoly);
        for (const Tvertex &v : pts)
            s->Points.AddVertex(v);
        s->Layer = b.stack.FindLayerEx("TopCopper");
        s->Invalidate(true);
        // The layout takes ownership; the returned pointer is for looking at the shape while the
        // layout holds it.
        return static_cast<TbasicShape *>(b.layout.AddItem(std::move(s)));
    };
    // (1, 0.1) is 0.1 off the line from (0, 0) to (2, 0); (1, 2.4) is 0.4 off its line.
    TbasicShape *bent = poly({{0, 0}, {1, 0.1}, {2, 0}, {2, 2}, {1, 2.4}, {0, 2}});
    // It has the same 0.1 bend as the selected shape, so only its not being selected keeps it at
    // four vertices.
    TbasicShape *other = poly({{0, 0}, {1, 0.1}, {2, 0}, {2, 2}});
    TportedItem *pad = b.Pad(20, 0);
    pad->Setselected(true);
    ASSERT_TRUE(b.Enabled("Simplify Outlines..."));
    EXPECT_EQ(b.Run("Simplify Outlines...", {QStringLiteral("200")}),
              QStringList{QStringLiteral("No shape is selected: only shapes have outlines to simplify.")});
    pad->Setselected(false);
    bent->Setselected(true);
    const Tpolygon before = bent->Points.Copy();

    b.layout.UndoBuffer().Clear();
    // A tolerance of 200 um takes the first bend and keeps the second.
    EXPECT_TRUE(b.Run("Simplify Outlines...", {QStringLiteral("200")}).isEmpty());
    // The bends are 100 um and 400 um off their lines; only the first is below 200, so six
    // vertices become five.
    ASSERT_EQ(bent->Points.Fsize, 5);
    // No other vertex has y = 0.1, so its absence tells which one was dropped, wherever the
    // outline now starts.
    for (int k = 0; k < bent->Points.Fsize; ++k)
        EXPECT_NE(bent->Points.GetVertex(k).y, before.GetVertex(1).y) << k;
    EXPECT_EQ(other->Points.Fsize, 4) << "not selected";
    b.layout.Undo();
    ASSERT_EQ(bent->Points.Fsize, 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(bent->Points.GetVertex(k).x, before.GetVertex(k).x);
        EXPECT_DOUBLE_EQ(bent->Points.GetVertex(k).y, before.GetVertex(k).y);
    }
    EXPECT_FALSE(b.layout.CanUndo());

    // The shape must still be selected here, or the answer would be the message about no shape
    // instead of the one about the tolerance.
    for (const char *answer : {"0", "-5", "x"}) {
        SCOPED_TRACE(answer);
        const QString text = QString::fromLatin1(answer);
        EXPECT_EQ(b.Run("Simplify Outlines...", {text}),
                  QStringList{"\"" + text + "\" is not a tolerance: give one number above zero."});
        EXPECT_EQ(bent->Points.Fsize, 6);
    }
}
