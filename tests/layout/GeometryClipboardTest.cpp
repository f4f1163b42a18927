/*
 * Drives a geometry editing control with mouse, wheel and key events and checks how it copies,
 * cuts, pastes, drags and undoes. Selected items go to CopyList as offsets from a common corner;
 * PasteItems starts paste mode with its own copies in PasteList, and a click adds them to the
 * active layer. Both lists live outside the control, so the fixture empties them around each test.
 * The control is never shown: it is painted through grab(), and events are sent to it directly.
 */
#include "layout/CopyList.h"
#include "layout/GeometryControl.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A 400 by 400 control showing world (0, 0) at pixel (200, 200), 20 pixels a unit.
struct Editor {
    Editor()
    {
        ctl.resize(400, 400);
        // Paints the control once without a window on the screen, before a test sends it events.
        ctl.grab();
        CopyList().clear();
        PasteList().clear();
    }
    ~Editor()
    {
        // The lists outlive the control, and what one test copied must not be there for the next.
        CopyList().clear();
        PasteList().clear();
    }
    // The result is in whole pixels. At 20 pixels a unit the half units used in the tests fall
    // exactly on one.
    QPoint At(double x, double y) const { return ctl.WorldToPixel({x, y}); }
    // A move without a button held, sent directly, so that the control has handled it when this
    // returns.
    void Move(Tvertex a)
    {
        const QPointF p = At(a.x, a.y);
        QMouseEvent ev(QEvent::MouseMove, p, ctl.mapToGlobal(p), Qt::NoButton, {}, {});
        QApplication::sendEvent(&ctl, &ev);
    }
    // Paste mode, the pointer moved to a and a click there.
    void PasteAt(Tvertex a)
    {
        // Paste mode ends with the click, so it is entered again for each paste.
        ctl.PasteItems();
        Move(a);
        QTest::mousePress(&ctl, Qt::LeftButton, {}, At(a.x, a.y));
        QTest::mouseRelease(&ctl, Qt::LeftButton, {}, At(a.x, a.y));
    }
    // Adds a 1 x 1 box to the model. The returned pointer lets a test follow the item through
    // later edits.
    TPolyItem *Add(double left, double top, bool selected)
    {
        TPolyItem *it = ctl.Model.AddDrawItem(BoxItem(left, top, 1, 1));
        it->selected = selected;
        return it;
    }
    TgeomLayer &Active() { return *ctl.Model.ActiveLayer(); }
    TgeometryEdit ctl;
};

} // namespace

TEST(GeometryClipboard, CopiesAreOffsetsFromTheirMeanCornerOnTheGrid)
{
    Editor e;
    e.Add(1, 3, true);
    e.Add(2, 3, true);
    e.Add(4, 3, true);
    e.Add(8, 8, false);
    // Emptied first, so that the picture found below can only come from this copy.
    QApplication::clipboard()->clear();
    e.ctl.CopyItems();
    ASSERT_EQ(CopyList().size(), 3u);
    // From the last to the first; the mean 2.333 snaps to 2.5.
    const double lefts[3] = {1.5, -0.5, -1.5};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The lefts 1, 2 and 4 have the mean 7/3; from the snapped 2.5 the last item lies at 4 -
        // 2.5 = 1.5. The unselected box at 8 takes no part.
        EXPECT_DOUBLE_EQ(CopyList()[std::size_t(k)].Poly->Left, lefts[k]);
        EXPECT_DOUBLE_EQ(CopyList()[std::size_t(k)].Poly->Top, 0);
    }
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasImage());
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/png")));
    const QImage picture = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(picture.size(), e.ctl.size());
    // The three squares fill the picture's width: its middle row shows colour at both sides.
    const int y = picture.height() / 2;
    // Read 30 pixels in from the side, which leaves room for a margin around the squares.
    EXPECT_NE(picture.pixelColor(30, y), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor(picture.width() - 30, y), QColor(Qt::white));
}

TEST(GeometryClipboard, CopyWithNothingSelectedCopiesNothing)
{
    Editor e;
    e.Add(1, 3, false);
    // A marker: a copy without a selection must leave the system clipboard alone too.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    e.ctl.CopyItems();
    EXPECT_TRUE(CopyList().empty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(GeometryClipboard, PastingTwicePlacesTwoSetsAndUndoTakesBackOne)
{
    Editor e;
    e.Add(1, 3, true);
    e.Add(3, 3, true);
    // The cut fills the copy list and removes both items as one undo step, which the last undo
    // below relies on.
    e.ctl.CutItems();
    EXPECT_EQ(e.Active().count(), 0);

    e.PasteAt({5, 5});
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmnone);
    ASSERT_EQ(e.Active().count(), 2);
    e.PasteAt({2, 8});
    ASSERT_EQ(e.Active().count(), 4);
    // Mean corner (2, 3): the copies sit at -1 and +1 from the drop point.
    const double lefts[4] = {6, 4, 3, 1};
    // The copy list runs from the last item to the first, so the right one of each pair comes
    // first: 5 + 1, 5 - 1, then 2 + 1, 2 - 1.
    const double tops[4] = {5, 5, 8, 8};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e.Active().Getitem(k)->Left, lefts[k]);
        EXPECT_EQ(e.Active().Getitem(k)->Top, tops[k]);
    }
    // The second paste must make new items; sharing them with the first would move both sets
    // together.
    EXPECT_NE(e.Active().Getitem(0), e.Active().Getitem(2));
    EXPECT_EQ(e.ctl.Model.Selcount(), 2) << "the last paste is selected";

    // One step takes back both items of the second paste and leaves the first paste in place.
    e.ctl.undo();
    ASSERT_EQ(e.Active().count(), 2);
    EXPECT_EQ(e.Active().Getitem(0)->Left, 6);
    e.ctl.undo();
    EXPECT_EQ(e.Active().count(), 0);
    e.ctl.undo(); // the cut
    EXPECT_EQ(e.Active().count(), 2);
}

