/*
 * Writes layout geometries as text, reads them back and checks that nothing stored is lost, and
 * that broken input is refused with a line number and leaves the model as it was. Some tests work
 * on lists of lines through GeometryLines() and ReadGeometry(), others on files through
 * SaveGeometryFile() and LoadGeometryFile(). Commas separate the fields, so numbers must be
 * written with a decimal point whatever the locale. Layer mappings are stored by name, and a
 * reader needs the layer stack to turn them into pointers again.
 */
#include "layout/GeometryFile.h"

#include "layout/GeometryModel.h"
#include "layout/LayerStack.h"
#include "numeric/Errors.h"
#include "common/ShortestNumber.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The user's number format and locale with a decimal comma, for the life of a test.
class CommaLocale {
public:
    // Both settings are saved before the body changes them: the program's own number format and
    // Qt's default locale are separate and are switched together.
    CommaLocale() : savedFormat(UserFormatSettings()), savedLocale(QLocale())
    {
        SetUserFormatSettings({','});
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Runs after a failed ASSERT too, which returns from the test, so the comma does not leak into
    // later tests.
    ~CommaLocale()
    {
        SetUserFormatSettings(savedFormat);
        QLocale::setDefault(savedLocale);
    }

private:
    TFormatSettings savedFormat;
    QLocale savedLocale;
};

// Puts the item on the active layer, so callers choose the layer first. The points are relative to
// left and top, with y at or below 0. The model takes the item over; the returned pointer serves
// to set further fields.
TPolyItem *AddItem(TGeometryModel &m, TgeometryTool kind, double left, double top, std::initializer_list<Tvertex> pts)
{
    auto it = std::make_unique<TPolyItem>();
    it->Shape = kind;
    Tpolygon p;
    for (const Tvertex &v : pts)
        p.AddVertex(v);
    it->SetPoints(p);
    it->Left = left;
    it->Top = top;
    return m.AddDrawItem(std::move(it));
}

// Every kind of item, a mapped layer, ports on two layers, de-embedding and
// fractional numbers everywhere.
void FillEveryKind(TGeometryModel &m, TLayerStack &stack)
{
    m.Worldwidth = 12.5;
    m.WorldHeight = 7.25;
    m.XGridSize = 0.25;
    m.YGridSize = 0.125;
    m.ViewWidth = 14.5;
    m.ViewHeight = 9.5;
    m.Hcenter = 6.25;
    m.Vcenter = 3.625;
    m.DeembedPlanes = {0.5, 1.5, 0, 2.25};
    // Layer 0 is mapped to an entry of the stack, layer 1 by a name the stack does not hold, so
    // that both cases go through saving and loading.
    m.GetLayer(0)->Mapping = stack.FindLayerEx(QStringLiteral("TopCopper"));
    m.GetLayer(0)->Er = 4.4;
    m.GetLayer(0)->Tand = 0.02;
    m.GetLayer(0)->Cond = 5.8e7;
    m.GetLayer(1)->MappingName = QStringLiteral("NoSuchLayer");
    m.SetActivelayer(0);
    // Its edge 3 lies on the left wall from y = 2 to 3.5, where port 1 sits.
    TPolyItem *feed = AddItem(m, gtpoly, 0, 3.5, {{0, 0}, {2.5, 0}, {2.5, -1.5}, {0, -1.5}});
    AddItem(m, gtRectangle, 3, 4, {{0, 0}, {1, 0}, {1, -1}, {0, -1}})->orientation = 22.5;
    AddItem(m, gtEllipse, 5, 5, {{0, 0}, {2, 0}, {2, -1}, {0, -1}});
    AddItem(m, gtvia, 6, 2, {{0, 0}, {0.5, 0}, {0.5, -0.5}, {0, -0.5}});
    TPolyItem *path = AddItem(m, gtPath, 1, 6, {{0, 0}, {3, 0}, {3, -2}});
    path->Size = 0.3;
    path->Pen = {0x00FF00, 2, 3};
    TPolyItem *arc = AddItem(m, gtArc, 8, 6, {{0, 0}, {2, 0}, {2, -2}, {0, -2}});
    arc->Start = 10;
    arc->Delta = 80.5;
    arc->Size = 0.2;
    arc->Visible = false;
    TPolyItem *label = AddItem(m, gtselect, 9, 1, {{0, 0}, {1, 0}, {1, -0.5}});
    label->Text << QStringLiteral("Input, 50 Ohm") << QStringLiteral("second line");
    label->Font = {QStringLiteral("Liberation Sans"), 0xFF0000, 12, 3};
    AddItem(m, gtnone, 9, 4, {{0, 0}, {0.5, 0}, {0.5, -0.5}});
    AddItem(m, gtport, 10, 4, {{0, 0}, {0.5, 0}, {0.5, -0.5}});
    m.SetActivelayer(1);
    // The right edge is at 10.5 + 2 = 12.5, the box width, and the upper edge at 7.25, the box
    // height. So edge 1 lies on the right wall for port 2 and edge 0 on the top wall for port 3.
    TPolyItem *top = AddItem(m, gtpoly, 10.5, 7.25, {{0, 0}, {2, 0}, {2, -1}, {0, -1}});
    // The item passed must be on the layer passed, because the file stores it as an index into
    // that layer.
    auto port = [&m](int number, double z, TPolyItem *on, int layer, TEMedge edge, int seg) {
        auto p = std::make_unique<TEMport>();
        p->Number = number;
        p->Impedance = z;
        p->Polygon = on;
        p->Layer = layer;
        p->edge = edge;
        p->Segment = seg;
        m.AddPort(std::move(p));
    };
    port(1, 50, feed, 0, em_left, 3);
    port(2, 37.5, top, 1, em_right, 1);
    port(3, 75, top, 1, em_top, 0);
    m.SetActivelayer(0);
}

QByteArray FileBytes(const QString &fn)
{
    // Opened without text mode, so the CRLF line ends stay in the bytes.
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GeometryFile, EveryKindRoundTripsByteForByteUnderADecimalComma)
{
    const CommaLocale comma;
    TLayerStack stack;
    TGeometryModel m;
    FillEveryKind(m, stack);
    // The date goes into the file, so both saves get the same fixed stamp; otherwise the bytes
    // could differ.
    const QDateTime stamp(QDate(2026, 12, 15), QTime(11, 30));
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("every.geo"));
    const QString second = dir.filePath(QStringLiteral("again.geo"));
    SaveGeometryFile(m, first, stamp);

