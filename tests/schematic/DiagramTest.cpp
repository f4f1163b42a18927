/*
 * Checks that one view draws its sheet alike on the screen, into an image and onto a page, and
 * that the tool, its mode and the cursor change together. The model keeps the canvas size and each
 * item's last painted pixel box, so a painting has to come before a box is read, and the next one
 * overwrites it.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include "schematic/Diagram.h"

#include <QPainter>

namespace {

// Counts pixels with a grey value below 100, where black is 0 and white 255, so pale marks do not
// count.
int DarkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

} // namespace

TEST(Diagram, TheWindowAndAnImageShowTheSameSheet)
{
    auto L = MakeLibItem("BOX", 8, 4, {{0, 2}, {8, 2}});
    TDiagramModel D;
    TDiagram View{D};
    View.resize(300, 200);
    auto s = std::make_unique<Tsymbol>(&D, L.get());
    s->SetRefDesig("B1");
    D.AddSymbol(std::move(s), 0, 0);
    D.SetCanvas(View.width(), View.height());
    D.FitView();
    const QImage screen = View.grab().toImage();
    EXPECT_EQ(View.DrawBmp().size(), QSize(300, 200) * View.devicePixelRatio());
    EXPECT_GT(DarkPixels(screen), 40) << "the box";
    // Taken now, because GetBitmap below replaces the box with one at the new scale.
    const int boxOnScreen = D.GetItem(0)->Lpr - D.GetItem(0)->Lpl;

    // Twice the size: the same view, twice the pixels.
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    View.GetBitmap(image);
    EXPECT_EQ(D.Cwidth, 600);
    EXPECT_NEAR(D.GetItem(0)->Lpr - D.GetItem(0)->Lpl, 2 * boxOnScreen, 1);
    EXPECT_GT(DarkPixels(image), DarkPixels(screen));

    // A printer page with margins: nothing is drawn in them but the border.
    QImage page(400, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::black);
    {
        QPainter p(&page);
        View.Getcanvas(p, 400, 300, 50, 50, 50, 50);
    }
    // 400 less the two side margins of 50 leaves 300; the box itself is in page pixels, hence the
    // limits 50 and 350.
    EXPECT_EQ(D.Dwidth, 300);
    EXPECT_GE(D.GetItem(0)->Lpl, 50);
    EXPECT_LE(D.GetItem(0)->Lpr, 350);
}

TEST(Diagram, ToolsShowTheCrossAndCancellingTheArrow)
{
    TDiagramModel D;
    TDiagram View{D};
    int changes = 0;
    D.OnStateChange = [&changes](TDiagramModel *) { ++changes; };
    EXPECT_EQ(View.cursor().shape(), Qt::ArrowCursor);
    View.Tools().SetTool(dtRectangle);
    EXPECT_EQ(View.cursor().shape(), Qt::CrossCursor);
    // Point and mode are set by hand to stand for a half-drawn shape that the cancel must discard.
    View.Tools().Fpoints.AddVertex(1, 1);
    View.Tools().Fdrawmode = TDiagramTools::dmdrawing;
    D.CancelDrawMode();
    EXPECT_EQ(View.Tools().Tool(), dtnone);
    EXPECT_EQ(View.Tools().Fdrawmode, TDiagramTools::dmnone);
    EXPECT_EQ(View.Tools().Fpoints.Fsize, 0);
    EXPECT_EQ(View.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(changes, 1);
}
