/*
 * Turns short strings into polygons and checks first the outlines of single characters, then how
 * they are set in a row. TextToGlyphPolygons keeps the polygons of each character apart, while
 * TextToPolygons puts those of the whole text in one array, so the first tells which polygons of
 * the second belong together. The expected counts and sizes hold for one font family, which is why
 * each test calls RequireLiberation before it measures.
 */
#include "layout/TextOutlines.h"

#include "numeric/Errors.h"

#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// The outlines are those of the metric-compatible Liberation fonts, which
// scripts/install-deps installs (fonts-liberation2); with another font the
// counts below mean nothing.
void RequireLiberation()
{
    const QRawFont font = OutlineFont("Arial");
    // A failed ASSERT leaves only this function; the calling test runs on, with this message ahead
    // of its own failures.
    ASSERT_EQ(font.familyName(), "Liberation Sans")
        << "Arial resolves to " << font.familyName().toStdString()
        << ": the Liberation fonts are missing (Debian package fonts-liberation2, see scripts/install-deps)";
}

// Compares neighbours exactly, but not the last vertex with the first. Outlines of fewer than two
// vertices have no repeats.
bool HasRepeats(const Tpolygon &p)
{
    for (int k = 1; k < p.Fsize; ++k)
        if (p.GetVertex(k).x == p.GetVertex(k - 1).x && p.GetVertex(k).y == p.GetVertex(k - 1).y)
            return true;
    return false;
}

} // namespace

TEST(TextOutlines, CountersAreCutIntoTheirLetters)
{
    RequireLiberation();
    struct Case {
        const char *text;
        int polygons;
    } cases[] = {{"o", 1}, {"i", 2}, {"B", 1}, {"%", 3}, {"l", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TtextArray chars = TextToGlyphPolygons(c.text, "Arial");
        ASSERT_EQ(chars.size(), 1u);
        TpolyArray polys = chars[0];
        ASSERT_EQ(int(polys.size()), c.polygons);
        for (Tpolygon &p : polys) {
            EXPECT_GT(p.Fsize, 3);
            EXPECT_FALSE(HasRepeats(p));
            // A counter left as a polygon of its own would lie inside its letter, so no polygon
            // may enclose another.
            for (const Tpolygon &q : polys) {
                if (&q != &p) {
                    EXPECT_FALSE(p.Encloses(q));
                }
            }
        }
    }
    TpolyArray o = TextToGlyphPolygons("o", "Arial")[0];
    const Tvertex middle = o[0].GetCenter();
    EXPECT_FALSE(o[0].PointInside(middle)) << "the counter is a hole";
    const TPextents e = o[0].Getextents();
    EXPECT_GT(e.top, 150);
    EXPECT_LT(e.top, 250) << "an x-height in a cell 400 high";
    EXPECT_NEAR(e.bot, -3, 5) << "on the base line";
}

TEST(TextOutlines, CharactersAreSetInARow)
{
    RequireLiberation();
    EXPECT_TRUE(TextToPolygons("", "Arial").empty());

    const TtextArray blank = TextToGlyphPolygons(" ", "Arial");
    ASSERT_EQ(blank.size(), 1u);
    ASSERT_EQ(blank[0].size(), 1u);
    EXPECT_EQ(blank[0][0].Fsize, 0) << "a blank has one empty polygon";

    const TpolyArray two = TextToPolygons("ll", "Arial");
    ASSERT_EQ(two.size(), 2u);
    const double width = two[0].Getwidth();
    const TPextents first = two[0].Getextents(), second = two[1].Getextents();
    // With an "l" from 10 to 30, the second starts at 30 + 10 = 40: it keeps its own left margin.
    EXPECT_NEAR(second.Left - first.Right, first.Left, 1e-9) << "the second moved on by the first's right edge";

    // "l l": the blank advances by the average width and the gap of a third of it.
    const TpolyArray spaced = TextToPolygons("l l", "Arial");
    ASSERT_EQ(spaced.size(), 3u);
    // The blank counts as a character of width zero, hence three in the divisor. For letters 30
    // wide the average is 20, and the blank moves the next letter on by 20 + 6.67.
    const double average = 2 * width / 3;
    EXPECT_NEAR(spaced[2].Getextents().Left, first.Right + average + average / 3 + first.Left, 1e-9);

    // Characters of several polygons, whose last polygon is not their
    // rightmost (a ring of "%", the dots of "Ö"), do not overlap the next.
    const QString text = QStringLiteral("%Öé&");
    const TtextArray glyphs = TextToGlyphPolygons(text, "Arial");
    const TpolyArray row = TextToPolygons(text, "Arial");
    // Index in the row of the current character's first polygon; it moves on by the number of
    // polygons the character has.
    std::size_t at = 0;
    double right = -1e9;
    for (const TpolyArray &g : glyphs) {
        ASSERT_LE(at + g.size(), row.size());
        // The box spans all polygons of the character, so its right edge does not depend on their
        // order.
        const TPextents e = PolyArrayExtents(TpolyArray(row.begin() + long(at), row.begin() + long(at + g.size())));
        EXPECT_GE(e.Left, right) << "character " << at;
        right = e.Right;
        at += g.size();
    }
    EXPECT_EQ(at, row.size());
}

TEST(TextOutlines, NonLatinAndMissingGlyphs)
{
    RequireLiberation();
    const TtextArray chars = TextToGlyphPolygons(QStringLiteral("Жé"), "Arial");
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_GE(chars[0].size(), 1u);
    // More points than a plain box would need.
    EXPECT_GT(chars[0][0].Fsize, 10);
    EXPECT_GE(chars[1].size(), 2u) << "the letter and its accent";
}