    const QString text = QString::fromUtf8(FileBytes(first));
    // With a decimal comma this would read 12,5,7,25: four fields instead of two.
    EXPECT_TRUE(text.contains("\r\nBox=12.5,7.25\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n  map=TopCopper\r\n"));
    EXPECT_TRUE(text.contains("\r\n  Object=Path\r\n"));
    EXPECT_TRUE(text.contains("\r\n  Object=Arc\r\n"));
    // The fields are number, impedance, layer, wall, item index in the layer and edge: port 2 with
    // 37.5 on layer 1, right wall (2), item 0, edge 1.
    EXPECT_TRUE(text.contains("\r\nPort=2,37.5,1,2,0,1\r\n"));
    EXPECT_TRUE(text.endsWith("Activelayer=0\r\n"));

    TGeometryModel back;
    back.Pen.Color = 0x123456; // settings the file does not hold stay
    LoadGeometryFile(back, first, &stack);
    SaveGeometryFile(back, second, stamp);
    EXPECT_EQ(FileBytes(second), FileBytes(first));

    EXPECT_EQ(back.Pen.Color, 0x123456u);
    EXPECT_EQ(back.Activelayer(), 0) << "the saved active layer survives the reading";
    EXPECT_EQ(back.ViewWidth, 14.5);
    EXPECT_EQ(back.Hcenter, 6.25);
    EXPECT_EQ(back.GetLayer(0)->Mapping, stack.FindLayerEx(QStringLiteral("TopCopper")));
    // A name missing from the stack gives no pointer, but its text is kept and so survives the
    // next save.
    EXPECT_EQ(back.GetLayer(1)->Mapping, nullptr);
    EXPECT_EQ(back.GetLayer(1)->MapName(), "NoSuchLayer");
    ASSERT_EQ(back.GetLayer(0)->count(), m.GetLayer(0)->count());
    for (int k = 0; k < m.GetLayer(0)->count(); ++k) {
        SCOPED_TRACE(k);
        const TPolyItem &a = *m.GetLayer(0)->Getitem(k);
        const TPolyItem &b = *back.GetLayer(0)->Getitem(k);
        EXPECT_EQ(b.Shape, a.Shape);
        EXPECT_EQ(b.PointCount(), a.PointCount());
        EXPECT_EQ(b.Size, a.Size);
        EXPECT_EQ(b.Visible, a.Visible);
        EXPECT_EQ(b.Text, a.Text);
    }
    ASSERT_EQ(back.PortCount(), 3);
    // The port has to point at the item of the loaded model, found again through the stored index.
    EXPECT_EQ(back.GetPort(1)->Polygon, back.GetLayer(1)->Getitem(0));
    EXPECT_EQ(back.GetPort(1)->edge, em_right);
    EXPECT_EQ(back.GetPort(1)->Impedance, 37.5);
    EXPECT_EQ(back.GetPort(0)->Pos.x, 0);
    // The place is not in the file but follows from the edge: the middle between y = 3.5 and 2.
    EXPECT_EQ(back.GetPort(0)->Pos.y, 2.75);
}

