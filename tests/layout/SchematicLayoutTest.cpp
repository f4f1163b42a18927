// A schematic's layout: footprints for its elements, connections for its
// wires, linked both ways, snapped together.
#include "tests/layout/BoardCopper.h"
#include "tests/layout/LayoutBench.h"
#include "tests/schematic/SchemPageHarness.h"
#include "tests/schematic/SchematicFixtures.h"

#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "layout/LineFootprints.h"
#include "layout/SchematicLayout.h"
#include "layout/Track.h"
#include "layout/LayoutWidget.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"

#include <QTest>

#include <map>
#include <random>
#include <set>
#include <tuple>

class SchematicLayout : public TPageHarness {};

namespace {

// What a footprint covers: both outlines of a gap or coupled lines.
TPextents Covered(const TportedItem &fp)
{
    TPextents e = fp.GetExtents();
    if (fp.Poly2.Fsize > 0)
        e.Merge(fp.GetAbsPoly(1).Getextents());
    return e;
}

// No two footprints overlap by more than a touch.
::testing::AssertionResult ApartFromEachOther(const std::vector<TportedItem *> &fps)
{
    for (std::size_t i = 0; i < fps.size(); ++i)
        for (std::size_t k = i + 1; k < fps.size(); ++k) {
            const TPextents a = Covered(*fps[i]), b = Covered(*fps[k]);
            const double w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
            const double h = std::min(a.top, b.top) - std::max(a.bot, b.bot);
            if (w > 1e-9 && h > 1e-9)
                return ::testing::AssertionFailure() << fps[i]->TypeName.toStdString() << " " << i << " overlaps "
                                                     << fps[k]->TypeName.toStdString() << " " << k << " by " << w
                                                     << " x " << h;
        }
    return ::testing::AssertionSuccess();
}

bool Meet(const TportedItem *a, int pa, const TportedItem *b, int pb)
{
    const Tvertex u = a->GetPortPos(pa), v = b->GetPortPos(pb);
    return std::abs(u.x - v.x) < 1e-9 && std::abs(u.y - v.y) < 1e-9;
}

} // namespace

// Every microstrip element of the shipped definitions gets its footprint,
// which reads the element's own dimension properties in the order it takes
// them; footprints of symbols that stand apart on the sheet stand apart in
// the layout, turned as their symbols are drawn.
TEST_F(SchematicLayout, MicrostripElementsGetFootprintsReadingTheirDimensionsInOrder)
{
    using K = TFootprintKind;
    struct TRow {
        const char *keyword;
        K kind;
        int pins;
        std::vector<const char *> dimensions;
    };
    const TRow rows[] = {
        {"MLIN", K::Line, 2, {"W", "L"}},          {"MLEF", K::OpenEnd, 1, {"W", "L"}},
        {"MTEE", K::Tee, 3, {"W1", "W2", "W3"}},   {"MBEND", K::Bend, 2, {"W"}},
        {"MCORN", K::Corner, 2, {"W"}},            {"MTAPER", K::Taper, 2, {"W1", "W2", "L"}},
        {"MSTEP", K::Step, 2, {"W1", "W2"}},       {"MCURVE", K::Curve, 2, {"W", "R", "A"}},
        {"MGAP", K::Gap, 2, {"W1", "W2", "S"}},    {"VIA", K::Via, 1, {"D"}},
        {"MCLIN", K::CoupledLines, 4, {"W", "L", "S"}}, {"MCROSS", K::Cross, 4, {"W1", "W2", "W3", "W4"}},
    };
    auto page = Page("Parts");
    std::vector<schem::Tsymbol *> placed;
    for (const TRow &row : rows)
        placed.push_back(page->Addcomponent(row.keyword, 0, 20 * int(placed.size()), 0));
    schem::Tsymbol *upright = page->Addcomponent("MLIN", 1, 0, 30);
    // A line far longer than its symbol, its neighbours a symbol's length away.
    placed[0]->Circuit->Properties->find("L")->Value = 40e-3;
    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    const TSchematicLayout r = LinkSchematicLayout(page->Diagram(), layout);
    EXPECT_EQ(r.Footprints, 13);
    EXPECT_EQ(r.Connections, 0);
    EXPECT_TRUE(r.Missing.isEmpty()) << r.Missing.join(' ').toStdString();

    std::vector<TportedItem *> fps;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TRow &row = rows[i];
        SCOPED_TRACE(row.keyword);
        ASSERT_NE(placed[i], nullptr);
        EXPECT_EQ(FindElement(row.keyword).Footprint, QLatin1String(FootprintKindRow(row.kind).Tag));
        EXPECT_EQ(placed[i]->NodeCount(), row.pins);
        auto *fp = dynamic_cast<TLineFootprint *>(placed[i]->Footprint);
        ASSERT_NE(fp, nullptr);
        fps.push_back(fp);
        EXPECT_EQ(fp->Kind(), row.kind);
        ASSERT_EQ(fp->Props.size(), row.dimensions.size());
        for (std::size_t k = 0; k < row.dimensions.size(); ++k) {
            ASSERT_NE(fp->Props[k], nullptr);
            EXPECT_EQ(fp->Props[k], placed[i]->Circuit->Properties->getitems(int(k))) << "the element's own";
            EXPECT_EQ(fp->Props[k]->Name, QLatin1String(row.dimensions[k]));
            EXPECT_EQ(fp->Props[k]->UnitType, row.kind == K::Curve && k == 2 ? UTangle : UTLength);
            EXPECT_GT(fp->Values[k], 0);
        }
    }
    // A line drawn upright on the sheet stands upright in the layout.
    auto *standing = dynamic_cast<TLineFootprint *>(upright->Footprint);
    ASSERT_NE(standing, nullptr);
    fps.push_back(standing);
    EXPECT_NEAR(standing->GetPortPos(0).x, standing->GetPortPos(1).x, 1e-9);
    EXPECT_GT(std::abs(standing->GetPortPos(0).y - standing->GetPortPos(1).y), 9);
    EXPECT_TRUE(ApartFromEachOther(fps));
}

