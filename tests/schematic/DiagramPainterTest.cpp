#include <gtest/gtest.h>

#include "SchematicFixtures.h"

#include <QImage>
#include <QPainter>

namespace {

// 200 by 100 pixels showing 100 by 50 world units about (0, 0): 2 pixels a unit.
struct TPaintedSheet : TDiagramModel {
    TFixedMeasure measure;
    TPaintedSheet()
    {
        SetCanvas(200, 100);
        SetViewWidth(100);
    }
    TDiagramPicture Paint()
    {
        TDiagramPainter p(*this, measure);
        p.PaintCanvas();
        return p.Picture;
    }
    Tsymbol *Place(TLibItem &L, const QString &desig, double x, double y)
    {
        auto s = std::make_unique<Tsymbol>(this, &L);
        s->SetRefDesig(desig);
        s->Name = L.Name();
        return AddSymbol(std::move(s), x, y);
    }
};

int Count(const TDiagramPicture &pic, TDiagramShape::TKind kind)
{
    return int(std::count_if(pic.begin(), pic.end(), [kind](const TDiagramShape &s) { return s.Kind == kind; }));
}

const TDiagramShape *FindText(const TDiagramPicture &pic, const QString &text)
{
    for (const TDiagramShape &s : pic)
        if (s.Kind == TDiagramShape::Label && s.Text == text)
            return &s;
    return nullptr;
}

} // namespace

TEST(DiagramPainter, GridDotsUpToAHundredPitchesAcross)
{
    TPaintedSheet D;
    D.SetShowGrid(true);
    D.SetGridSize(1);
    TDiagramPicture pic = D.Paint();
    ASSERT_EQ(Count(pic, TDiagramShape::Dots), 1);
    const TDiagramShape &dots = *std::find_if(pic.begin(), pic.end(),
                                              [](const TDiagramShape &s) { return s.Kind == TDiagramShape::Dots; });
    EXPECT_EQ(dots.Points.size(), 100 * 50);
    EXPECT_EQ(dots.Points.front(), QPoint(2, 2)) << "the first row and dot come one pitch in";
    EXPECT_EQ(dots.PenColor, QColor(0x80, 0x80, 0x80));
    D.SetViewWidth(101);
    EXPECT_EQ(Count(D.Paint(), TDiagramShape::Dots), 0);
}

TEST(DiagramPainter, SymbolsRecordTheirBoxesAndPlaceTheirTextOnce)
{
    TPaintedSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 1}, {8, 1}});
    Tsymbol *s = D.Place(*L, "R1", 10, 4);
    s->FongetProp = [](TDiagramModel *, int, int) { return QStringList{"R=50"}; };
    TDiagramPicture pic = D.Paint();
    EXPECT_EQ(s->Lpl, 120);
    EXPECT_EQ(s->Lpt, 58);
    EXPECT_EQ(s->Lpr, 136);
    EXPECT_EQ(s->Lpb, 62);
    // Above the symbol by its two lines of text (label and one property
    // line, 21 pixels) and a gap of 2: the text ends clear of the drawing.
    ASSERT_NE(FindText(pic, "RES=R1"), nullptr);
    EXPECT_EQ(FindText(pic, "RES=R1")->X1, 120);
    EXPECT_EQ(FindText(pic, "RES=R1")->Y1, 35);
    ASSERT_NE(FindText(pic, "R=50"), nullptr);
    EXPECT_EQ(FindText(pic, "R=50")->Y1, 46);
    EXPECT_FLOAT_EQ(s->PRTop, -11.5);
    EXPECT_FLOAT_EQ(s->PRLeft, 0);
    EXPECT_EQ(s->PRlpR - s->PRlpL, 36);
    EXPECT_FLOAT_EQ(s->PRwidth, 18);

    // Placed once: moving the symbol carries the text along at the same offset.
    s->Xorg = 20;
    s->FongetProp = [](TDiagramModel *, int, int) { return QStringList{"R=50", "Temp=27"}; };
    pic = D.Paint();
    EXPECT_FLOAT_EQ(s->PRTop, -11.5);
    EXPECT_EQ(FindText(pic, "RES=R1")->X1, 140);

    D.SetShowNames(false);
    D.ShowProps = false;
    pic = D.Paint();
    EXPECT_NE(FindText(pic, "R1"), nullptr);
    EXPECT_EQ(FindText(pic, "R=50"), nullptr);
}