TEST(GeometryFile, TheListFormIsTheFileWithoutCommentsIndented)
{
    TLayerStack stack;
    TGeometryModel m;
    FillEveryKind(m, stack);
    QStringList file = GeometryLines(m, true);
    const QStringList list = GeometryLines(m, false);
    // The file form opens with two comment lines, the second with the date. The list form has
    // neither, so they are dropped before the lines are compared.
    ASSERT_TRUE(file[0].startsWith('!'));
    ASSERT_TRUE(file[1].startsWith("! Date: "));
    file.removeFirst();
    file.removeFirst();
    ASSERT_EQ(list.size(), file.size());
    for (qsizetype k = 0; k < list.size(); ++k)
        EXPECT_EQ(list[k], "  " + file[k]);

    // The list reads back as the file does.
    TGeometryModel back;
    ReadGeometry(back, list, &stack);
    EXPECT_EQ(GeometryLines(back, false), list);
}

TEST(GeometryFile, AnEmptyLayerWritesItsPropertiesAndEnd)
{
    TGeometryModel m;
    const QStringList F = GeometryLines(m, false);
    const qsizetype at = F.indexOf(QStringLiteral("  Layer=Layer2"));
    ASSERT_GE(at, 0);
    // The layer has no mapping and no items, so neither a map line nor an object appears.
    EXPECT_EQ(F.mid(at, 5), QStringList({"  Layer=Layer2", "    Color=16711680", "    Depth=0.5", "    Diel=1,0,0",
                                          "  End"}));
}