// A line, a tee and a bend between ports: the line reaches the tee through a
// junction a third port shares, the tee's other arm is wired straight to the
// bend. Each net's pins with footprints are chained, the connection held by
// the wire that reaches the later pin, and snapping puts them pad to pad.
TEST_F(SchematicLayout, ALineATeeAndABendAreConnectedThroughAJunctionAndMeetPadToPad)
{
    auto page = Page("Stub");
    schem::Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *line = page->Addcomponent("MLIN", 0, 20, 0);
    schem::Tsymbol *tee = page->Addcomponent("MTEE", 0, 50, 0);
    schem::Tsymbol *bend = page->Addcomponent("MBEND", 0, 80, 0);
    schem::Tsymbol *p2 = page->Addcomponent("PORT", 0, 90, 30);
    schem::Tsymbol *p3 = page->Addcomponent("PORT", 0, 40, 30);
    TDiagramModel &D = page->Diagram();
    const Tvertex a = TDiagramModel::NodeWorldPos(*Pin(line, 1)), b = TDiagramModel::NodeWorldPos(*Pin(tee, 0));
    TSchNode *J = AddJunction(D, (a.x + b.x) / 2, a.y);
    ASSERT_EQ(D.ConnectionCount(), 0);
    Wire(*page, Pin(p1, 0), Pin(line, 0));
    Wire(*page, Pin(line, 1), J);
    Wire(*page, J, Pin(tee, 0));
    Tconnection *toTee = D.GetConnection(D.ConnectionCount() - 1);
    Wire(*page, J, Pin(p3, 0));
    Wire(*page, Pin(tee, 1), Pin(bend, 0));
    Tconnection *toBend = D.GetConnection(D.ConnectionCount() - 1);
    Wire(*page, Pin(bend, 1), Pin(p2, 0));

    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    const TSchematicLayout r = LinkSchematicLayout(D, layout);
    EXPECT_EQ(r.Footprints, 3);
    EXPECT_EQ(r.Connections, 2);
    ASSERT_EQ(layout.Count(), 3);
    ASSERT_EQ(layout.ConnectionCount(), 2);
    auto *fl = dynamic_cast<TportedItem *>(line->Footprint);
    auto *ft = dynamic_cast<TportedItem *>(tee->Footprint);
    auto *fb = dynamic_cast<TportedItem *>(bend->Footprint);
    ASSERT_TRUE(fl && ft && fb);

    struct TExpected {
        TportedItem *start;
        int startNum;
        TportedItem *end;
        int endNum;
        Tconnection *wire;
    };
    const TExpected expected[] = {{fl, 1, ft, 0, toTee}, {ft, 1, fb, 0, toBend}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TLOconnection *c = layout.Connection(i);
        EXPECT_EQ(c->StartItem, expected[i].start);
        EXPECT_EQ(c->StartNum, expected[i].startNum);
        EXPECT_EQ(c->EndItem, expected[i].end);
        EXPECT_EQ(c->EndNum, expected[i].endNum);
        EXPECT_EQ(expected[i].wire->LayoutConnection, c);
        EXPECT_TRUE(Meet(c->StartItem, c->StartNum, c->EndItem, c->EndNum));
    }
    EXPECT_TRUE(ApartFromEachOther({fl, ft, fb}));

    // Pulled apart, Snap Together brings them back pad to pad.
    fb->pos += Tvertex(7, -3);
    ft->pos += Tvertex(-4, 9);
    layout.SnapTogether();
    EXPECT_TRUE(Meet(fl, 1, ft, 0));
    EXPECT_TRUE(Meet(ft, 1, fb, 0));
    EXPECT_TRUE(ApartFromEachOther({fl, ft, fb}));

    // The wire into the tee goes from the sheet, and the tee's link with it.
    for (int i = 0; i < D.ItemCount(); ++i)
        D.GetItem(i)->SetSelected(false);
    D.DeleteConnectionEx(toTee);
    EXPECT_EQ(layout.ConnectionCount(), 1);
    D.UndoBuffer().Undo();
    EXPECT_EQ(layout.ConnectionCount(), 2);
}

