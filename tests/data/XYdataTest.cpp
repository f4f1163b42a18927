// The XY point list: interpolation both ways, extremes, the line fit, and
// its embedded and text file forms.
#include "data/FileParser.h"
#include "data/XYdata.h"
#include "numeric/Errors.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds short point lists and checks what TXYdata makes of them. Fill appends points in the order
// given, and interpolation, indices and output all follow that order. The embedded form travels
// from WriteTo into a string list and through a TFileParser to ReadFrom, while the file form
// passes through a temporary folder.
void Fill(TXYdata &d, std::initializer_list<Tfpoint> pts)
{
    for (const Tfpoint &p : pts)
        d.Add(p.x, p.y);
}
} // namespace

TEST(TXYdata, ValueAndXValue)
{
    TXYdata d;
    EXPECT_EQ(d.Value(3), 0);
    EXPECT_EQ(d.XValue(3), 0);
    Fill(d, {{0, 0}, {10, 100}});
    struct Row {
        double x, y;
    };
    // Outside the x range the nearest end point's y is held, so -5 gives 0 and 15 gives 100.
    for (const Row &r : {Row{2.5, 25}, Row{-5, 0}, Row{15, 100}, Row{10, 100}}) {
        SCOPED_TRACE(r.x);
        EXPECT_DOUBLE_EQ(d.Value(r.x), r.y);
    }
    EXPECT_DOUBLE_EQ(d.XValue(50), 5);
    d.Add(20, 50);
    // The curve now rises to 100 and falls to 50. 75 lies on both slopes and the first crossing
    // wins, at 7.5; 150 is above every y and gives the last x, 20, not the x of the peak.
    for (const Row &r : {Row{7.5, 75}, Row{20, 150}, Row{0, -1}}) {
        SCOPED_TRACE(r.y);
        EXPECT_DOUBLE_EQ(d.XValue(r.y), r.x);
    }
    EXPECT_EQ(d.get(99).x, 20);
    EXPECT_EQ(d.Min(), 0);
    EXPECT_EQ(d.Max(), 100);
    EXPECT_EQ(d.MinXvalue(), 0);
    EXPECT_EQ(d.MaxXvalue(), 20);
}

TEST(TXYdata, AssignFitsTheLineAndFlagsChanges)
{
    TXYdata src;
    Fill(src, {{0, 1}, {1, 3}, {2, 5}});
    src.Comments << "c";
    src.Units = "dB";
    TXYdata d;
    d.Assign(&src);
    EXPECT_DOUBLE_EQ(d.m, 1); // intercept
    EXPECT_DOUBLE_EQ(d.c, 2); // slope
    EXPECT_EQ(d.Comments, src.Comments);
    EXPECT_EQ(d.Units, "dB");
    TXYdata one;
    one.Add(4, 4);
    // One point has no slope to fit: c is 0, and m reads 1, not the point's y of 4.
    d.Assign(&one);
    EXPECT_EQ(d.m, 1);
    EXPECT_EQ(d.c, 0);
    d.DataChanged = false;
    d.SetY(0, 7);
    EXPECT_FALSE(d.DataChanged);
    // Index 5 is outside the one-point list, yet the call still raises the flag, which SetY did
    // not.
    d.ChangePoint(5, 1, 1);
    EXPECT_TRUE(d.DataChanged);
    d.Assign(nullptr);
    EXPECT_EQ(d.count(), 1);
    d.Clear();
    EXPECT_TRUE(d.Comments.isEmpty());
}

TEST(TXYdata, EmbeddedForm)
{
    TXYdata d;
    QStringList out;
    d.WriteTo(out, "Points", "  ");
    EXPECT_TRUE(out.isEmpty());
    Fill(d, {{0.5, -1}, {1e-5, 2}});
    d.WriteTo(out, "Points", "  ");
    // The count leads the block, and 1e-5 is written without an exponent.
    EXPECT_EQ(out, (QStringList{"  Points=2", "  0.5,-1", "  0.00001,2"}));
}

