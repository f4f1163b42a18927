/*
 * Drives a real diagram widget with mouse and key events and checks the model behind it:
 * selection, dragging, wiring, zooming, clipboard keys, probing and placing. The fixture builds a
 * model with two boxes and a shown window on it; its helpers turn a gesture into the events a
 * platform would send, so view, tools and model are tested together. Expected numbers follow from
 * the one pixel per unit scale that SetUp establishes. Where the result is a drawing, dark pixels
 * of a grabbed image are counted.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"

#include <QTest>

namespace {

// A diagram window of 400 by 300 pixels on the offscreen screen, a pixel a
// world unit, with two boxes: A at (50, 50) and B at (150, 50), each 20 by
// 10 with a pin in the middle of either end.
struct TEditSheet : ::testing::Test {
    // Must stay ahead of View, which is built on a reference to it: members are constructed in
    // this order and destroyed in reverse, so the model outlives its window.
    TDiagramModel D;
    TDiagram View{D};
    std::unique_ptr<TLibItem> box = MakeLibItem("BOX", 20, 10, {{0, 5}, {20, 5}});
    Tsymbol *A = nullptr;
    Tsymbol *B = nullptr;

    void SetUp() override
    {
        View.resize(400, 300);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
        // Comes after the window is shown, so that the scale is set for its final size.
        ShowAsPixels(D, 400, 300);
        A = PlaceSymbol(D, *box, "A1", 50, 50);
        B = PlaceSymbol(D, *box, "B1", 150, 50);
        // Placing the boxes has left undo steps; without this the tests that expect a count of 0
        // would fail.
        D.UndoBuffer().Clear();
        D.Repaint();
    }
    // A move event to the widget itself: QTest only moves the cursor when no
    // button is down, and the platform may drop a move to where it already is.
    void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // Qt reports no changed button for a move; the held ones go in the separate set. A move
        // without them counts as hovering, not dragging.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), View.mapToGlobal(QPointF(p)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(&View, &move);
    }
    // A pointer moves there first, as a real one does, so that the hover sets the cursor.
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier, bool hover = true)
    {
        if (hover)
            Move(p);
        QTest::mouseClick(&View, Qt::LeftButton, mods, p);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Move(from);
        QTest::mousePress(&View, Qt::LeftButton, mods, from);
        // The left button is passed as held, or the move would not continue the drag begun by the
        // press.
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(&View, Qt::LeftButton, mods, to);
    }
    // What the platform sends: press, release, double click, release.
    void DoubleClick(QPoint p)
    {
        Click(p);
        QTest::mouseDClick(&View, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, p);
    }
    // One flag for each item in sheet order, so A comes first, then B, then whatever a test adds.
    std::vector<bool> Selection() const
    {
        std::vector<bool> s;
        for (int i = 0; i < D.ItemCount(); ++i)
            s.push_back(D.GetItem(i)->selected());
        return s;
    }
};

// Counts the pixels darker than mid grey. QRect's right and bottom are the last pixels inside it,
// hence the inclusive loops; the rectangle must lie within the image.
int Dark(const QImage &image, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST_F(TEditSheet, ClicksSelectAndDeselectAndShiftKeepsTheRest)
{
    Click({60, 55});
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    // A second click on the same spot, the pointer not moved, deselects.
    Click({60, 55}, Qt::NoModifier, false);
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false}));
    Click({60, 55});
    Click({160, 55}, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true}));
    Click({160, 55}, Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false})) << "Shift toggles one";
    Click({160, 55});
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true})) << "without Shift the rest goes";
    Click({300, 200});
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false})) << "empty sheet";

    // A plain click on a label selects the label alone; Shift toggles it twice.
    View.EnsurePainted();
    const QPoint label((A->PRlpL + A->PRlpR) / 2, (A->PRlpT + A->PRlpB) / 2);
    // B is selected beforehand to show that a plain click on a label also clears the selected
    // parts.
    B->SetSelected(true);
    Click(label);
    EXPECT_TRUE(A->PRSelected);
    EXPECT_FALSE(A->selected());
    EXPECT_FALSE(B->selected());
    Click(label, Qt::ShiftModifier, false);
    EXPECT_TRUE(A->PRSelected);
}

TEST_F(TEditSheet, ARubberBandSelectsWhatLiesWhollyInside)
{
    Tconnection *w = D.Newconnection(A->Nodes[1].get(), B->Nodes[0].get());
    int changes = 0;
    D.OnStateChange = [&changes](TDiagramModel *) { ++changes; };
    // A covers 50 to 70 across and 50 to 60 down, inside this band. B starts at 150, beyond the
    // band's edge at 100, and takes the wire's far end with it.
    Drag({40, 20}, {100, 80});
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(w->selected) << "one end outside";
    EXPECT_GT(changes, 0);
    EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmnone);
    // B ends at 170, so the band to 185 now holds both boxes and the whole wire.
    Drag({40, 20}, {185, 80});
    EXPECT_EQ(Selection(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(w->selected);
    // The band starts at 75, just right of A and of the wire's start at (70, 55).
    Drag({75, 20}, {185, 80});
    EXPECT_EQ(Selection(), (std::vector<bool>{false, true})) << "A sticks out, and the wire's end";
    EXPECT_FALSE(w->selected);
}

TEST_F(TEditSheet, DraggingMovesTheSelectionAndWiresPinsThatMeet)
{
    int events = 0;
    D.OnDataChanged = [&events](TDiagramModel *) { ++events; };
    Click({160, 55});
    ASSERT_TRUE(B->selected());

    // Away and back: nothing to undo.
    Move({160, 55});
    ASSERT_EQ(View.Tools().DiagramCursor(), dcSizeAll);
    QTest::mousePress(&View, Qt::LeftButton, Qt::NoModifier, {160, 55});
    Move({200, 90}, Qt::LeftButton);
    // The pointer went 40 to the right and B follows while the button is down: 150 + 40 = 190.
    EXPECT_EQ(B->Xorg, 190);
    Move({160, 55}, Qt::LeftButton);
    QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, {160, 55});
    EXPECT_EQ(B->Xorg, 150);
    // A move that comes to nothing must leave no step, and the group opened for the drag has to be
    // closed all the same.
    EXPECT_EQ(D.UndoBuffer().Count(), 0);
    EXPECT_FALSE(D.Incompound);
    const int before = events;
    D.SetDataChanged();
    // A drag must not leave change notices switched off behind it.
    EXPECT_EQ(events, before + 1) << "later changes are still heard";

    // B's left pin onto A's right pin: a wire joins them; one undo takes both.
    Drag({160, 55}, {80, 55});
    EXPECT_EQ(B->Xorg, 70);
    ASSERT_EQ(D.ConnectionCount(), 1);
    EXPECT_EQ(D.GetConnection(0)->StartNode(), A->Nodes[1].get());
    EXPECT_EQ(D.GetConnection(0)->EndNode(), B->Nodes[0].get());
    D.undo();
    EXPECT_EQ(B->Xorg, 150);
    EXPECT_EQ(D.ConnectionCount(), 0);
}

// A drag from a pin draws a wire whether or not a wire already ends there,
// and whether or not the pointer rested on the pin before the press (a
// second drag from the pin the last wire ended on starts without a move).
TEST_F(TEditSheet, ADragFromAPinWhereAWireEndsDrawsAnotherWire)
{
    std::unique_ptr<TLibItem> box3 = MakeLibItem("BOX", 20, 10, {{0, 5}, {20, 5}});
    Tsymbol *C = PlaceSymbol(D, *box3, "C1", 150, 150);
    D.Repaint();
    // A's right pin is at 50 + 20 across and 50 + 5 down; B's left pin is at its origin plus (0,
    // 5).
    const QPoint aRight(70, 55), bLeft(150, 55);
    Drag(aRight, bLeft);
    ASSERT_EQ(D.ConnectionCount(), 1);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "B selected" : "B not selected");
        // To C's left pin, then to its right one.
        const int pin = selected ? 1 : 0;
        const QPoint to = D.NodePixelPos(*C->Nodes[std::size_t(pin)]);
        B->SetSelected(selected);
        // The pointer has not moved since the wire ended on B's pin.
        const int wires = D.ConnectionCount();
        // Sent without a move first, so the tools have to find the pin at the press itself and
        // cannot rely on an earlier hover.
        QTest::mousePress(&View, Qt::LeftButton, Qt::NoModifier, bLeft);
        // An intermediate stop off the pin, so that the drag is under way before it reaches its
        // goal.
        Move(to + QPoint(-20, -20), Qt::LeftButton);
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(&View, Qt::LeftButton, Qt::NoModifier, to);
        // Matters most in the second round, where B is selected and the same drag could be taken
        // for moving it.
        EXPECT_EQ(B->Xorg, 150) << "the part stays";
        EXPECT_EQ(B->Yorg, 50);
        ASSERT_EQ(D.ConnectionCount(), wires + 1) << "a new wire";
        // New wires go to the end of the list, so the count before the drag is the new one's
        // index.
        const Tconnection *w = D.GetConnection(wires);
        EXPECT_EQ(w->StartNode(), B->Nodes[0].get());
        EXPECT_EQ(w->EndNode(), C->Nodes[std::size_t(pin)].get());
        EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmnone);
    }
    EXPECT_EQ(A->Xorg, 50);
    EXPECT_EQ(C->Xorg, 150);
}

TEST_F(TEditSheet, KeysMoveAndZoomTheView)
{
    const double w = D.ViewWidth();
    const double h = D.Hcenter();
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), w / 1.5);
    QTest::keyClick(&View, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), w);
    QTest::keyClick(&View, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(D.ViewWidth(), w / 1.5);
    QTest::keyClick(&View, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(&View, Qt::Key_Right);
    // The plus and minus keys cancelled out, so the width is w again and the arrow shifts the
    // centre by a twentieth of it.
    EXPECT_DOUBLE_EQ(D.Hcenter(), h + w / 20);

    // A drag with the zoom-area cursor chooses the view.
    View.Tools().Selectzoom();
    EXPECT_EQ(View.Tools().DiagramCursor(), dcZoomArea);
    // The view has moved, so a pixel no longer equals a world unit and the corners are converted.
    // The area from 40 to 200 is 160 wide with its centre at 120; the tolerance allows for
    // rounding to whole pixels.
    Drag({D.WorldToPixel(40, 40)}, {D.WorldToPixel(200, 80)});
    EXPECT_NEAR(D.ViewWidth(), 160, 1);
    EXPECT_NEAR(D.Hcenter(), 120, 1);
    EXPECT_EQ(View.Tools().DiagramCursor(), dcArrow);
}

TEST_F(TEditSheet, DoubleClicksStepThroughStackedItemsAndFitAnEmptySpot)
{
    auto rect = std::make_unique<TDrawItem>();
    rect->SetShape(dtRectangle);
    // Covers 45 to 75 by 45 to 65, all of A, so that the point (60, 55) has two items under it.
    rect->SetPos({45, 45});
    rect->SetSize({30, 20});
    TDrawItem *R = D.AddDrawItem(std::move(rect));
    int heard = 0;
    D.OnDblClick = [&heard](TDiagramModel *) { ++heard; };
    D.Repaint();
    DoubleClick({60, 55});
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true})) << "the one under the first";
    // Just A and the rectangle lie here, so repeated double clicks alternate between them.
    DoubleClick({60, 55});
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
    DoubleClick({60, 55});
    EXPECT_TRUE(R->selected());
    EXPECT_EQ(heard, 3);

    DoubleClick({300, 250});
    EXPECT_LT(D.ViewWidth(), 400) << "the view fits the sheet's items";
    // The items reach from 45 to 170 across, with their middle at 107.5, within the tolerance
    // allowed.
    EXPECT_NEAR(D.Hcenter(), 110, 10);
}

TEST_F(TEditSheet, TurningNeedsExactlyOneItem)
{
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(D.Selcount(), 2);
    QTest::keyClick(&View, Qt::Key_Space);
    EXPECT_EQ(A->Orientation, 0);
    EXPECT_EQ(B->Orientation, 0);
    EXPECT_EQ(D.UndoBuffer().Count(), 0);
    // Clears the selection of both boxes first, so that the next click leaves A alone selected.
    Click({300, 200});
    Click({60, 55});
    QTest::keyClick(&View, Qt::Key_Space);
    EXPECT_EQ(A->Orientation, 1);
}

TEST_F(TEditSheet, ControlKeysCopyPasteCutUndoRedoAndDelete)
{
    CopyBuffer().Clear();
    D.Newconnection(A->Nodes[1].get(), B->Nodes[0].get());
    D.UndoBuffer().Clear();
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_A, Qt::ControlModifier);
    // Wires are counted apart from items: two boxes here and one wire below.
    EXPECT_EQ(D.Selcount(), 2);
    EXPECT_EQ(D.ConSelcount(), 1);
    QTest::keyClick(&View, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(CopyBuffer().Items.size(), 2u);
    EXPECT_EQ(CopyBuffer().Wires.size(), 1u);
    QTest::keyClick(&View, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmpasting);
    // Click moves the pointer first, which carries the paste there before the press drops it.
    Click({200, 200});
    EXPECT_EQ(D.ItemCount(), 4);
    // The old wire and its pasted copy.
    EXPECT_EQ(D.ConnectionCount(), 2);
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(D.ItemCount(), 2);
    QTest::keyClick(&View, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(D.ItemCount(), 4);
    EXPECT_TRUE(WiresAreSound(D));

    // Cut takes the selection into the buffer; Delete removes what is selected.
    D.Selectall(false);
    Click({60, 55});
    QTest::keyClick(&View, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(D.ItemCount(), 3);
    // A cut replaces what the buffer held, here the two boxes copied earlier.
    EXPECT_EQ(CopyBuffer().Items.size(), 1u);
    EXPECT_EQ(D.ConnectionCount(), 1) << "A's wire went with it";
    Click({160, 55});
    QTest::keyClick(&View, Qt::Key_Delete);
    EXPECT_EQ(D.ItemCount(), 2);
    EXPECT_TRUE(WiresAreSound(D));
    QTest::keyClick(&View, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the Delete, not the cut before it: 2 items become 3, not 4.
    EXPECT_EQ(D.ItemCount(), 3);
}

TEST_F(TEditSheet, ProbeModeShowsThePinsTextUntilAClick)
{
    std::vector<int> asked;
    D.OnProbeAction = [&asked](TDiagramModel *, Tsymbol *, int node) {
        asked.push_back(node);
        return QStringLiteral("V=1.5");
    };
    View.Tools().SetProbeMode(true);
    EXPECT_TRUE(View.Tools().ProbeMode());
    EXPECT_EQ(View.Tools().DiagramCursor(), dcProbe);
    // One pixel off A's right pin at (70, 55) in both directions; the probe still finds the pin.
    Move({71, 56});
    EXPECT_EQ(View.Tools().ProbeText(), "V=1.5");
    // The pin has index 1 in Nodes and is reported as 2. The single entry also shows that one move
    // asks once.
    EXPECT_EQ(asked, std::vector<int>{2}) << "pins count from 1";
    EXPECT_EQ(View.Tools().Oitem, A);
    EXPECT_EQ(View.Tools().ProbeTextPos(), QPoint(104, 66));
    Move({120, 150});
    EXPECT_TRUE(View.Tools().ProbeText().isEmpty());
    // Leaving the pin clears the remembered node as well as the text, so no stale pin stays
    // behind.
    EXPECT_EQ(View.Tools().FStartNodeX, nullptr);
    Move({71, 56});
    const QImage shown = View.grab().toImage();
    // A low threshold, because the number of dark pixels depends on the font.
    EXPECT_GT(Dark(shown, QRect(104, 66, 40, 14)), 5) << "the label shows";
    QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, {71, 56});
    EXPECT_FALSE(View.Tools().ProbeMode());
}

TEST_F(TEditSheet, TheOutlineFollowsThePointerWhilePlacing)
{
    View.Tools().PlaceItem("BOX", box.get());
    Move({250, 200});
    // The 20 by 10 outline at (250, 200) with a small margin around it, on a part of the sheet
    // that is otherwise blank. That is why the later counts can demand exactly 0.
    const QRect at(248, 198, 26, 14);
    const QImage placing = View.grab().toImage();
    EXPECT_GT(Dark(placing, at), 20) << "the dashed outline";
    Move({300, 120});
    EXPECT_EQ(Dark(View.grab().toImage(), at), 0) << "gone from where the pointer left";
    QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, {300, 120});
    ASSERT_EQ(D.ItemCount(), 3);
    EXPECT_EQ(static_cast<Tsymbol *>(D.GetItem(2))->Xorg, 300);
    View.setFocus();
    QTest::keyClick(&View, Qt::Key_Escape);
    // Placing goes on after a click, so it takes Escape to end it; the move after this must draw
    // no outline.
    EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmnone);
    Move({250, 200});
    EXPECT_EQ(Dark(View.grab().toImage(), at), 0);
}

TEST_F(TEditSheet, ARefusedPlacementIsShownAndChangesNothing)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Thrown from inside the placement, when the symbol is already on the sheet, so the whole step
    // has to be rolled back.
    D.OnNewSymbolplaced = [](TCommonItem *) { throw ETrellinError("No element is defined for this symbol"); };
    View.Tools().PlaceItem("BOX", box.get());
    Click({250, 200});
    // The error ends as a message to the user and does not escape through Qt's event handling,
    // which is not built to pass exceptions.
    EXPECT_EQ(prompt.shown, QStringList{"No element is defined for this symbol"});
    EXPECT_EQ(D.ItemCount(), 2);
    EXPECT_EQ(D.LibItemCount(), 1);
    // Back to A and B alone: the refused symbol has given up its share of the definition.
    EXPECT_EQ(D.GetLibItem(0)->RefCount, 2);
    EXPECT_EQ(D.UndoBuffer().Count(), 0);
    EXPECT_FALSE(D.Incompound);
    EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmPlacing) << "the user may try again";
}