TEST_F(SchematicLayout, ElementsGetFootprintsFromTheLayoutOrACellLibrary)
{
    auto page = Page("Pair");
    schem::Tsymbol *p1 = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *r1 = page->Addcomponent("RES", 0, 20, 0);
    schem::Tsymbol *r2 = page->Addcomponent("RES", 0, 60, 0);
    Wire(*page, Pin(p1, 0), Pin(r1, 0));
    Wire(*page, Pin(r1, 1), Pin(r2, 0));

    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    TDiagramModel &diagram = page->Diagram();

    // No cell of the resistors' footprint name: nothing placed, both named.
    TSchematicLayout r = LinkSchematicLayout(diagram, layout);
    EXPECT_EQ(r.Footprints, 0);
    EXPECT_EQ(r.Missing, QStringList({r1->RefDesig(), r2->RefDesig()}));
    EXPECT_FALSE(HasLayout(diagram));

    TcellLibrary cells;
    TwoPortCell(cells, QStringLiteral("R0805"));

    r = LinkSchematicLayout(diagram, layout, &cells);
    EXPECT_EQ(r.Footprints, 2);
    EXPECT_EQ(r.Connections, 1); // the port has no footprint
    EXPECT_TRUE(r.Missing.isEmpty());
    ASSERT_EQ(layout.Count(), 2);
    auto *f1 = dynamic_cast<TFootprint *>(layout.Item(0));
    auto *f2 = dynamic_cast<TFootprint *>(layout.Item(1));
    ASSERT_TRUE(f1 && f2);
    EXPECT_EQ(r1->Footprint, f1);
    EXPECT_EQ(f1->Symbol, r1);
    EXPECT_EQ(layout.CellCount(), 1);
    EXPECT_EQ(layout.GetLibItem(0)->RefCount, 2);
    // Snapped: R1's second pad meets R2's first.
    const Tvertex a = f1->GetPortPos(1), b = f2->GetPortPos(0);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);

    // The schematic passes selection and disabling on.
    r2->SetSelected(true);
    EXPECT_TRUE(f2->selected());
    diagram.GetConnection(1)->SetDisabled(true);
    EXPECT_EQ(layout.Connection(0)->Disabled, 1);

    // Again: what is linked stays as it is.
    r = LinkSchematicLayout(diagram, layout, &cells);
    EXPECT_EQ(r.Footprints, 0);
    EXPECT_EQ(layout.Count(), 2);
    EXPECT_EQ(layout.ConnectionCount(), 1);

    EXPECT_TRUE(HasLayout(diagram));
    UnlinkSchematicLayout(diagram);
    EXPECT_FALSE(HasLayout(diagram));
    EXPECT_EQ(diagram.GetConnection(1)->LayoutConnection, nullptr);
}

// A layout page holds the links for as long as it lives; one schematic, one layout.
TEST_F(SchematicLayout, APageLinksUntilItGoes)
{
    auto page = Page("Line");
    page->Addcomponent("RES", 0, 20, 0);
    TLayerStack stack;
    stack.ClearEx();
    TcellLibrary cells;
    Tcell *chip = cells.NewItem(QStringLiteral("R0805"));
    chip->AddPort({nullptr, 1, {-1, 0}, 180, 0});
    chip->AddPort({nullptr, 2, {1, 0}, 0, 0});
    TLayout other;
    other.Layers = &stack;
    LinkSchematicLayout(page->Diagram(), other, &cells);
    ASSERT_TRUE(HasLayout(page->Diagram()));
    {
        TLayoutFrame frame(nullptr, QStringLiteral("Line Layout"));
        EXPECT_TRUE(frame.FreedOnClose());
        EXPECT_THROW(frame.ShowSchematic(page->Diagram(), page.get()), ETrellinError);
    }
    EXPECT_TRUE(HasLayout(page->Diagram())) << "a page that showed nothing unlinks nothing";
    UnlinkSchematicLayout(page->Diagram());

    auto frame = std::make_unique<TLayoutFrame>(nullptr, QStringLiteral("Line Layout"));
    frame->Layout().AddLibItem(chip); // the layout's own cell of the resistor's footprint
    frame->ShowSchematic(page->Diagram(), page.get());
    EXPECT_EQ(frame->Layout().Count(), 1);
    EXPECT_TRUE(HasLayout(page->Diagram()));
    frame.reset();
    EXPECT_FALSE(HasLayout(page->Diagram()));
}