TEST(DiagramPainter, DisabledSymbolsAreSilverAndGroundsHaveNoText)
{
    TPaintedSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 1}, {8, 1}});
    L->GetDrawItem(0)->Fpen.Color = 0xFF0000;
    Tsymbol *s = D.Place(*L, "R1", 0, 0);
    TDiagramPicture pic = D.Paint();
    auto rectColor = [](const TDiagramPicture &p) {
        for (std::size_t i = 1; i < p.size(); ++i) // after the background
            if (p[i].Kind == TDiagramShape::Rectangle)
                return p[i].PenColor;
        return QColor();
    };
    EXPECT_EQ(rectColor(pic), QColor(Qt::blue));
    s->SetDisabled(true);
    pic = D.Paint();
    EXPECT_EQ(rectColor(pic), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(FindText(pic, "RES=R1")->PenColor, QColor(0xC0, 0xC0, 0xC0));

    TPaintedSheet G;
    auto gnd = MakeLibItem("GND", 4, 3, {{2, 0}});
    auto g = std::make_unique<Tsymbol>(&G, gnd.get());
    g->Name = "GND";
    g->SetRefDesig("G1");
    G.AddSymbol(std::move(g), 0, 0);
    EXPECT_EQ(Count(G.Paint(), TDiagramShape::Label), 0);
}

TEST(DiagramPainter, ShapesThatDrawNothing)
{
    TPaintedSheet D;
    auto arc = std::make_unique<TDrawItem>();
    arc->SetShape(dtArc);
    arc->SetPos({0, 0});
    arc->SetSize({10, 10});
    TDrawItem *a = D.AddDrawItem(std::move(arc));
    auto block = std::make_unique<TtextBlock>();
    block->Name = "Equations";
    D.AddItem(std::move(block));
    const TDiagramPicture pic = D.Paint();
    EXPECT_EQ(pic.size(), 1u) << "only the background";
    EXPECT_EQ(a->Lpr - a->Lpl, 20) << "an arc still has its box";

    static_cast<TtextBlock *>(D.GetItem(0))->Text << "x=1";
    EXPECT_NE(FindText(D.Paint(), "Equations"), nullptr);
}

TEST(DiagramPainter, TextInATurnedSymbolMovesBesideItsPlace)
{
    TPaintedSheet D;
    auto L = MakeLibItem("T", 8, 2, {});
    auto t = std::make_unique<TDrawItem>();
    t->SetShape(dttext);
    t->SetPos({2, 0});
    t->Text() << "abc";
    L->Addobject(std::move(t));
    Tsymbol *s = D.Place(*L, "", 0, 0);
    TDiagramPicture pic = D.Paint();
    ASSERT_NE(FindText(pic, "abc"), nullptr);
    EXPECT_EQ(FindText(pic, "abc")->X1, 104);
    EXPECT_EQ(FindText(pic, "abc")->Y1, 50);
    s->Orientation = 1;
    pic = D.Paint();
    // (2, 0) turns to (0, 2): pixel (100, 54), then up a quarter line and left one line.
    EXPECT_EQ(FindText(pic, "abc")->X1, 90);
    EXPECT_EQ(FindText(pic, "abc")->Y1, 52);
}

