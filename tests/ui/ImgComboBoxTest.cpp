/*
 * Tests a combo box that keeps a picture index per item, and the dots drawn on a splitter's grip.
 * The index tests look only at the stored numbers; the drawing tests render into an image or grab
 * the opened list, then probe single pixels of plainly coloured pictures. Those probes depend on
 * the pictures being 12 pixels square.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "ui/ImgComboBox.h"
#include "ui/Splitter.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>

namespace {

QPixmap Solid(Qt::GlobalColor c)
{
    QPixmap p(12, 12);
    p.fill(c);
    return p;
}

} // namespace

TEST(ImgComboBox, ImageIndicesGrowAndResetOutsideTheList)
{
    struct TCase {
        const char *name;
        // Zero and -1 differ: zero hands the box an empty list, -1 never calls SetImages. New
        // entries start at picture 0, which an empty list turns into -1 as out of range, while
        // with no list nothing is checked. The index just written is kept in each case, even 2
        // with a single picture.
        int images; // -1: no image list given
        std::vector<int> expected; // items 0..5 after SetImageIndex(5, 2)
    };
    const TCase cases[] = {
        {"with pictures", 1, {0, 0, 0, 0, 0, 2}},
        {"empty list", 0, {-1, -1, -1, -1, -1, 2}},
        {"no list", -1, {0, 0, 0, 0, 0, 2}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TImgComboBox box;
        if (c.images >= 0)
            box.SetImages(QList<QPixmap>(c.images, Solid(Qt::red)));
        box.SetImageIndex(5, 2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(box.ImageIndex(i), c.expected[i]) << "item " << i;
        EXPECT_EQ(box.ImageIndex(6), -1);
    }
}

TEST(ImgComboBox, AnIndexBeyondTheListIsResetAtTheNextGrowth)
{
    TImgComboBox box;
    box.SetImages({Solid(Qt::red), Solid(Qt::green)});
    box.SetImageIndex(0, 7);
    EXPECT_EQ(box.ImageIndex(0), 7);
    // Writing item 1 grows the indices, and only then are the earlier ones checked: 7 is not below
    // the two pictures, so it turns into -1.
    box.SetImageIndex(1, 1);
    EXPECT_EQ(box.ImageIndex(0), -1);
    EXPECT_EQ(box.ImageIndex(1), 1);
}

TEST(ImgComboBox, ItemsDrawTheirPictureAtThreeAndTheTextAfterTheImageWidth)
{
    TImgComboBox box;
    box.addItems({"VNA1", "Scope1"});
    box.SetImages({Solid(Qt::red)});
    box.SetImageIndex(0, 0);
    QImage img(120, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before the image is read or
        // filled again.
        QPainter p(&img);
        box.DrawItem(p, QRect(0, 0, 120, 20), 0, false);
    }
    EXPECT_EQ(img.pixelColor(3, 4), QColor(Qt::red));
    // A picture 12 wide drawn from x 3 ends at 3 + 12 - 1 = 14; the text starts at 16.
    EXPECT_EQ(img.pixelColor(14, 4), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(2, 4), QColor(Qt::red));
    EXPECT_EQ(box.TextPos(QRect(0, 0, 120, 20), QFontMetrics(box.font())).x(), 16);

    // Past the highest item given an index: text only, still indented.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        box.DrawItem(p, QRect(0, 0, 120, 20), 1, false);
    }
    for (int x = 0; x < 16; ++x)
        EXPECT_NE(img.pixelColor(x, 4), QColor(Qt::red)) << x;
}

TEST(ImgComboBox, TheOpenedListDrawsEachItemWithItsPicture)
{
    // The list is set up when it first opens: what it draws must be the
    // box's own items, pictures and all, and stay so when opened again.
    TImgComboBox box;
    box.addItems({"VNA1", "Scope1"});
    box.SetImages({Solid(Qt::red), Solid(Qt::blue)});
    box.SetImageIndex(0, 0);
    box.SetImageIndex(1, 1);
    box.resize(160, 24);
    box.show();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        box.showPopup();
        QAbstractItemView *list = box.view();
        ASSERT_TRUE(list->isVisible());
        // The viewport is grabbed, not the whole list, because visualRect gives positions in the
        // viewport's coordinates.
        const QImage shot = list->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect r = list->visualRect(box.model()->index(row, 0));
            EXPECT_GE(r.height(), TImgComboBox::ItemHeight);
            // Five pixels in from the corner lies well inside the 12 pixel picture, clear of its
            // edges.
            const QPoint at = box.ImagePos(r) + QPoint(5, 5);
            EXPECT_EQ(shot.pixelColor(at), QColor(row == 0 ? Qt::red : Qt::blue)) << "row " << row;
        }
        box.hidePopup();
    }
}

TEST(Splitter, FiveDotsThreePixelsApartAroundTheCentre)
{
    const auto down = TSplitter::GripDots(QSize(5, 101), Qt::Horizontal);
    ASSERT_EQ(down.size(), 5u);
    // The middle dot sits at half of each side, 101 / 2 = 50 and 5 / 2 = 2, and the outer ones two
    // steps of 3 away, at 44 and 56. For the other orientation the axes swap: 201 / 2 = 100 gives
    // 94 to 106.
    EXPECT_EQ(down[2], QPoint(2, 50));
    EXPECT_EQ(down[0], QPoint(2, 44));
    EXPECT_EQ(down[4], QPoint(2, 56));
    const auto across = TSplitter::GripDots(QSize(201, 5), Qt::Vertical);
    EXPECT_EQ(across[0], QPoint(94, 2));
    EXPECT_EQ(across[4], QPoint(106, 2));
}
