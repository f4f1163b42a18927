// DXF entity records, string for string, and a whole file read back by an
// independent reader (ezdxf, when the machine has it).
#include <gtest/gtest.h>

#include "layout/DxfRecords.h"
#include "tests/layout/EzdxfReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Centred on the origin and listed from the lower left corner counterclockwise. The tests compare
// records in sequence, so this order is part of what they expect.
Tpolygon Rectangle(double w, double h)
{
    Tpolygon p;
    p.AddVertex(-w / 2, -h / 2);
    p.AddVertex(w / 2, -h / 2);
    p.AddVertex(w / 2, h / 2);
    p.AddVertex(-w / 2, h / 2);
    return p;
}

} // namespace

// One list entry holds a group code and its value, joined by CR LF. In the header, 70 with value 1
// marks the polyline as closed and 66 announces the vertices; closing it this way means the first
// corner is not repeated at the end.
TEST(DxfRecords, AClosedPolylineCarriesItsLayerOnEveryVertex)
{
    QStringList f;
    DxfPolyline(f, Rectangle(2, 1), Tvertex(0, 0), QStringLiteral("TopCopper"));
    const QStringList expected = {
        " 0\r\nPOLYLINE", " 8\r\nTopCopper", " 70\r\n1\r\n 66\r\n1",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n-1", " 20\r\n-0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n1", " 20\r\n-0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n1", " 20\r\n0.5",
        " 0\r\nVERTEX", " 8\r\nTopCopper", " 10\r\n-1", " 20\r\n0.5",
        " 0\r\nSEQEND"};
    EXPECT_EQ(f, expected);

    // An empty outline is an empty polyline; the offset moves every vertex.
    f.clear();
    DxfPolyline(f, Tpolygon(), Tvertex(5, 5), QStringLiteral("L"));
    EXPECT_EQ(f, QStringList({" 0\r\nPOLYLINE", " 8\r\nL", " 70\r\n1\r\n 66\r\n1", " 0\r\nSEQEND"}));
    f.clear();
    Tpolygon one;
    one.AddVertex(0.25, -1);
    DxfPolyline(f, one, Tvertex(10, 20), QStringLiteral("L"));
    // Three header entries and the vertex's own start and layer come first, so its coordinates are
    // at index 5 and 6: 0.25 + 10 and -1 + 20.
    EXPECT_EQ(f.mid(5, 2), QStringList({" 10\r\n10.25", " 20\r\n19"}));
}

TEST(DxfRecords, NumbersCirclesEllipsesAndInsertions)
{
    const struct {
        double v;
        const char *text;
    } numbers[] = {{0.1, "0.1"}, {-0.0, "0"}, {1.0 / 3, "0.333333333333333"}, {1e-20, "1e-20"}, {2.5e17, "2.5e+17"},
                   {6.2832, "6.2832"}, {-12, "-12"}};
    // Numbers carry up to 15 significant digits, and negative zero loses its sign.
    for (const auto &n : numbers)
        EXPECT_EQ(DxfNumber(n.v), QLatin1String(n.text)) << n.text;

    QStringList f;
    DxfCircle(f, Tvertex(1, 2), 0.5, QStringLiteral("Drill"));
    EXPECT_EQ(f, QStringList({" 0\r\nCIRCLE", " 8\r\nDrill", " 10\r\n1", " 20\r\n2", " 40\r\n0.5"}));

    // Width 4, height 2, turned 90 degrees: the major axis ends 2 up, with
    // the rounding residue of 2 cos 90 in x.
    f.clear();
    DxfEllipse(f, Tvertex(10, 5), 4, 2, 90, QStringLiteral("Top"));
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f.mid(0, 4), QStringList({" 0\r\nELLIPSE", " 8\r\nTop", " 10\r\n10", " 20\r\n5"}));
    EXPECT_TRUE(f[4].startsWith(" 11\r\n"));
    // The first five characters are the group code and its line end. What follows is about 1.2e-16
    // and not exactly 0, so it is compared by size rather than as text.
    EXPECT_LT(std::abs(f[4].mid(5).toDouble()), 1e-15);
    // Half the width of 4 gives an axis of 2, and 2 / 4 gives the ratio 0.5. The last two entries
    // are the start and end parameter of a full turn.
    EXPECT_EQ(f.mid(5), QStringList({" 21\r\n2", " 40\r\n0.5", " 41\r\n0", " 42\r\n6.2832"}));

    // A tall ellipse keeps a ratio of at most 1: its major axis lies along its height.
    f.clear();
    // The height is the longer side here, so the axis is half of 4 pointing up and the ratio is
    // again 2 / 4; dividing height by width would give 2.
    DxfEllipse(f, Tvertex(0, 0), 2, 4, 0, QStringLiteral("Top"));
    EXPECT_LT(std::abs(f[4].mid(5).toDouble()), 1e-15);
    EXPECT_EQ(f[5], QStringLiteral(" 21\r\n2"));
    EXPECT_EQ(f[6], QStringLiteral(" 40\r\n0.5"));

    f.clear();
    // The insertion itself is put on layer "Info", although no layer is passed in.
    DxfInsert(f, QStringLiteral("MLIN w=0.5"), Tvertex(3, 4), Tvertex(1, 1), 270);
    EXPECT_EQ(f, QStringList({" 0\r\nINSERT", " 8\r\nInfo", " 2\r\nMLIN w=0.5", " 10\r\n3", " 20\r\n4", " 41\r\n1",
                              " 42\r\n1", " 50\r\n270"}));
}

// String comparisons cannot tell whether the records make a valid file together, so a separate
// program reads the whole document here.
TEST(DxfRecords, AWholeFileReadsBackInAnIndependentReader)
{
    QStringList entities;
    DxfPolyline(entities, Rectangle(2, 1), Tvertex(5, 5), QStringLiteral("TopCopper"));
    DxfCircle(entities, Tvertex(1, 2), 0.5, QStringLiteral("Drill"));
    DxfEllipse(entities, Tvertex(10, 5), 2, 4, 0, QStringLiteral("TopCopper"));
    DxfInsert(entities, QStringLiteral("TEE"), Tvertex(3, 4), Tvertex(2, 2), 90);
    QStringList tee;
    DxfPolyline(tee, Rectangle(1, 1), Tvertex(0, 0), QStringLiteral("TopCopper"));

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("board.dxf"));
    QFile file(fn);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The insertion finds its block by name, so "TEE" must be the same in the entity and in the
    // block list.
    file.write(DxfDocument(entities, {{QStringLiteral("TEE"), tee}}));
    // Closing flushes the data, which must be complete before the reader opens the file by its
    // path.
    file.close();

    QString err;
    const auto lines = ReadWithEzdxf(fn, err);
    // Skipping returns from the test, so the empty result is not dereferenced below.
    if (!lines)
        GTEST_SKIP() << "needs python3-ezdxf (scripts/install-deps installs it)";
    // The 2 by 1 rectangle moved to (5, 5) spans 4 to 6 and 4.5 to 5.5. The ellipse's axis shows
    // the rounding residue in x next to its length of 2.
    EXPECT_EQ(*lines, QStringList({"POLYLINE TopCopper True 4,4.5 6,4.5 6,5.5 4,5.5", "CIRCLE Drill 1,2 0.5",
                                  "ELLIPSE TopCopper 10,5 1.22e-16,2 0.5", "INSERT Info TEE 3,4 90 1"}))
        << err.toStdString();
}
