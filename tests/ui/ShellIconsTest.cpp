// The program's glyph icons: drawn at the size asked for (up to their
// largest), a light glyph on a tile of the colour given, the same picture
// whatever was drawn before on a tile of that colour.
#include <gtest/gtest.h>

#include "ui/ShellIcons.h"

#include <QImage>
#include <QPixmap>

namespace {

QImage Picture(const QIcon &icon, int side, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// How many pixels are nearly white: the glyph's letters.
int LightPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.alpha() == 255 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
    return n;
}

} // namespace

TEST(ShellIcons, GlyphsAreDrawnAtTheSizeAskedOnTheirTile)
{
    const QColor blue(0x2E, 0x6D, 0xB4);
    for (const auto &[asked, side] : {std::pair{14, 14}, {16, 16}, {20, 20}, {24, 24}, {40, 32}}) {
        SCOPED_TRACE(asked);
        const QImage s = Picture(GlyphIcon("S", blue), asked);
        ASSERT_EQ(s.size(), QSize(side, side));
        EXPECT_EQ(s.pixelColor(0, 0).alpha(), 0); // the tile's corner is round
        const QColor edge = s.pixelColor(1, side / 2);
        EXPECT_GT(edge.blue(), edge.red() + 40); // the tile's colour
        EXPECT_GT(LightPixels(s), side * side / 20); // and a letter on it
    }

    // A tile of one colour serves every glyph on it: an icon drawn after
    // others of that colour is the picture it was when drawn first.
    const QImage first = Picture(GlyphIcon("NA", blue), 20);
    const QImage xy = Picture(GlyphIcon("XY", blue), 20);
    const QImage dmm = Picture(GlyphIcon("DMM", blue), 20);
    EXPECT_EQ(Picture(GlyphIcon("NA", blue), 20), first);
    EXPECT_NE(xy, first);
    EXPECT_NE(dmm, first);
    // Another colour, another tile.
    const QImage red = Picture(GlyphIcon("NA", QColor(0xB0, 0x3A, 0x2E)), 20);
    EXPECT_NE(red, first);
    EXPECT_GT(red.pixelColor(1, 10).red(), red.pixelColor(1, 10).blue() + 40);

    // Disabled: the same shape without the colour.
    const QImage off = Picture(GlyphIcon("NA", blue), 20, QIcon::Disabled);
    ASSERT_EQ(off.size(), first.size());
    const QColor edge = off.pixelColor(1, 10);
    EXPECT_LT(std::abs(edge.blue() - edge.red()), 30);
}
