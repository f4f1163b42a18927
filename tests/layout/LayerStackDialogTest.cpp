// The layout page's layer stack dialog, driven through its table and
// buttons: depths that the 3-D scene shows, layers added and kept out of
// deletion while items stand on them, one undo step, refusals said.
#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/LayerStackDialog.h"
#include "layout/Layout.h"
#include "layout/Layout3D.h"
#include "layout/LayoutPage.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The dialog as the page's "Layers" button opens it, handed to fill.
void PressLayers(TLayoutFrame &page, const std::function<void(TLayerStackDialog &)> &fill)
{
    // The hook must stand before the action is triggered, because the dialog can only be edited
    // while it is handed over here. It ends with this function, so each call serves its own
    // dialog.
    const TModalHookScope hook([&fill](QDialog &d) {
        auto *dialog = dynamic_cast<TLayerStackDialog *>(&d);
        // A failed ASSERT returns from this lambda only: fill is skipped, but the calling test
        // runs on and reports its own failures as well.
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
    });
    for (QAction *a : page.findChildren<QAction *>())
        if (a->text() == u"Layers") {
            a->trigger();
            return;
        }
    FAIL() << "no Layers button";
}

// Compares the name cell exactly, case included, and gives -1 when no row has that name. A renamed
// row is found under its new name only.
int Row(const TLayerStackDialog &d, const QString &name)
{
    for (int r = 0; r < d.Table->Table->rowCount(); ++r)
        if (d.Table->Table->item(r, 0)->text() == name)
            return r;
    return -1;
}

// Columns: name, z offset, thickness, colour, visible.
void SetCell(TLayerStackDialog &d, const QString &name, int column, const QString &text)
{
    // The row is looked up afresh for each edit, since adding or deleting rows shifts the ones
    // below.
    const int r = Row(d, name);
    ASSERT_GE(r, 0) << name.toStdString();
    d.Table->Table->item(r, column)->setText(text);
}

// The lowest and highest z of the scene's faces.
std::pair<double, double> ZRange(const TLayoutScene3D &scene)
{
    // The bounds start inverted, so the first vertex replaces both. A scene without triangles
    // returns 1e300 and -1e300, which no expected depth matches; edge loops are not counted.
    double lo = 1e300, hi = -1e300;
    for (const auto &t : scene.Triangles)
        for (const TVec3 &v : t.v) {
            lo = std::min(lo, v.z);
            hi = std::max(hi, v.z);
        }
    return {lo, hi};
}

} // namespace

TEST(LayerStackDialog, DepthsSetInTheDialogShowInThe3DSceneAndUndoInOneStep)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TLayoutFrame page(nullptr, QStringLiteral("Board"));
    TLayout &layout = page.Layout();
    // This reference and the pointer top below are kept through the dialog, undo and redo, so the
    // test also requires that the stack and its layer remain the same objects throughout.
    TLayerStack &stack = *layout.Layers;
    // A new layout stands on a board's build-up, not on a flat stack.
    EXPECT_NEAR(stack.TotalDepth(), 1.6, 1e-12);
    Tlayer *top = stack.FindLayerEx("TopCopper");
    EXPECT_GT(top->Depth, 0);
    EXPECT_GT(top->Offset, stack.FindLayerEx("BottomCopper")->Offset);

    auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
    r->SetWidth(4);
    r->SetHeight(2);
    r->Layer = top;
    // Rebuilds the outline from the width and height just set; the scene is made from that
    // outline.
    r->Invalidate(true);
    layout.AddItem(std::move(r));
    auto [lo, hi] = ZRange(BuildLayoutScene(layout));
    // The copper is 0.035 thick and ends at the board's full depth: 1.6 - 0.035 = 1.565.
    EXPECT_NEAR(lo, 1.565, 1e-12);
    EXPECT_NEAR(hi, 1.6, 1e-12);

    PressLayers(page, [](TLayerStackDialog &d) {
        EXPECT_EQ(d.Table->Table->rowCount(), 6);
        SetCell(d, "TopCopper", 1, "2");
        SetCell(d, "TopCopper", 2, "0.5");
        // Visibility is a check state and not text, so SetCell cannot change it.
        d.Table->Table->item(Row(d, "Info"), 4)->setCheckState(Qt::Unchecked);
        // The new row goes below the selected one: BottomCopper is row 4, so the layer lands at
        // index 5 and Info moves on to 6.
        d.Table->Table->selectRow(Row(d, "BottomCopper"));
        d.Table->AddButton->click();
        // The seventh layer comes with the name "Layer7", by which its row is found before it is
        // renamed.
        SetCell(d, "Layer7", 0, "Cover");
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
    EXPECT_EQ(stack.FindLayerEx("TopCopper"), top) << "the layer keeps its object, and its items";
    EXPECT_EQ(top->Offset, 2);
    EXPECT_EQ(top->Depth, 0.5);
    EXPECT_FALSE(stack.FindLayerEx("Info")->visible);
    ASSERT_EQ(stack.Count(), 7);
    EXPECT_EQ(stack.GetlayerF(5)->Name, "Cover") << "added below the selected row";
    auto *chooser = page.findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->count(), 7) << "the page's layer chooser follows";
    EXPECT_NE(chooser->findText("Cover"), -1);
    // Offset 2 plus thickness 0.5 gives 2.5. These values are exact in binary, so no tolerance is
    // needed here, unlike for 1.565.
    std::tie(lo, hi) = ZRange(BuildLayoutScene(layout));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2.5);
    EXPECT_TRUE(page.IsModified());

    // One undo takes it all back; redo brings it again.
    ASSERT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_EQ(stack.Count(), 6);
    EXPECT_NEAR(top->Offset, 1.565, 1e-12);
    EXPECT_TRUE(stack.FindLayerEx("Info")->visible);
    EXPECT_EQ(stack.FindLayerEx("Cover"), nullptr);
    EXPECT_EQ(chooser->count(), 6);
    page.Redo();
    EXPECT_EQ(stack.Count(), 7);
    EXPECT_EQ(top->Depth, 0.5);
}

