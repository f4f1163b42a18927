// The copper check of a schematic's layout in the running program, as a
// user meets it: copper of two nets that touches, whatever copper makes
// it (a pad, a line's metal, a shape drawn on copper), is marked as a stray
// track is, in red dashes, on the status line, in its hint, and on the
// DXF's Error layer with a word at the export; the copper the DXF keeps,
// read back with an independent reader, shorts no two nets. Every ground
// is one net: a track between two grounded pads is copper like any other.
#include <gtest/gtest.h>

#include "layout/BasicShape.h"
#include "tests/layout/BoardCopper.h"
#include "tests/layout/EzdxfReader.h"
#include "tests/layout/LayoutBench.h"
#include "tests/shell/SchematicLayoutPage.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace sheets;

// The box of the footprint's pad on TopCopper that holds its port k.
TPextents PadBox(const TFootprint &f, int k)
{
    Tpolygon at;
    at.AddVertex(f.GetPortPos(k));
    for (const Tpolygon &p : f.Polygons)
        if (static_cast<const Tlayer *>(p.Layer)->Name == QLatin1String("TopCopper")) {
            Tpolygon pad = p.Copy();
            pad.Translate(f.pos);
            if (PolygonGap(pad, at) <= 1e-6)
                return pad.Getextents();
        }
    return {};
}

std::string Joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &x : v)
        s += (s.empty() ? "" : "; ") + x;
    return s;
}

struct TCopperCheck : TSchematicLayoutPage {
    // A rectangle drawn on the active layer from corner a to corner b with
    // the page's Rectangle tool.
    void DrawRectangle(TLayoutFrame &page, const Tvertex &a, const Tvertex &b)
    {
        TLayout &L = page.Layout();
        L.SetOrigin((a + b) / Tvertex(2));
        L.SetViewWidth(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 12);
        page.View()->grab();
        ToolBar(page, QStringLiteral("Rectangle"));
        const QPoint p = L.WorldToPixel(a), q = L.WorldToPixel(b);
        Move(page, p);
        QTest::mousePress(page.View(), Qt::LeftButton, {}, p);
        Move(page, (p + q) / 2, Qt::LeftButton);
        Move(page, q, Qt::LeftButton);
        QTest::mouseRelease(page.View(), Qt::LeftButton, {}, q);
        page.View()->grab();
    }
};

} // namespace