TEST(TXYdata, TextFileRoundTripUnderACommaLocale)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("pts.txt");
    const QLocale saved;
    // German writes 1.5 as "1,5", which would clash with the comma between x and y.
    QLocale::setDefault(QLocale(QLocale::German));
    TXYdata d;
    Fill(d, {{1.5, 2.5}, {3, -4.25}});
    d.Comments << "made here";
    d.SaveToFile(fn);
    EXPECT_FALSE(QFile::exists(fn)); // never loaded or saved: no file name yet
    EXPECT_TRUE(d.filename.isEmpty());
    d.filename = fn;
    d.SaveToFile(fn);
    TXYdata r;
    r.LoadfromFile(fn);
    // The default locale is process-wide, so it is restored before an ASSERT can leave the test.
    QLocale::setDefault(saved);
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.get(0).x, 1.5);
    EXPECT_EQ(r.get(1).y, -4.25);
    EXPECT_EQ(r.Comments, QStringList{"made here"});
    EXPECT_FALSE(r.DataChanged);
    EXPECT_EQ(r.filename, fn);

    TXYdata missing;
    missing.LoadfromFile(dir.filePath("none.txt"));
    EXPECT_EQ(missing.count(), 0);
}

TEST(TXYdata, BadLineRaisesAndKeepsThePointsBefore)
{
    QTemporaryDir dir;
    // The second line is in turn blank, not a number, and short of its y; the first point is
    // already stored when the error comes.
    for (const char *text : {"1,2\n\n3,4\n", "1,2\nx,4\n", "1,2\n3\n"}) {
        SCOPED_TRACE(text);
        const QString fn = dir.filePath("bad.txt");
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        TXYdata d;
        EXPECT_THROW(d.LoadfromFile(fn), EConvertError);
        EXPECT_EQ(d.count(), 1);
    }
}

TEST(TXYdata, EmbeddedFormReadsBackAndStopsAtABadCount)
{
    TXYdata d;
    Fill(d, {{0.5, -1}, {1e-5, 2}, {3, 4}});
    QStringList text{"Curve=x"};
    d.WriteTo(text, "Points", "  ");
    text << "End";
    TFileParser p(text);
    // Two reads step past "Curve=x" to the "Points=3" line, where ReadFrom expects the parser to
    // stand.
    p.GetLine();
    p.GetLine();
    TXYdata r;
    r.Comments << "dropped";
    r.ReadFrom(p);
    EXPECT_EQ(r.Flist.size(), 3u);
    EXPECT_EQ(r.get(1).x, 1e-5);
    EXPECT_TRUE(r.Comments.isEmpty());
    EXPECT_EQ(p.GetLineX(), "End"); // the block ends where its count says

    // The first block promises three points but meets "End" after one; the second claims two
    // billion.
    for (const QStringList &bad : {QStringList{"Points=3", "1,2", "End"}, QStringList{"Points=2000000000", "1,2"}}) {
        SCOPED_TRACE(bad.join('|').toStdString());
        TFileParser q(bad);
        q.GetLine();
        TXYdata b;
        EXPECT_THROW(b.ReadFrom(q), ETrellinError);
    }
}

TEST(TXYdata, IndicesOutsideTheListChangeNothing)
{
    TXYdata empty;
    EXPECT_EQ(empty.get(3).x, 0);
    TXYdata d;
    Fill(d, {{1, 10}, {2, 20}});
    for (int bad : {-1, 2, 99}) {
        SCOPED_TRACE(bad);
        d.Delete(bad);
        d.SetX(bad, 7);
        d.SetY(bad, 7);
        d.put(bad, {7, 7});
        d.ChangePoint(bad, 7, 7);
    }
    // Inserting accepts 0 to the count, one more than the other calls: with two points, 2 appends
    // and 3 is ignored.
    d.insert(-1, 7, 7);
    d.insert(3, 7, 7);
    EXPECT_EQ(d.Flist.size(), 2u);
    EXPECT_EQ(d.Max(), 20);
    EXPECT_EQ(d.MaxXvalue(), 2);
    d.insert(2, 3, 30); // at the end is inside
    EXPECT_EQ(d.MaxXvalue(), 3);
}
