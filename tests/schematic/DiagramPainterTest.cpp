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
    // Above the symbol by two lines of text (label and one property line).
    ASSERT_NE(FindText(pic, "RES=R1"), nullptr);
    EXPECT_EQ(FindText(pic, "RES=R1")->X1, 120);
    EXPECT_EQ(FindText(pic, "RES=R1")->Y1, 38);
    ASSERT_NE(FindText(pic, "R=50"), nullptr);
    EXPECT_EQ(FindText(pic, "R=50")->Y1, 49);
    EXPECT_FLOAT_EQ(s->PRTop, -10);
    EXPECT_FLOAT_EQ(s->PRLeft, 0);
    EXPECT_EQ(s->PRlpR - s->PRlpL, 36);
    EXPECT_FLOAT_EQ(s->PRwidth, 18);

    // Placed once: moving the symbol carries the text along at the same offset.
    s->Xorg = 20;
    s->FongetProp = [](TDiagramModel *, int, int) { return QStringList{"R=50", "Temp=27"}; };
    pic = D.Paint();
    EXPECT_FLOAT_EQ(s->PRTop, -10);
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