// The pi network with its line, the grid snap off, the layer TopCopper:
// each case makes copper of two nets touch (or, for the grounds, copper of
// one net), and the page says so where a user looks. Before, a pad on a
// pad, pads on a line and a rectangle across two pads went unsaid and the
// DXF held the short as copper, and a track between two grounded pads was
// marked as joining pads the schematic does not join and left out of the
// DXF's copper.
TEST_F(TCopperCheck, CopperOfTwoNetsTouchingIsMarkedWhateverMakesIt)
{
    struct TCase {
        const char *name;
        std::function<void(TCopperCheck &, TLayoutFrame &)> act;
        QString status;  // what the status line ends with
        int marked;      // pieces in red dashes, on the DXF's Error layer
        QString culprit; // the item whose hint names the fault, by designator
        QString hint;    // what its hint ends with
        QString warning; // said at the export
    };
    const auto footprint = [](TCopperCheck &t, const char *d) { return t.Footprint(QLatin1String(d)); };
    const TCase cases[] = {
        {"pad on pad",
         [&](TCopperCheck &t, TLayoutFrame &page) {
             // C4's signal pad onto C1's grounded pad.
             TFootprint *c1 = footprint(t, "C1"), *c4 = footprint(t, "C4");
             t.Drag(page, *c4, c1->GetPortPos(1) - c4->GetPortPos(0));
         },
         "; 2 pads touch copper of another net (dashed red)", 2, "C4", ", touching copper of another net",
         "2 pads touch copper of another net: written on the layer Error, not as copper."},
        {"pads on a microstrip line",
         [&](TCopperCheck &t, TLayoutFrame &page) {
             // C4 across the middle of TL1, its grounded pad on the line's metal.
             TFootprint *c4 = footprint(t, "C4");
             t.Drag(page, *c4, t.Ported("TL1")->Center() - c4->GetPortPos(1));
         },
         "; 1 pad touches copper of another net (dashed red); 1 transmission line touches copper of another net "
         "(dashed red)",
         2, "TL1", ", touching copper of another net",
         "1 pad touches copper of another net: written on the layer Error, not as copper.\n1 transmission line "
         "touches copper of another net: written on the layer Error, not as copper."},
        {"a drawn shape across two pads",
         [&](TCopperCheck &t, TLayoutFrame &page) {
             // Over C2's grounded pad and the near edge of its signal pad.
             TFootprint *c2 = footprint(t, "C2");
             const TPextents g = PadBox(*c2, 1), s = PadBox(*c2, 0);
             TPextents box = g;
             box.Merge(s);
             const double w = s.Right - s.Left, h = s.top - s.bot;
             if (s.bot >= g.top - 1e-9)
                 box.top = s.bot + h / 3;
             else if (s.top <= g.bot + 1e-9)
                 box.bot = s.top - h / 3;
             else if (s.Left >= g.Right - 1e-9)
                 box.Right = s.Left + w / 3;
             else
                 box.Left = s.Right - w / 3;
             t.DrawRectangle(page, {box.Left - 0.2, box.bot - 0.2}, {box.Right + 0.2, box.top + 0.2});
         },
         "; 1 shape joins copper of two nets (dashed red)", 1, "", ", joining copper of two nets",
         "1 shape joins copper of two nets: written on the layer Error, not as copper."},
        {"a track between two grounded pads",
         [&](TCopperCheck &t, TLayoutFrame &page) {
             ASSERT_NE(t.DrawTrack(page, QStringLiteral("C1"), 1, QStringLiteral("C2"), 1), nullptr);
         },
         "", 0, "", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLayoutFrame *page = LayoutOf(QStringLiteral("Pi"), DrawPi);
        ASSERT_NE(page, nullptr);
        TLayout &L = page->Layout();
        ToolBar(*page, QStringLiteral("Snap"));
        ASSERT_FALSE(L.GridSnap);
        page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"))->setCurrentText(QStringLiteral("TopCopper"));
        ASSERT_EQ(L.ActiveLayer()->Name, QStringLiteral("TopCopper"));
        auto *status = page->findChild<QLabel *>(QStringLiteral("LayoutStatus"));
        ASSERT_NE(status, nullptr);
        const QString clean = status->text();
        ASSERT_TRUE(L.CopperMarks().empty()) << clean.toStdString();
        const std::size_t items = std::size_t(L.Count());

        c.act(*this, *page);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(status->text().toStdString(), (clean + c.status).toStdString());
        int dashes = 0;
        for (const TLayoutStroke *k : L.Picture.OfKind(TLayoutStroke::Polygon))
            dashes += k->PenStyle == Qt::DashLine && k->Pen == QColor(255, 0, 0);
        EXPECT_EQ(dashes, c.marked);
        // The part named, else the item the case made.
        const TlayoutItem *culprit = !c.culprit.isEmpty() ? Ported(c.culprit) : L.Item(L.Count() - 1);
        ASSERT_TRUE(culprit && (!c.culprit.isEmpty() || std::size_t(L.Count()) > items));
        const QString hint = LayoutItemHint(culprit, -1000, -1000);
        if (c.hint.isEmpty())
            EXPECT_FALSE(hint.contains(QLatin1String(", joining")) || hint.contains(QLatin1String(", touching")))
                << hint.toStdString();
        else
            EXPECT_TRUE(hint.endsWith(c.hint)) << hint.toStdString();

        // The DXF a board house gets: what it keeps as copper on the top of
        // the board (pads and tracks on TopCopper, the lines' metal drawn on
        // Board) shorts nothing; the marked copper lies on Error.
        QTemporaryDir dir;
        const QString fn = dir.filePath(QStringLiteral("pi.dxf"));
        prompt.fileNames = {fn};
        prompt.shown.clear();
        ToolBar(*page, QStringLiteral("Export DXF"));
        EXPECT_EQ(prompt.shown.join('\n').toStdString(), c.warning.toStdString());
        QString errors;
        const auto top = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("TopCopper"), errors);
        if (!top)
            continue; // no ezdxf on this machine
        ASSERT_TRUE(errors.isEmpty()) << errors.toStdString();
        const auto board = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("Board"), errors);
        const auto error = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("Error"), errors);
        ASSERT_TRUE(board && error);
        const std::vector<TBoardPiece> copper = BoardCopper(schematic->Diagram(), L);
        std::vector<TBoardPiece> read = DxfPieces(*top + *board, copper);
        for (const TBoardPiece &p : read)
            EXPECT_NE(p.Name, "unknown") << "copper in the DXF that the layout does not show";
        EXPECT_EQ(Joined(TouchingOfTwoNets(read, 1e-6)), "");
        EXPECT_EQ(int(error->size()), c.marked);
        EXPECT_EQ(read.size() + error->size(), copper.size()) << "each piece once, as copper or on Error";
        // The layout itself holds the short the marks are for.
        EXPECT_EQ(TouchingOfTwoNets(copper).empty(), c.marked == 0) << Joined(TouchingOfTwoNets(copper));

        // Ctrl+Z takes the edit back, and the marks go.
        CtrlZ(*page);
        EXPECT_TRUE(L.CopperMarks().empty());
        EXPECT_EQ(status->text().toStdString(), clean.toStdString());
    }
}

