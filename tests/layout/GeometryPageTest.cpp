#include "layout/GeometryPage.h"

#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "platform/UserPrompt.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(GeometryPage, SavesUnderANameItAsksForAndAsksBeforeLosingChanges)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Filter"));
    TGeometryModel &m = page.Editor()->Model;
    auto it = std::make_unique<TPolyItem>();
    Tpolygon p;
    p.AddVertex(0, 0);
    p.AddVertex(1, 0);
    p.AddVertex(1, -1);
    it->SetPoints(p);
    m.AddDrawItem(std::move(it));
    m.DataChange();
    EXPECT_TRUE(page.IsModified());

    // Cancelled: nothing written, the page keeps its changes and stays.
    prompt.answers = {pbCancel};
    EXPECT_TRUE(page.CheckChanged());
    // Yes, then the name without extension: the file gets ".geo".
    prompt.answers = {pbYes};
    prompt.fileNames = {dir.filePath(QStringLiteral("filter"))};
    EXPECT_FALSE(page.CheckChanged());
    EXPECT_EQ(page.Filename, dir.filePath(QStringLiteral("filter.geo")));
    EXPECT_FALSE(page.IsModified());
    EXPECT_EQ(prompt.asked.first(), "Save changes to the geometry \"Filter\"?");

    // What was saved comes back on another page.
    TGeometryModel read;
    LoadGeometryFile(read, page.Filename, nullptr);
    TGeometryFrame again(nullptr, QStringLiteral("filter"));
    again.Adopt(std::move(read), page.Filename);
    EXPECT_EQ(again.Editor()->Model.GetLayer(1)->count(), 1);
    EXPECT_FALSE(again.IsModified());
    EXPECT_FALSE(again.CheckChanged()) << "nothing to ask about";
}

TEST(GeometryPage, TheArrangeMenuFollowsTheSelectionAndShowsRefusals)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TGeometryFrame page(nullptr, QStringLiteral("Arrange"));
    TGeometryModel &m = page.Editor()->Model;
    TPolyItem *a = m.AddDrawItem(BoxItem(0, 2, 2, 2));
    TPolyItem *b = m.AddDrawItem(BoxItem(1, 3, 2, 2));
    a->selected = true;
    auto *button = page.findChild<QToolButton *>(QStringLiteral("GeometryCommands"));
    ASSERT_NE(button, nullptr);
    QMenu *menu = button->menu();
    const auto action = [menu](const char *caption) {
        for (QAction *x : menu->actions())
            if (x->text() == QLatin1String(caption))
                return x;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(action("Merge"), nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(action("Merge")->isEnabled());
    EXPECT_TRUE(action("Rotate")->isEnabled());

    b->selected = true;
    emit menu->aboutToShow();
    ASSERT_TRUE(action("Merge")->isEnabled());
    action("Merge")->trigger();
    EXPECT_EQ(m.ActiveLayer()->count(), 1);
    EXPECT_TRUE(page.CanUndo());
    page.Undo();
    EXPECT_EQ(m.ActiveLayer()->count(), 2);
    EXPECT_TRUE(page.CanRedo());

    // A refused command is shown, not passed on.
    auto port = std::make_unique<TEMport>();
    port->Polygon = a;
    m.AddPort(std::move(port));
    a->selected = true;
    action("Mirror")->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Operation cannot be applied to items connected to ports."));
}
