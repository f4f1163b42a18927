/*
 * Drives a tabbed header with simulated mouse events and checks the selected tab, the hot tab, the
 * border icons and the painted strip. Most tests share a fixture that shows three tabs, counts
 * change events and collects the numbers of clicked icons. Click positions are computed from the
 * header's own edges and height, so they follow the font in use. The last test builds its own
 * header and measures the text in the rendered image.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "ui/TabbedHeader.h"

#include <QTest>

namespace {

// The callbacks are set after the tabs, so filling the header cannot count as a change. They
// capture this, so a fixture must stay where it was constructed.
struct THeaderFixture {
    TtabbedHeader header;
    int changes = 0;
    QList<int> icons;
    THeaderFixture()
    {
        header.resize(400, header.TabHeight());
        header.SetTabs({"Zsmith", "Polar", "Log Mag"});
        header.Onchange = [this] { ++changes; };
        header.OnBorderIconClick = [this](int i) { icons << i; };
        header.show();
    }
    // TabEdges holds one entry more than there are tabs: tab t lies between e[t] and e[t + 1], so
    // valid arguments here are 0 to 2.
    QPoint MiddleOf(int tab) const
    {
        const std::vector<int> e = header.TabEdges();
        return {(e[tab] + e[tab + 1]) / 2, header.TabHeight() / 2};
    }
};

} // namespace

TEST(TabbedHeader, ClicksSelectTabsAndRepeatFiresChange)
{
    THeaderFixture f;
    QTest::mouseClick(&f.header, Qt::LeftButton, {}, f.MiddleOf(1));
    EXPECT_EQ(f.header.TabIndex(), 1);
    QTest::mouseClick(&f.header, Qt::LeftButton, {}, f.MiddleOf(1));
    // The second click hits the tab already selected and still fires, hence 2 and not 1.
    EXPECT_EQ(f.changes, 2);
    // Exactly on the edge between two tabs: neither.
    const int edge = f.header.TabEdges()[2];
    EXPECT_EQ(f.header.TabAt({edge, 5}), -1);
    QTest::mouseClick(&f.header, Qt::LeftButton, {}, {edge, 5});
    EXPECT_EQ(f.header.TabIndex(), 1);
    // The first tab starts 10 pixels from the left end of the strip.
    EXPECT_EQ(f.header.TabEdges().front(), 10);
}

TEST(TabbedHeader, OutOfRangeIndexFiresChangeAndSelectsNone)
{
    THeaderFixture f;
    // The index is stored as given, not clamped to the three tabs, so painting has to cope with a
    // selection that matches no tab.
    f.header.SetTabIndex(99);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.header.TabIndex(), 99);
    EXPECT_FALSE(f.header.Render().isNull());
}

TEST(TabbedHeader, PinAloneIsRightmostAndReportsZero)
{
    THeaderFixture f;
    f.header.SetBorderIcons(1u << TpbiPin);
    // In the 400 pixel strip this is x = 390, inside the rightmost icon. The later click at width
    // - 28 is x = 372, inside the icon to its left.
    const QPoint pin(f.header.width() - 10, f.header.TabHeight() / 2);
    EXPECT_EQ(f.header.IconAt(pin), 0);
    QTest::mouseClick(&f.header, Qt::LeftButton, {}, pin);
    EXPECT_EQ(f.icons, QList<int>{0});
    EXPECT_EQ(f.changes, 0);
    // With two icons shown, the left one reports 1. The number is the icon's place counted from
    // the right, as the lone pin at the right end reported 0.
    f.header.SetBorderIcons((1u << Tpbicross) | (1u << TpbiPin));
    QTest::mouseClick(&f.header, Qt::LeftButton, {}, {f.header.width() - 28, f.header.TabHeight() / 2});
    EXPECT_EQ(f.icons, (QList<int>{0, 1}));
    f.header.SetBorderIcons(0);
    EXPECT_EQ(f.header.IconAt(pin), -1);
}

TEST(TabbedHeader, HotTrackingOnlyWhenAsked)
{
    THeaderFixture f;
    QTest::mouseMove(&f.header, f.MiddleOf(0));
    EXPECT_EQ(f.header.HotTab(), -1);
    f.header.SetDisplayOptions(hdoHotTrack | hdoTabGrad | hdoBackGrad);
    QTest::mouseMove(&f.header, f.MiddleOf(2));
    EXPECT_EQ(f.header.HotTab(), 2);
    EXPECT_FALSE(f.header.Render().isNull());
}

TEST(TabbedHeader, ImagesWidenTabsAndTakeIndicesByTab)
{
    THeaderFixture f;
    const int plain = f.header.TabEdges()[1] - f.header.TabEdges()[0];
    QPixmap pm(16, 16);
    pm.fill(Qt::blue);
    f.header.SetImages({pm, pm});
    // A 16 pixel image widens its tab by 18, its own width and 2 pixels more.
    EXPECT_EQ(f.header.TabEdges()[1] - f.header.TabEdges()[0], plain + 18);
    EXPECT_EQ(f.header.GetIndices(0), 0);
    // With two images for three tabs, the third tab gets 1, the last image, and not 2.
    EXPECT_EQ(f.header.GetIndices(2), 1);
    f.header.SetIndices(2, -1);
    EXPECT_EQ(f.header.GetIndices(2), -1);
}

// The message pane's tabs and a Smith page's view tabs were cramped: a
// tab's text ran up to its right edge, against the next tab's separator.
// Read from the strip as painted: the text of every tab keeps a few pixels
// of room from both its edges, selected or not, with and without images.
TEST(TabbedHeader, EveryTabsTextHasRoomOnBothSides)
{
    for (bool images : {false, true}) {
        SCOPED_TRACE(images ? "with images" : "text only");
        TtabbedHeader header;
        header.SetTabs({"Zsmith", "Ysmith", "Polar", "Log Mag", "Lin Mag", "Tabular", "Phase", " R ", " X ", "Gate"});
        if (images) {
            QPixmap pm(16, 16);
            // A transparent image takes up its room but adds no dark pixels that the scan below
            // could mistake for text.
            pm.fill(Qt::transparent);
            header.SetImages({pm});
        }
        const std::vector<int> e = header.TabEdges();
        // Wide enough for the last tab to be painted whole, with 60 pixels to spare.
        header.resize(e.back() + 60, header.TabHeight());
        for (int selected : {0, 3}) {
            header.SetTabIndex(selected);
            const QImage strip = header.Render();
            for (int tab = 0; tab + 1 < int(e.size()); ++tab) {
                SCOPED_TRACE(header.Tabs()[tab].toStdString());
                // The text's dark pixels, between the tab's outline or separators.
                int first = -1, last = -1;
                // The scan starts one pixel after the left edge, stops before the right one and
                // skips 6 rows at top and bottom, so outline and separators are not taken for
                // text. A grey value below 0x60 counts as text.
                for (int x = e[std::size_t(tab)] + 1; x < e[std::size_t(tab) + 1]; ++x)
                    for (int y = 6; y < header.TabHeight() - 6; ++y)
                        if (qGray(strip.pixel(x, y)) < 0x60) {
                            if (first < 0)
                                first = x;
                            last = x;
                        }
                ASSERT_GE(first, 0) << "the text is painted";
                // For a tab from 10 to 60, the first dark column may be 15 at the earliest and the
                // last 55 at the latest.
                EXPECT_GE(first - e[std::size_t(tab)], 5) << "room before the text";
                EXPECT_GE(e[std::size_t(tab) + 1] - last, 5) << "room after the text";
            }
        }
    }
}