// R turns the selected part by 45 degrees, and the track on its port goes
// along at once: on the status line and in the DXF exported right away,
// before the page paints again, the track ends on the turned port. Ctrl+Z
// turns the part back, the track with it. Before, the track stayed where
// it was until the next painting, and an export or the status line took
// it from there.
TEST_F(TCopperCheck, ATurnedPartTakesItsTrackAlong)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Pi"), DrawPi);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"))->setCurrentText(QStringLiteral("TopCopper"));
    Ttrack *track = DrawTrack(*page, QStringLiteral("L1"), 1, QStringLiteral("C2"), 0);
    ASSERT_NE(track, nullptr);
    TFootprint *c2 = Footprint(QStringLiteral("C2"));
    const double turned = c2->Orientation();
    const Tvertex middle = (c2->GetPortPos(0) + c2->GetPortPos(1)) / Tvertex(2);
    L.SetViewWidth(12);
    L.SetOrigin(middle);
    page->View()->grab();
    QTest::mouseClick(page->View(), Qt::LeftButton, {}, L.WorldToPixel(middle));
    ASSERT_TRUE(c2->selected());
    ASSERT_FALSE(track->selected());

    QTest::keyClick(page->View(), Qt::Key_R);
    EXPECT_DOUBLE_EQ(std::fmod(c2->Orientation() - turned + 360, 360), 315);
    EXPECT_TRUE(OnItsPorts(*track));
    auto *status = page->findChild<QLabel *>(QStringLiteral("LayoutStatus"));
    EXPECT_EQ(status->text().contains(QLatin1String("copper of")), !L.CopperMarks().empty()) << status->text().toStdString();
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("turned.dxf"));
    prompt.fileNames = {fn};
    ToolBar(*page, QStringLiteral("Export DXF"));
    QString errors;
    if (const auto top = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("TopCopper"), errors)) {
        int found = 0;
        for (const TBoardPiece &p : DxfPieces(*top, BoardCopper(schematic->Diagram(), L)))
            if (p.Name.starts_with("DXF track")) {
                ++found;
                for (const Tvertex &port : {track->StartPort()->Abspos(), track->Endport()->Abspos()}) {
                    Tpolygon at;
                    at.AddVertex(port);
                    EXPECT_LE(PolygonGap(p.Outline, at), 1e-6) << "the track in the DXF reaches its port";
                }
            }
        EXPECT_EQ(found, 1);
    }

    CtrlZ(*page);
    EXPECT_DOUBLE_EQ(c2->Orientation(), turned);
    EXPECT_TRUE(OnItsPorts(*track));
}

// Where two pads meet after Snap Together on the tee (C1's and C2's), the
// third part of their net (L1) still waits on a ratsnest line to that
// node: a track pressed there and released on L1's pad is drawn and
// realises the connection. Before, the node counted as resolved, so the
// press took the part instead and no track came.
TEST_F(TCopperCheck, ATrackStartsWhereTwoPadsMeet)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Tee"), DrawTee);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    ToolBar(*page, QStringLiteral("Snap Together"));
    TportedItem *c1 = Ported(QStringLiteral("C1")), *c2 = Ported(QStringLiteral("C2")), *l1 = Ported(QStringLiteral("L1"));
    ASSERT_LT(VertexDistance(c1->GetPortPos(0), c2->GetPortPos(0)), 1e-9) << "C1 and C2 meet pad to pad";
    const auto waiting = [&L] {
        int n = 0;
        for (int i = 0; i < L.ConnectionCount(); ++i) {
            const TLOconnection *c = L.Connection(i);
            n += !c->Track && VertexDistance(c->StartPort()->Abspos(), c->Endport()->Abspos()) > 1e-6;
        }
        return n;
    };
    ASSERT_EQ(waiting(), 1) << "a ratsnest line from the node to L1";
    L.FitView();
    page->View()->grab();
    const QPoint node = L.WorldToPixel(c2->GetPortPos(0)), pad = L.WorldToPixel(l1->GetPortPos(1));
    Move(*page, node);
    EXPECT_EQ(L.Mouse().Cursor(), TLayoutCursor::Port);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, node);
    Move(*page, (node + pad) / 2, Qt::LeftButton);
    Move(*page, pad, Qt::LeftButton);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, pad);
    page->View()->grab();
    auto *track = dynamic_cast<Ttrack *>(L.Item(L.Count() - 1));
    ASSERT_NE(track, nullptr) << "a track from the node";
    EXPECT_TRUE(track->StartItem == c1 || track->StartItem == c2);
    EXPECT_EQ(track->EndItem, l1);
    EXPECT_TRUE(OnItsPorts(*track));
    EXPECT_EQ(waiting(), 0) << "the track realises the connection";
    EXPECT_TRUE(L.CopperMarks().empty());
}