TEST(DiagramPainter, WiresFollowTheirPinsAndShowThem)
{
    TPaintedSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 1}, {8, 1}});
    Tsymbol *a = D.Place(*L, "R1", 0, 0);
    Tsymbol *b = D.Place(*L, "R2", 20, 0);
    Tconnection *w = D.Newconnection(a->Nodes[1].get(), b->Nodes[0].get());
    b->Yorg = 10;
    TDiagramPicture pic = D.Paint();
    EXPECT_EQ(w->Points.GetVertex(1), Tvertex(20, 11));
    ASSERT_EQ(w->PL.size(), 2u);
    EXPECT_EQ(w->PL[1], QPoint(140, 72));
    int lime = 0;
    for (const TDiagramShape &s : pic)
        lime += s.BrushColor == QColor(0, 0xFF, 0) && s.BrushStyle == Qt::SolidPattern;
    EXPECT_EQ(lime, 2) << "the two wired pins";
    EXPECT_TRUE(b->Nodes[0]->OverItem(140, 72));
}

TEST(DiagramPainter, ShippedSymbolsPaintOnAnImage)
{
    TdrawLibrary lib;
    lib.LoadFromfile(TRELLIN_PROGRAM_DIR "/Circuit.vlb");
    TDiagramModel D;
    const char *names[] = {"PORT", "RES", "CAP", "IND", "GND", "AMP", "SUBCKT2", "COUPLER", "NPN", "CIRC"};
    int i = 0;
    for (const char *name : names) {
        TLibItem *L = lib.FindItem(name);
        ASSERT_NE(L, nullptr) << name;
        auto s = std::make_unique<Tsymbol>(&D, L);
        s->Name = name;
        s->SetRefDesig(QString(name).left(1) + QString::number(++i));
        D.AddSymbol(std::move(s), (i - 1) % 5 * 20, (i - 1) / 5 * 20);
    }
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    D.SetCanvas(image.width(), image.height());
    D.FitView();
    {
        QPainter p(&image);
        RenderDiagram(D, p, image.width(), image.height());
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 2000);
    for (const auto &item : D.Items())
        EXPECT_GT(item->Lpr - item->Lpl, 10) << item->Name.toStdString();
    if (const QByteArray out = qgetenv("TRELLIN_SCHEMATIC_PNG"); !out.isEmpty())
        image.save(QString::fromLocal8Bit(out));
}

// A ground placed after a part, where the part's label and property lines
// stand, does not cover them: labels are drawn over every symbol.
TEST(DiagramPainter, LabelsAreDrawnOverTheirNeighboursSymbols)
{
    TPaintedSheet D;
    auto L = MakeLibItem("RES", 8, 2, {{0, 1}, {8, 1}});
    Tsymbol *s = D.Place(*L, "R1", 10, 4);
    s->FongetProp = [](TDiagramModel *, int, int) { return QStringList{"R=50"}; };
    auto gnd = MakeLibItem("GND", 12, 6, {{6, 0}});
    auto g = std::make_unique<Tsymbol>(&D, gnd.get());
    g->Name = "GND";
    g->SetRefDesig("G1");
    D.AddSymbol(std::move(g), 8, -8); // over the text above R1
    const TDiagramPicture pic = D.Paint();
    const auto indexOf = [&pic](const TDiagramShape *shape) { return shape ? shape - pic.data() : -1; };
    const TDiagramShape *label = FindText(pic, "RES=R1");
    const TDiagramShape *value = FindText(pic, "R=50");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr);
    // The ground's rectangle is the last one of the picture.
    std::ptrdiff_t ground = -1;
    for (std::size_t i = 1; i < pic.size(); ++i)
        if (pic[i].Kind == TDiagramShape::Rectangle)
            ground = std::ptrdiff_t(i);
    ASSERT_GT(ground, 0);
    const QRect box = QRect(QPoint(pic[std::size_t(ground)].X1, pic[std::size_t(ground)].Y1),
                            QPoint(pic[std::size_t(ground)].X2, pic[std::size_t(ground)].Y2)).normalized();
    ASSERT_TRUE(box.contains(label->X1 + 1, label->Y1 + 1)) << "the case: the ground stands on the label";
    EXPECT_GT(indexOf(label), ground);
    EXPECT_GT(indexOf(value), ground);
}