// A symbol or wire deleted on the sheet takes its footprint or connection out
// of the layout, with the track on them, and its undo brings them back; a
// layout freed while the sheet's history keeps a deleted symbol leaves that
// symbol pointing at nothing.
TEST_F(SchematicLayout, DeletingOnTheSheetTakesTheLayoutAlong)
{
    auto page = Page("Pair");
    schem::Tsymbol *r1 = page->Addcomponent("RES", 0, 20, 0);
    schem::Tsymbol *r2 = page->Addcomponent("RES", 0, 60, 0);
    Wire(*page, Pin(r1, 1), Pin(r2, 0));
    TDiagramModel &diagram = page->Diagram();
    TcellLibrary cells;
    Tcell *chip = cells.NewItem(QStringLiteral("R0805"));
    chip->AddPort({nullptr, 1, {-1, 0}, 180, 0});
    chip->AddPort({nullptr, 2, {1, 0}, 0, 0});

    TLayerStack stack;
    stack.ClearEx();
    auto layout = std::make_unique<TLayout>();
    layout->Layers = &stack;
    LinkSchematicLayout(diagram, *layout, &cells);
    ASSERT_EQ(layout->Count(), 2);
    ASSERT_EQ(layout->ConnectionCount(), 1);
    TLayoutLink *f2 = r2->Footprint;
    // A track on the connection, tied to both pads.
    TLOconnection *link = layout->Connection(0);
    auto *track = static_cast<Ttrack *>(layout->AddItem(std::make_unique<Ttrack>()));
    track->Points.AddVertex(link->StartPort()->Abspos());
    track->Points.AddVertex(link->Endport()->Abspos());
    layout->AttachTrack(track, {link->StartItem, link->EndItem, link->StartNum, link->EndNum});
    ASSERT_EQ(link->Track, track);

    for (int i = 0; i < diagram.ItemCount(); ++i)
        diagram.GetItem(i)->SetSelected(false);
    r2->SetSelected(true);
    diagram.DeleteMultiItems(); // R2 and the wire on its pin
    EXPECT_EQ(layout->Count(), 1) << "R2's footprint and the track on its pad are out";
    EXPECT_EQ(layout->ConnectionCount(), 0);
    EXPECT_TRUE(link->StartPort()->Tracks.empty() && link->Endport()->Tracks.empty()) << "the pads are open";
    diagram.UndoBuffer().Undo();
    EXPECT_EQ(layout->Count(), 2 + 1);
    EXPECT_EQ(layout->ConnectionCount(), 1);
    EXPECT_EQ(r2->Footprint, f2);
    EXPECT_EQ(layout->Connection(0)->Track, track);
    EXPECT_EQ(track->Connection(), layout->Connection(0));
    EXPECT_EQ(link->StartPort()->Tracks, std::vector<Ttrack *>{track});
    diagram.UndoBuffer().Redo();
    EXPECT_EQ(layout->Count(), 1);

    // The layout goes while R2 is held by the sheet's history.
    layout.reset();
    diagram.UndoBuffer().Undo();
    EXPECT_EQ(r2->Footprint, nullptr);
    EXPECT_EQ(r1->Footprint, nullptr);
    r2->SetSelected(true); // passes nothing on to a freed footprint
    EXPECT_FALSE(HasLayout(diagram));
}

namespace {

// What is wrong with the layout's connections against the sheet's nets
// (empty when nothing): each must join two pins of one net, none may be
// redundant, and a net of n pins with footprints has n - 1 of them.
std::string ConnectionsAgainstNets(TDiagramModel &D, TLayout &L)
{
    std::map<const void *, const void *> up;
    const std::function<const void *(const void *)> root = [&](const void *n) {
        const auto it = up.find(n);
        return it == up.end() || it->second == n ? n : root(it->second);
    };
    const auto join = [&](const void *a, const void *b) {
        if (root(a) == root(b))
            return false;
        up[root(a)] = root(b);
        return true;
    };
    std::map<const TSchNode *, int> wiresAt;
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection *w = D.GetConnection(i);
        join(w->StartNode(), w->EndNode());
        ++wiresAt[w->StartNode()];
        ++wiresAt[w->EndNode()];
    }
    std::map<std::pair<const void *, int>, const TSchNode *> pinOfPort;
    std::map<const void *, int> pinsOfNet;
    for (int i = 0; i < D.ItemCount(); ++i)
        if (auto *s = dynamic_cast<schem::Tsymbol *>(D.GetItem(i)); s && s->Footprint)
            for (int k = 0; k < s->NodeCount(); ++k) {
                const TSchNode *pin = s->Nodes[std::size_t(k)].get();
                pinOfPort[{dynamic_cast<TlayoutItem *>(s->Footprint), k}] = pin;
                if (wiresAt.count(pin))
                    ++pinsOfNet[root(pin)];
            }
    int wanted = 0;
    for (const auto &[net, pins] : pinsOfNet)
        wanted += pins - 1;
    std::string wrong;
    std::map<const void *, const void *> nets = up;
    up.clear(); // now what the connections join
    for (int i = 0; i < L.ConnectionCount(); ++i) {
        const TLOconnection *c = L.Connection(i);
        const auto a = pinOfPort.find({static_cast<const TlayoutItem *>(c->StartItem), c->StartNum});
        const auto b = pinOfPort.find({static_cast<const TlayoutItem *>(c->EndItem), c->EndNum});
        if (a == pinOfPort.end() || b == pinOfPort.end()) {
            wrong += " a connection to a pin on no sheet;";
            continue;
        }
        if (!join(a->second, b->second))
            wrong += " a redundant connection;";
        std::swap(up, nets);
        if (root(a->second) != root(b->second))
            wrong += " a connection between two nets;";
        std::swap(up, nets);
    }
    if (L.ConnectionCount() != wanted)
        wrong += " " + std::to_string(L.ConnectionCount()) + " connections for " + std::to_string(wanted) + " links;";
    return wrong;
}