TEST(GeometryClipboard, TheWheelTurnsThePasteAndEscapeLeavesPasteMode)
{
    Editor e;
    TPolyItem *it = e.Add(1, 3, true);
    // Made 2 x 1, since a quarter turn of a square would not show in its width and height.
    it->SetPoints(CornerBox(2, 1));
    e.ctl.CopyItems();
    e.ctl.PasteItems();
    e.Move({5, 5});
    const QPointF p = e.At(5, 5);
    // An angle of -120 is one notch of a common wheel, turned towards the user.
    QWheelEvent down(p, e.ctl.mapToGlobal(p), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    for (int k = 0; k < 6; ++k)
        QApplication::sendEvent(&e.ctl, &down);
    ASSERT_EQ(PasteList().size(), 1u);
    EXPECT_NEAR(PasteList()[0].Poly->Width(), 1, 1e-9) << "six steps of 15 degrees: a quarter turn";
    EXPECT_NEAR(PasteList()[0].Poly->Height(), 2, 1e-9);
    // Paste mode turns its own copies, so a later paste starts again from the unturned shape.
    EXPECT_NEAR(CopyList()[0].Poly->Width(), 2, 1e-9) << "the copy stays";

    QTest::keyClick(&e.ctl, Qt::Key_Escape);
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmnone);
    // Outside paste mode a click places nothing, and the original stays the only item.
    QTest::mouseClick(&e.ctl, Qt::LeftButton, {}, e.At(5, 5));
    EXPECT_EQ(e.Active().count(), 1);

    // Nothing a geometry can take: no paste mode.
    CopyList().clear();
    e.ctl.PasteItems();
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmnone);
}

TEST(GeometryClipboard, ADraggedItemMovesBackOnUndo)
{
    Editor e;
    TPolyItem *it = e.Add(1, 3, true);
    e.ctl.grab();
    // Drops the step that adding the item may have left, so that the drag is the only one and
    // CanUndo is false after its undo.
    e.ctl.UndoBuffer().Clear();
    e.Move({1.5, 2.5}); // over the selected item: ready to move
    QTest::mousePress(&e.ctl, Qt::LeftButton, {}, e.At(1.5, 2.5));
    const QPointF to = e.At(4.5, 4.5);
    // Move() reports no button held, which would be a hover; a drag needs the left button among
    // those held down.
    QMouseEvent drag(QEvent::MouseMove, to, e.ctl.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&e.ctl, &drag);
    QTest::mouseRelease(&e.ctl, Qt::LeftButton, {}, e.At(4.5, 4.5));
    // The pointer went 3 right and 2 up, from (1.5, 2.5) to (4.5, 4.5), and the item with it: 1 +
    // 3 and 3 + 2.
    EXPECT_EQ(it->Left, 4);
    EXPECT_EQ(it->Top, 5);
    e.ctl.undo();
    EXPECT_EQ(it->Left, 1);
    EXPECT_EQ(it->Top, 3);
    EXPECT_FALSE(e.ctl.CanUndo());
    e.ctl.Redo();
    EXPECT_EQ(it->Left, 4);
}

TEST(GeometryClipboard, TheControlsPictureStretchesOverTheWholeBitmap)
{
    Editor e;
    e.ctl.Model.AddDrawItem(BoxItem(0, 5, 5, 5));
    const QImage shown = e.ctl.grab().toImage();
    QImage half(200, 200, QImage::Format_RGB32);
    // Green marks the pixels that the copy does not reach; the corners checked below must have
    // lost it.
    half.fill(Qt::green);
    e.ctl.CopyToBitMap(half);
    const QPoint item = e.At(2.5, 2.5), background = e.At(15, 15);
    ASSERT_NE(shown.pixel(item), shown.pixel(background));
    // The bitmap has half the control's size, so a point of the control is found at half its pixel
    // position.
    EXPECT_EQ(half.pixel(item / 2), shown.pixel(item));
    EXPECT_EQ(half.pixel(background / 2), shown.pixel(background));
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199)})
        EXPECT_NE(half.pixel(corner), QColor(Qt::green).rgb()) << corner.x() << "," << corner.y();
}

TEST(GeometryClipboard, CtrlKeysCopyCutPasteUndoAndRedo)
{
    Editor e;
    e.Add(0, 1, true);
    // Adding the item must not count as a step, so that Ctrl+Z below takes back the cut.
    e.ctl.UndoBuffer().Clear();
    QTest::keyClick(&e.ctl, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(CopyList().size(), 1u);
    QTest::keyClick(&e.ctl, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(e.Active().count(), 0);
    QTest::keyClick(&e.ctl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.Active().count(), 1);
    QTest::keyClick(&e.ctl, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(e.Active().count(), 0);
    // The cut was the one step undone, so redoing it leaves nothing more to redo.
    EXPECT_FALSE(e.ctl.CanRedo());
    QTest::keyClick(&e.ctl, Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V only enters paste mode; the items are placed by a later click.
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmpasting);
}