TEST(GeometryFile, OldFilesRead)
{
    // The view as size and bottom-left corner, no kind word for a path (it
    // follows the object before), "Visible" true only in capitals.
    const QStringList old = {
        "! old", "SIZE=20,10", "POS=-1,-2", "Box=10,10", "Grid=0.5,0.5", "Layer=Metal", "  Color=255",
        "  Depth=1", "  Diel=2.2,0.001,0", "  Object=Poly", "    Pos=1,4", "    Size=2,3", "    Visible=True",
        "    Point=0,0", "    Point=2,0", "    Point=2,-3", "  End", "  Object=Curvy", "    Pos=5,5", "    Visible=TRUE",
        "  End", "End", "DeEmbed=0,0,0,0", "Port=1,50,0,0,0,2", "Activelayer=0"};
    TGeometryModel m;
    ReadGeometry(m, old, nullptr);
    EXPECT_EQ(m.ViewWidth, 20);
    // The centre is the corner plus half the size: -1 + 20 / 2 = 9 across and -2 + 10 / 2 = 3 up.
    EXPECT_EQ(m.Hcenter, 9);
    EXPECT_EQ(m.Vcenter, 3);
    // The layers read replace the two that a new model has.
    ASSERT_EQ(m.LayerCount(), 1);
    const TgeomLayer &l = *m.GetLayer(0);
    EXPECT_EQ(l.Er, 2.2);
    ASSERT_EQ(l.count(), 2);
    EXPECT_FALSE(l.Getitem(0)->Visible);
    EXPECT_EQ(l.Getitem(1)->Shape, gtpoly);
    EXPECT_TRUE(l.Getitem(1)->Visible);
    // The first item has three points and so edges 0 to 2; the port sits on edge 2, the closing
    // one.
    EXPECT_EQ(m.PortCount(), 1);
}