// What is wrong with the layout's tracks against the sheet's nets (empty
// when nothing): a track joins two pads of one net, or is marked as stray,
// and only such a track is marked.
std::string TracksAgainstNets(TDiagramModel &D, TLayout &L)
{
    const auto root = SheetNets(D);
    const auto pinOf = [](const TportedItem *fp, int port) -> const TSchNode * {
        const auto *s = fp ? static_cast<const schem::Tsymbol *>(fp->Symbol) : nullptr;
        return s && port < s->NodeCount() ? s->Nodes[std::size_t(port)].get() : nullptr;
    };
    const std::vector<const Ttrack *> stray = L.StrayTracks();
    std::string wrong;
    for (int i = 0; i < L.Count(); ++i) {
        const auto *t = dynamic_cast<const Ttrack *>(L.Item(i));
        if (!t || !t->StartPort() || !t->Endport())
            continue;
        const TSchNode *a = pinOf(t->StartItem, t->StartNum), *b = pinOf(t->EndItem, t->EndNum);
        const bool oneNet = a && b && root(a) == root(b);
        const bool marked = std::ranges::find(stray, t) != stray.end();
        if (oneNet && marked)
            wrong += " a track on one net marked;";
        if (!oneNet && !marked)
            wrong += " a track joining two nets unmarked;";
    }
    return wrong;
}

} // namespace

// Three chip parts whose first pins one net joins, linked C1-L1 and
// L1-C2: a track drawn by mouse from C1's pad to C2's, where no link is,
// realises the link there at once, and the net keeps two links, so one
// ratsnest line is left, not two. Undone on the layout, the track goes and
// the net is joined by two trackless links; a sheet edit and its Ctrl+Z
// leave the track realising its link as before. Before, the track realised
// nothing until the sheet's next edit, and that edit's Ctrl+Z kept the
// pairing it made.
TEST_F(SchematicLayout, ATrackDrawnBetweenPadsOfOneNetRealisesALinkAtOnce)
{
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    auto page = Page("Three");
    TDiagramModel &D = page->Diagram();
    schem::Tsymbol *c1 = page->Addcomponent("CAP", 1, 30, 20);
    schem::Tsymbol *l1 = page->Addcomponent("IND", 0, 70, 20);
    schem::Tsymbol *c2 = page->Addcomponent("CAP", 1, 110, 20);
    schem::Tsymbol *c3 = page->Addcomponent("CAP", 1, 150, 20);
    Wire(*page, Pin(c1, 0), Pin(l1, 0));
    Wire(*page, Pin(l1, 0), Pin(c2, 0));
    TLayoutFrame layout(nullptr, QStringLiteral("Three Layout"));
    layout.ShowSchematic(D, page.get());
    prompt.fileNames = {QStringLiteral(TRELLIN_FIXTURES "/../../examples/Chip0805.lib")};
    ASSERT_TRUE(layout.LoadCells());
    TLayout &L = layout.Layout();
    ASSERT_EQ(ConnectionsAgainstNets(D, L), "");
    ASSERT_EQ(L.ConnectionCount(), 2);
    const auto pad = [](schem::Tsymbol *s) { return static_cast<TportedItem *>(s->Footprint)->Port(0); };
    ASSERT_EQ(L.FindConnection(pad(c1), pad(c2)), nullptr) << "no link joins C1 and C2";

    TLayoutWidget &board = *layout.View();
    board.resize(900, 700);
    L.SetCanvas(900, 700);
    L.FitView();
    board.grab();
    const QPoint a = L.WorldToPixel(pad(c1)->Abspos()), b = L.WorldToPixel(pad(c2)->Abspos());
    const auto move = [&board](const QPoint &p, Qt::MouseButtons held = {}) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(board.mapToGlobal(p)), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&board, &e);
    };
    move(a);
    QTest::mousePress(&board, Qt::LeftButton, {}, a);
    move(b, Qt::LeftButton);
    QTest::mouseRelease(&board, Qt::LeftButton, {}, b);
    Ttrack *track = nullptr;
    for (int i = 0; i < L.Count(); ++i)
        if (auto *t = dynamic_cast<Ttrack *>(L.Item(i)))
            track = t;
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->StartPort(), pad(c1));
    ASSERT_EQ(track->Endport(), pad(c2));
    const auto realised = [&L](const Ttrack *t) {
        const TLOconnection *c = t->Connection();
        for (int i = 0; i < L.ConnectionCount(); ++i)
            if (L.Connection(i) == c)
                return c->Track == t;
        return false;
    };
    const auto open = [&L] {
        int n = 0;
        for (int i = 0; i < L.ConnectionCount(); ++i)
            n += !L.Connection(i)->Track;
        return n;
    };
    EXPECT_TRUE(realised(track)) << "the track realises the link between its pads";
    EXPECT_EQ(ConnectionsAgainstNets(D, L), "");
    EXPECT_EQ(open(), 1) << "one ratsnest line left";
    EXPECT_TRUE(L.StrayTracks().empty());

    layout.Undo();
    EXPECT_EQ(L.IndexOf(track), -1);
    EXPECT_EQ(ConnectionsAgainstNets(D, L), "");
    EXPECT_EQ(open(), 2);
    layout.Redo();
    ASSERT_GE(L.IndexOf(track), 0);
    EXPECT_TRUE(realised(track));
    EXPECT_EQ(open(), 1);

    // An edit of the sheet elsewhere, and its Ctrl+Z.
    TDiagram &view = *page->Diagram1;
    page->show();
    view.grab();
    QTest::mouseClick(&view, Qt::LeftButton, {}, D.NodePixelPos(*Pin(c2, 1)));
    QTest::mouseClick(&view, Qt::LeftButton, {}, D.NodePixelPos(*Pin(c3, 1)));
    QTest::keyClick(&view, Qt::Key_Escape);
    ASSERT_EQ(L.ConnectionCount(), 3) << "the wire C2.2-C3.2 was drawn";
    EXPECT_TRUE(realised(track));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(L.ConnectionCount(), 2);
    EXPECT_TRUE(realised(track));
    EXPECT_EQ(open(), 1);
}

