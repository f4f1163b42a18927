#include "layout/GeometryPage.h"

#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "platform/UserPrompt.h"

#include <QFileInfo>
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