// On every shunt capacitor the ground's top bar ran into the label: the text
// of a turned part went to its right at the height of its lower pin, where
// the ground hangs, and that of an upright part reached a pixel into its own
// drawing. Every orientation and mirror of a part, a ground on either pin
// pointing away or back, put before or after the part, and a short and a
// long text: the text's box meets neither the part's drawing nor the
// ground's, and stays beside the part.
TEST(DiagramPainter, ALabelStandsClearOfItsSymbolAndOfAGroundOnItsPin)
{
    auto cap = MakeLibItem("CAP", 8, 4, {{0, 2}, {8, 2}});
    auto gnd = MakeLibItem("GND", 6, 3, {{3, 0}}); // wider than the part is thick
    const auto box = [](const TCommonItem &s) { return QRect(QPoint(s.Lpl, s.Lpt), QPoint(s.Lpr, s.Lpb)); };
    // The text's right and bottom edges lie past its last pixels; a pixel
    // more each way: the text does not even touch.
    const auto textBox = [](const Tsymbol &s) {
        return QRect(QPoint(s.PRlpL, s.PRlpT), QPoint(s.PRlpR - 1, s.PRlpB - 1)).adjusted(-1, -1, 1, 1);
    };
    for (int turns = 0; turns < 4; ++turns)
        for (bool mirrored : {false, true})
            for (int pin : {0, 1})
                for (int groundTurns : {0, 2})
                    for (bool groundFirst : {false, true})
                        for (int lines : {1, 4}) {
                            SCOPED_TRACE(QString("part turned %1%2, ground on pin %3 turned %4%5, %6 lines")
                                             .arg(turns)
                                             .arg(mirrored ? " mirrored" : "")
                                             .arg(pin)
                                             .arg(groundTurns)
                                             .arg(groundFirst ? ", put first" : "")
                                             .arg(lines)
                                             .toStdString());
                            TPaintedSheet D;
                            auto part = std::make_unique<Tsymbol>(&D, cap.get());
                            part->Name = "CAP";
                            part->SetRefDesig("C1");
                            part->Orientation = turns;
                            part->Flipped = mirrored;
                            part->FongetProp = [lines](TDiagramModel *, int, int) {
                                return QStringList{"C=1 pF", "Q=50", "F=1 GHz", "T=27"}.mid(0, lines);
                            };
                            part->Xorg = 10;
                            part->Yorg = 4;
                            const Tvertex at = TDiagramModel::NodeWorldPos(*part->Nodes[std::size_t(pin)]);
                            auto ground = std::make_unique<Tsymbol>(&D, gnd.get());
                            ground->Name = "GND";
                            ground->SetRefDesig("G1");
                            ground->Orientation = groundTurns;
                            const Tvertex own = TDiagramModel::NodeWorldPos(*ground->Nodes[0]);
                            const Tvertex groundAt(at.x - own.x, at.y - own.y);
                            Tsymbol *p = nullptr;
                            Tsymbol *g = nullptr;
                            if (groundFirst) {
                                D.Paint();
                                g = D.AddSymbol(std::move(ground), groundAt.x, groundAt.y);
                                D.Paint();
                                p = D.AddSymbol(std::move(part), 10, 4);
                            } else {
                                p = D.AddSymbol(std::move(part), 10, 4);
                                D.Paint(); // the text is placed before the ground comes
                                g = D.AddSymbol(std::move(ground), groundAt.x, groundAt.y);
                            }
                            ASSERT_TRUE(p && g);
                            ASSERT_EQ(D.ConnectionCount(), 1) << "the ground stands on the pin";
                            const TDiagramPicture pic = D.Paint();
                            ASSERT_NE(FindText(pic, "CAP=C1"), nullptr);
                            const QRect text = textBox(*p);
                            EXPECT_FALSE(text.intersects(box(*p))) << "the part's own drawing";
                            EXPECT_FALSE(text.intersects(box(*g))) << "the ground";
                            // Beside the part: no further from it than the ground reaches, plus a few pixels.
                            const QRect near = box(*p).united(box(*g)).adjusted(-60, -60, 60, 60);
                            EXPECT_TRUE(near.contains(text));
                        }
}