// Six chip parts on a sheet whose layout page is open, edited as a user
// does in a long run of steps chosen at random (a fixed seed): wires drawn
// pin to pin and onto the middle of other wires (junctions splitting them),
// wires and parts clicked and deleted (the pieces at a junction merging),
// Ctrl+Z and Ctrl+Y; and on the layout, tracks drawn by mouse along
// ratsnest lines. After every step the layout's connections join exactly
// the pins each net joins, with no link more than it needs; every track
// joins two pads of one net or is marked as joining two nets; a track that
// realised a connection before a sheet edit is never left joining two nets
// (it has left the layout with its connection instead); and the sheet's
// Ctrl+Z right after an edit puts back every track the edit took, realising
// its connection again, and Ctrl+Y takes them again. Each seed is a run of
// its own: 20 and 83 once showed a track's pairing changed by an edit
// undone (a track drawn where no link was; a link adopted in an edit
// outranking, once the edit was undone, the tracks that realised it).
class SchematicLayoutRun : public TPageHarness, public ::testing::WithParamInterface<unsigned> {};

TEST_P(SchematicLayoutRun, EverySheetEditLeavesTheConnectionsExactlyTheNets)
{
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    auto page = Page("Chips");
    TDiagramModel &D = page->Diagram();
    page->Diagram1->resize(900, 700);
    page->show();
    std::vector<schem::Tsymbol *> parts;
    for (int k = 0; k < 6; ++k)
        parts.push_back(page->Addcomponent(k % 2 ? "IND" : "CAP", k % 2 ? 0 : 1, 30 + 40 * (k % 3), 20 + 60 * (k / 3)));
    Wire(*page, Pin(parts[1], 1), Pin(parts[0], 0));
    TLayoutFrame layout(nullptr, QStringLiteral("Chips Layout"));
    layout.ShowSchematic(D, page.get());
    prompt.fileNames = {QStringLiteral(TRELLIN_FIXTURES "/../../examples/Chip0805.lib")};
    ASSERT_TRUE(layout.LoadCells());
    ASSERT_EQ(layout.Layout().Count(), 6);
    ASSERT_EQ(ConnectionsAgainstNets(D, layout.Layout()), "");

    TDiagram &view = *page->Diagram1;
    TLayout &L = layout.Layout();
    TLayoutWidget &board = *layout.View();
    board.resize(900, 700);
    L.SetCanvas(900, 700);
    // The tracks in the layout, each with whether it realises a connection
    // of the layout: 2 one it was drawn along, 1 one it took, 0 none.
    const auto tracks = [&L] {
        std::set<const TLOconnection *> listed;
        for (int i = 0; i < L.ConnectionCount(); ++i)
            listed.insert(L.Connection(i));
        std::map<Ttrack *, int> r;
        for (int i = 0; i < L.Count(); ++i)
            if (auto *t = dynamic_cast<Ttrack *>(L.Item(i))) {
                const TLOconnection *c = t->Connection();
                r[t] = listed.count(c) && c->Track == t ? 2 - c->Adopted : 0;
            }
        return r;
    };
    const auto boardMove = [&board](const QPoint &p, Qt::MouseButtons held = {}) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(board.mapToGlobal(p)), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&board, &e);
    };
    std::map<Ttrack *, int> beforeEdit, afterEdit;
    std::string last, lastWhat;
    int routed = 0, takenBack = 0;
    const auto deselect = [&D] {
        for (int i = 0; i < D.ItemCount(); ++i)
            D.GetItem(i)->SetSelected(false);
        for (int i = 0; i < D.ConnectionCount(); ++i)
            D.GetConnection(i)->selected = false;
    };
    // The middle of one of the wire's segments, where a click lands on it.
    const auto onWire = [&D](Tconnection &w, unsigned pick) {
        const int seg = int(pick % unsigned(w.Points.Fsize - 1));
        return D.WorldToPixel((w.Points.GetVertex(seg) + w.Points.GetVertex(seg + 1)) / Tvertex(2));
    };
    std::mt19937 rng(GetParam());
    std::map<std::string, int> done;
    int changed = 0, snapped = 0;
    QAction *snapTogether = nullptr;
    for (QAction *a : layout.findChildren<QAction *>())
        if (a->text() == QLatin1String("Snap Together"))
            snapTogether = a;
    ASSERT_NE(snapTogether, nullptr);
    for (int step = 0; step < 1000; ++step) {
        if (step % 5 == 2) {
            // Snap Together now and then (drawing on no random number, so
            // that the sheet's steps stay those of the seed): it leaves every
            // track joining pads of one net or marked, and makes no copper of
            // two nets touch that did not before.
            const std::vector<std::string> touching = TouchingOfTwoNets(Unmarked(BoardCopper(D, L)));
            const auto places = [&L] {
                std::vector<std::tuple<double, double, double>> p;
                for (int i = 0; i < L.Count(); ++i)
                    if (dynamic_cast<TportedItem *>(L.Item(i)))
                        p.emplace_back(L.Item(i)->pos.x, L.Item(i)->pos.y, L.Item(i)->Orientation());
                return p;
            };
            const auto placed = places();
            // Where the footprints stand and what the connections join, for a failure's message.
            const auto dump = [&L] {
                std::string d;
                for (int i = 0; i < L.Count(); ++i)
                    if (auto *f = dynamic_cast<TportedItem *>(L.Item(i)))
                        d += DesignatorOf(f) + " at " + std::to_string(f->pos.x) + ", " + std::to_string(f->pos.y) +
                             " turned " + std::to_string(f->Orientation()) + "; ";
                for (int i = 0; i < L.ConnectionCount(); ++i) {
                    const TLOconnection *c = L.Connection(i);
                    d += DesignatorOf(c->StartItem) + "." + std::to_string(c->StartNum + 1) + "-" +
                         DesignatorOf(c->EndItem) + "." + std::to_string(c->EndNum + 1) + (c->Track ? " routed" : "") +
                         "; ";
                }
                return d;
            };
            const std::string was = dump();
            snapTogether->trigger();
            snapped += places() != placed;
            ASSERT_EQ(TracksAgainstNets(D, L), "") << "step " << step << ": Snap Together";
            for (const std::string &pair : TouchingOfTwoNets(Unmarked(BoardCopper(D, L))))
                ASSERT_TRUE(std::ranges::find(touching, pair) != touching.end())
                    << "step " << step << ": Snap Together made " << pair << " touch\n" << was << "\n" << dump();
        }
        view.grab(); // the sheet knows its pixels
        schem::Tsymbol *part = parts[rng() % parts.size()];
        if (D.IndexOfItem(part) < 0)
            part = nullptr; // deleted
        const QPoint pin = part ? D.NodePixelPos(*Pin(part, int(rng() % 2))) : QPoint();
        Tconnection *wire = D.ConnectionCount() ? D.GetConnection(int(rng() % unsigned(D.ConnectionCount()))) : nullptr;
        std::string what;
        const auto sheet = [&D] { return std::tuple(D.ItemCount(), D.ConnectionCount(), D.NodeCount()); };
        const auto before = sheet();
        const std::map<Ttrack *, int> tracksBefore = tracks();
        switch (rng() % 9) {
        case 0:
        case 1:
            if (schem::Tsymbol *other = parts[rng() % parts.size()]; part && D.IndexOfItem(other) >= 0) {
                what = "a wire from pin to pin";
                QTest::mouseClick(&view, Qt::LeftButton, {}, pin);
                QTest::mouseClick(&view, Qt::LeftButton, {}, D.NodePixelPos(*Pin(other, int(rng() % 2))));
            }
            break;
        case 2:
            if (part && wire) {
                what = "a wire onto another";
                QTest::mouseClick(&view, Qt::LeftButton, {}, pin);
                QTest::mouseClick(&view, Qt::LeftButton, {}, onWire(*wire, rng()));
            }
            break;
        case 3:
            if (wire) {
                what = "a wire deleted";
                deselect();
                QTest::mouseClick(&view, Qt::LeftButton, {}, onWire(*wire, rng()));
                QTest::keyClick(&view, Qt::Key_Delete);
            }
            break;
        case 4:
            // Parts enough are left to wire.
            if (part && D.ItemCount() > 3 && rng() % 2 == 0) {
                what = "a part deleted";
                deselect();
                part->SetSelected(true);
                QTest::keyClick(&view, Qt::Key_Delete);
            }
            break;
        case 5:
        case 6:
            what = "undo";
            QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 7:
            what = "redo";
            QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
            break;
        default: {
            // A ratsnest line, pressed at an open pad of it and released on the other.
            L.FitView();
            board.grab();
            std::vector<std::pair<TlayoutPort *, TlayoutPort *>> open;
            for (int i = 0; i < L.ConnectionCount(); ++i) {
                TLOconnection *c = L.Connection(i);
                TlayoutPort *s = c->StartPort(), *e = c->Endport();
                if (c->Track || !s || !e || L.WorldToPixel(s->Abspos()) == L.WorldToPixel(e->Abspos()))
                    continue;
                if (!s->Resolved)
                    open.emplace_back(s, e);
                else if (!e->Resolved)
                    open.emplace_back(e, s);
            }
            if (open.empty())
                break;
            const auto [from, to] = open[rng() % open.size()];
            const QPoint a = L.WorldToPixel(from->Abspos()), b = L.WorldToPixel(to->Abspos());
            boardMove(a);
            QTest::mousePress(&board, Qt::LeftButton, {}, a);
            boardMove(b, Qt::LeftButton);
            QTest::mouseRelease(&board, Qt::LeftButton, {}, b);
            QTest::keyClick(&board, Qt::Key_Escape); // a track left unfinished
            what = "a track drawn";
            // The drawing pairs the connections again, so c may be gone: a
            // connection between the two pads that has a track now counts.
            bool realised = false;
            for (int i = 0; i < L.ConnectionCount(); ++i) {
                const TLOconnection *k = L.Connection(i);
                realised |= k->Track && ((k->StartPort() == from && k->Endport() == to) ||
                                         (k->StartPort() == to && k->Endport() == from));
            }
            routed += realised;
        }
        }
        QTest::keyClick(&view, Qt::Key_Escape); // a wire left unfinished
        if (what.empty())
            continue;
        ++done[what];
        const bool edited = sheet() != before;
        changed += edited;
        ASSERT_EQ(ConnectionsAgainstNets(D, L), "") << "step " << step << ": " << what;
        ASSERT_EQ(TracksAgainstNets(D, L), "") << "step " << step << ": " << what;
        const std::map<Ttrack *, int> now = tracks();
        const std::vector<const Ttrack *> stray = L.StrayTracks();
        for (const auto &[t, realising] : tracksBefore) {
            if (realising == 2 && what != "a track drawn") {
                ASSERT_TRUE(!now.count(t) || std::ranges::find(stray, t) == stray.end())
                    << "step " << step << ": " << what << ": a routed track left joining two nets";
            }
        }
        // The sheet's Ctrl+Z right after an edit, and Ctrl+Y right after
        // that: the same tracks, realising connections as they did.
        if (what == "undo" && edited && last == "edit") {
            ASSERT_EQ(now, beforeEdit) << "step " << step << ": the tracks before the edit " << lastWhat;
            takenBack += beforeEdit.size() != afterEdit.size();
        }
        if (what == "redo" && edited && last == "undo") {
            ASSERT_EQ(now, afterEdit) << "step " << step << ": the tracks after the edit";
        }
        if (edited && what != "undo" && what != "redo") {
            beforeEdit = tracksBefore;
            afterEdit = now;
            last = "edit";
            lastWhat = what;
        } else {
            last = edited && what == "undo" && last == "edit" ? "undo" : "";
        }
    }
    for (const auto &[what, times] : done)
        EXPECT_GE(times, 5) << what;
    EXPECT_GT(changed, 200) << "steps that changed the sheet";
    EXPECT_GE(snapped, 10) << "snaps that moved footprints";
    EXPECT_GE(routed, 5) << "tracks drawn along the ratsnest";
    EXPECT_GE(takenBack, 5) << "edits that took tracks, undone";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SchematicLayoutRun, ::testing::Values(7u, 20u, 83u));