TEST(LayerStackDialog, RefusesWhatItCannotTakeAndChangesNothing)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TLayoutFrame page(nullptr, QStringLiteral("Board"));
    TLayout &layout = page.Layout();
    auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
    r->SetWidth(1);
    r->SetHeight(1);
    r->Layer = layout.Layers->FindLayerEx("TopCopper");
    r->Invalidate(true);
    layout.AddItem(std::move(r));
    // Starts with an empty undo buffer, so that CanUndo() in the loop can turn true only through
    // the dialog.
    layout.UndoBuffer().Clear();

    // Messages count layers from 1: Board at index 2 is "Layer 3" and Info at index 5 is "Layer
    // 6". "board" clashes with "Board", so names are compared without regard to case, and a lone
    // blank counts as no name.
    const struct {
        const char *name;
        std::function<void(TLayerStackDialog &)> edit;
        const char *said;
    } rows[] = {
        {"a thickness that is no number", [](TLayerStackDialog &d) { SetCell(d, "Board", 2, "thick"); },
         "Layer 3: \"thick\" is no number for Thickness"},
        {"two layers of one name", [](TLayerStackDialog &d) { SetCell(d, "Info", 0, "board"); },
         "Two layers are named \"board\""},
        {"a layer without a name", [](TLayerStackDialog &d) { SetCell(d, "Info", 0, " "); }, "Layer 6 has no name"},
        {"no layer left",
         [](TLayerStackDialog &d) {
             // Emptied directly: Delete keeps the layer that an item stands on.
             d.Table->Table->setRowCount(0);
         },
         "There must be at least one layer"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        prompt.shown.clear();
        // Read inside the hook, while the dialog still exists. Starting from false makes the check
        // fail if the hook never runs.
        bool stayed = false;
        PressLayers(page, [&](TLayerStackDialog &d) {
            row.edit(d);
            d.Buttons->button(QDialogButtonBox::Ok)->click();
            stayed = d.result() != QDialog::Accepted;
        });
        EXPECT_TRUE(stayed) << "the dialog stays open to mend it";
        EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(row.said)});
        EXPECT_EQ(layout.Layers->Count(), 6);
        EXPECT_FALSE(page.CanUndo());
    }

    // A layer that items stand on cannot be deleted; an empty one can.
    prompt.shown.clear();
    PressLayers(page, [](TLayerStackDialog &d) {
        d.Table->Table->selectRow(Row(d, "TopCopper"));
        d.Table->DeleteButton->click();
        // The refused deletion leaves TopCopper in its place at row 3, while Info, which holds
        // nothing, goes at once.
        EXPECT_EQ(Row(d, "TopCopper"), 3);
        d.Table->Table->selectRow(Row(d, "Info"));
        d.Table->DeleteButton->click();
        EXPECT_EQ(Row(d, "Info"), -1);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(prompt.shown, QStringList{"The layer \"TopCopper\" holds items or ports: delete them first"});
    EXPECT_EQ(layout.Layers->Count(), 5);
    EXPECT_EQ(layout.Layers->FindLayerEx("Info"), nullptr);
    page.Undo();
    EXPECT_EQ(layout.Layers->GetlayerF(5)->Name, "Info");

    // The layer drawn on (Board, chosen in the Layer box) deleted: the tools
    // draw on the first layer left, and undo brings it back.
    Tlayer *board = layout.Layers->FindLayerEx("Board");
    auto *drawOn = page.findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
    ASSERT_NE(drawOn, nullptr);
    drawOn->setCurrentText(QStringLiteral("Board"));
    // Without Board as the active layer the deletion below would not show the change to another
    // layer, so the test stops here if the choice did not take.
    ASSERT_EQ(layout.ActiveLayer(), board);
    PressLayers(page, [](TLayerStackDialog &d) {
        d.Table->Table->selectRow(Row(d, "Board"));
        d.Table->DeleteButton->click();
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(layout.Layers->FindLayerEx("Board"), nullptr);
    EXPECT_EQ(layout.ActiveLayer(), layout.Layers->GetlayerF(0));
    page.Undo();
    // Compares addresses: undo has to put back the same layer object, not an equal new one, and
    // both references to it.
    EXPECT_EQ(layout.Layers->DefaultLayer, board);
    EXPECT_EQ(layout.ActiveLayer(), board);
}