TEST(GeometryFile, BrokenFilesLeaveTheGeometryAndSayWhy)
{
    const QStringList layer = {"Layer=A", "  Object=Poly", "    Point=0,0", "    Point=1,0", "    Point=1,-1",
                               "  End", "End"};
    // A decimal comma shows up as a wrong field count: Box=1,5,2 has three fields where two are
    // needed. A missing "End" is reported at the last line read.
    const struct {
        const char *name;
        QStringList lines;
        const char *message;
    } rows[] = {
        {"decimal comma", {"Box=1,5,2"}, "Line 1: \"Box=\" needs 2 values separated by commas."},
        {"number", {"Grid=a,1"}, "Line 1: 'a' is not a valid floating point value."},
        {"infinite", {"Box=inf,1"}, "Line 1: 'inf' is not a finite number."},
        {"zero box", {"Box=0,1"}, "Line 1: '0' must be above 0."},
        {"zero grid", {"Grid=0.5,0"}, "Line 1: '0' must be above 0."},
        {"few fields", {"DeEmbed=1,1"}, "Line 1: \"DeEmbed=\" needs 4 values separated by commas."},
        {"unended layer", {"Layer=A", "  Depth=1"}, "Line 2: The file ends before the \"End\" of layer \"A\"."},
        {"unended object", {"Layer=A", "  Object=Poly", "    Point=0,0"},
         "Line 3: The file ends before the \"End\" of object \"Poly\"."},
        {"object outside a layer", {"Object=Poly", "End"}, "Line 1: An object outside a layer."},
        {"port on a missing layer", layer + QStringList{"Port=1,50,3,0,0,0"}, "Line 8: Port 1: layer 3 does not exist."},
        {"port on a missing item", layer + QStringList{"Port=2,50,0,0,1,0"}, "Line 8: Port 2: layer 0 has no item 1."},
        {"port on a missing edge", layer + QStringList{"Port=3,50,0,0,0,3"},
         "Line 8: Port 3: item 0 of layer 0 has no edge 3."},
        {"port on no wall", layer + QStringList{"Port=4,50,0,4,0,0"},
         "Line 8: Port 4: wall 4 is not one of 0 (left), 1 (bottom), 2 (right) and 3 (top)."},
        {"port index no integer", layer + QStringList{"Port=5,50,0,0,x,0"}, "Line 8: 'x' is not a valid integer value."},
        {"missing active layer", layer + QStringList{"Activelayer=2"}, "Line 8: The active layer 2 does not exist."},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TGeometryModel m;
        // With an item beyond the default geometry, a reset to an empty model would show as a
        // change too.
        m.AddDrawItem(std::make_unique<TPolyItem>());
        const QStringList before = GeometryLines(m, false);
        try {
            // In some rows a whole valid layer comes before the bad line, and even that must not
            // be left in the model.
            ReadGeometry(m, r.lines, nullptr);
            ADD_FAILURE() << "read without complaint";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
        EXPECT_TRUE(GeometryLines(m, false) == before) << "the geometry changed";
    }
}

TEST(GeometryFile, AFileThatCannotBeReadIsNamed)
{
    TGeometryModel m;
    try {
        LoadGeometryFile(m, QStringLiteral("/nonexistent/a.geo"), nullptr);
        ADD_FAILURE();
    } catch (const ETrellinError &e) {
        // The message gives the file name without its directory, then the system's reason.
        EXPECT_EQ(QString::fromUtf8(e.what()), "a.geo: The file cannot be opened: No such file or directory.");
    }
    EXPECT_EQ(m.LayerCount(), 2);
}

TEST(GeometryFile, TheKeptFileReadsWithItsMappingAndPorts)
{
    TLayerStack stack;
    TGeometryModel m;
    // TRELLIN_FIXTURES has to be a string literal, as it is joined to the path at compile time.
    LoadGeometryFile(m, QStringLiteral(TRELLIN_FIXTURES "/layout/two-layers.geo"), &stack);
    ASSERT_EQ(m.LayerCount(), 2);
    EXPECT_EQ(m.GetLayer(0)->count(), 4);
    EXPECT_EQ(m.GetLayer(0)->Mapping, stack.FindLayerEx(QStringLiteral("TopCopper")));
    EXPECT_EQ(m.GetLayer(1)->Getitem(0)->Shape, gtRectangle);
    EXPECT_EQ(m.GetLayer(1)->Getitem(0)->Font.Name, "Liberation Sans");
    EXPECT_EQ(m.PortCount(), 2);
    EXPECT_EQ(m.DeembedPlanes[em_top], 2.25);
}

// Every number of a geometry file is the shortest text that reads back to
// the number held: points a third and a tenth apart, a sum of tenths, a
// place left at 10.1, come back exactly, and none is written longer than
// it needs. Before, points were written with 15 digits: a third came back
// as 0.333333333333333.
TEST(GeometryFile, NumbersAreTheShortestTextThatReadsBack)
{
    TLayerStack stack;
    TGeometryModel m;
    m.ViewWidth = 100 / 1.5;
    m.Hcenter = 0.1 + 0.2;
    // The sum is 0.30000000000000004 and needs 17 digits, while 10.1 needs three, so no fixed
    // number of digits suits both.
    const double third = 1.0 / 3, sum = 0.1 + 0.2;
    m.SetActivelayer(0);
    TPolyItem *odd = AddItem(m, gtpoly, 10.1, 2.0 / 3, {{0, 0}, {third, 0}, {third, -sum}, {0, -sum}});
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("odd.geo"));
    SaveGeometryFile(m, fn, QDateTime(QDate(2026, 12, 15), QTime(11, 30)));

    int numbers = 0;
    for (const QString &line : QString::fromUtf8(FileBytes(fn)).split(QStringLiteral("\r\n")))
        for (const char *key : {"Point=", "Pos=", "View=", "Origin="})
            if (line.trimmed().startsWith(QLatin1String(key)))
                for (const QString &n : line.trimmed().mid(int(std::strlen(key))).split(QLatin1Char(','))) {
                    EXPECT_TRUE(ShortestText(n)) << line.toStdString();
                    ++numbers;
                }
    // Four points, Pos, View and Origin hold two numbers each: 8 + 6 = 14. The bound fails the
    // test if the scan above finds no lines to check.
    EXPECT_GE(numbers, 14);

    TGeometryModel back;
    LoadGeometryFile(back, fn, &stack);
    ASSERT_EQ(back.GetLayer(0)->count(), 1);
    const TPolyItem &b = *back.GetLayer(0)->Getitem(0);
    ASSERT_EQ(b.PointCount(), odd->PointCount());
    for (int k = 0; k < b.PointCount(); ++k)
        EXPECT_EQ(b.Points().GetVertex(k), odd->Points().GetVertex(k)) << "point " << k;
    EXPECT_EQ(b.Left, 10.1);
    EXPECT_EQ(b.Top, 2.0 / 3);
    EXPECT_EQ(back.ViewWidth, 100 / 1.5);
    EXPECT_EQ(back.Hcenter, sum);
}
