// The print sheet's layout of one, two or four plots, its hit test and the
// placement of the sheet's picture in the preview window.
#include "ui/PrintSheetLayout.h"

#include <gtest/gtest.h>

TEST(PrintSheetLayout, MarginAndPaddingComeFromTheSheetHeight)
{
    const TSheetLayout l = SheetLayout({3600, 4800}, 4, 5, 5);
    EXPECT_EQ(l.Margin, 120);
    EXPECT_EQ(l.Padding, 60);
    // Zero per cent leaves the plots touching the edges and each other.
    const TSheetLayout bare = SheetLayout({3600, 4800}, 4, 0, 0);
    EXPECT_EQ(bare.Margin, 0);
    EXPECT_EQ(bare.Plot, QSize(1800, 2400));
    EXPECT_EQ(bare.Frames[3], QPoint(1800, 2400));
}

TEST(PrintSheetLayout, PlotsOfEachCount)
{
    struct Row {
        const char *name;
        int count;
        QSize plot;
        std::vector<QPoint> frames;
    };
    // A 1000 x 800 sheet, margin 10 % (m = 40), padding 5 % (p = 10).
    const Row rows[] = {
        {"one", 1, {920, 720}, {{40, 40}}},
        {"two", 2, {920, 350}, {{40, 40}, {40, 410}}},
        {"four", 4, {450, 350}, {{40, 40}, {510, 40}, {40, 410}, {510, 410}}},
        {"three is taken as one", 3, {920, 720}, {{40, 40}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const TSheetLayout l = SheetLayout({1000, 800}, r.count, 10, 5);
        EXPECT_EQ(l.Count, int(r.frames.size()));
        EXPECT_EQ(l.Plot, r.plot);
        for (std::size_t k = 0; k < r.frames.size(); ++k)
            EXPECT_EQ(l.Frames[k], r.frames[k]) << "frame " << k + 1;
        // Frames stay on the sheet and never overlap.
        for (int a = 1; a <= l.Count; ++a) {
            EXPECT_TRUE(QRect(QPoint(), l.Sheet).contains(l.FrameRect(a)));
            for (int b = a + 1; b <= l.Count; ++b)
                EXPECT_FALSE(l.FrameRect(a).intersects(l.FrameRect(b))) << a << " and " << b;
        }
    }
}

TEST(PrintSheetLayout, HitTestSplitsAtTheMiddleAndIgnoresTheMargin)
{
    struct Row {
        int count;
        QPoint pt;
        int frame;
    };
    // 1000 x 800, margin 10 % (m = 40).
    const Row rows[] = {
        {1, {500, 400}, 1}, {1, {40, 400}, 0},   {1, {960, 400}, 0},  {1, {500, 761}, 0},
        {2, {100, 399}, 1}, {2, {100, 400}, 2},  {2, {900, 700}, 2},  {2, {100, 39}, 0},
        {4, {100, 100}, 1}, {4, {499, 399}, 1},  {4, {500, 100}, 2},  {4, {100, 400}, 3},
        {4, {500, 400}, 4}, {4, {505, 405}, 4},  {4, {959, 759}, 4},  {4, {960, 759}, 0},
    };
    for (const Row &r : rows) {
        const TSheetLayout l = SheetLayout({1000, 800}, r.count, 10, 5);
        EXPECT_EQ(SheetFrameAt(l, r.pt), r.frame) << r.count << " plots at " << r.pt.x() << "," << r.pt.y();
    }
}

TEST(PrintSheetLayout, ThePictureKeepsThePageProportionsAndIsCentred)
{
    // Client 800 x 600, tool bar 30: the available height is 550.
    const QRect portrait = SheetPictureRect({800, 600}, 30, 1.5, false);
    EXPECT_EQ(portrait.size(), QSize(367, 550));
    EXPECT_EQ(portrait.topLeft(), QPoint((800 - 367) / 2, (600 - 30 - 550) / 2 + 30));
    // Landscape: full width unless that is too tall.
    EXPECT_EQ(SheetPictureRect({800, 600}, 30, 1.5, true).size(), QSize(790, 527));
    EXPECT_EQ(SheetPictureRect({1200, 600}, 30, 1.5, true).size(), QSize(825, 550));
    // A ratio below one is the same page turned; none gives 1.5.
    EXPECT_EQ(SheetPictureRect({800, 600}, 30, 1 / 1.5, false), portrait);
    EXPECT_EQ(SheetPictureRect({800, 600}, 30, 0, false), portrait);
    // A tall, narrow window: the width bounds the upright sheet.
    EXPECT_EQ(SheetPictureRect({210, 1000}, 30, 1.5, false).size(), QSize(200, 300));
}
