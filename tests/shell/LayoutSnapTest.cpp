// Snap Together on a schematic's layout in the running program: the page's
// button puts the footprints port to port without laying one on another,
// takes the tracks along on their ports, and is one step of Edit > Undo
// (Ctrl+Z on the page) that puts everything back.
#include <gtest/gtest.h>

#include "layout/CellFootprint.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutWidget.h"
#include "layout/Track.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "simulator/ElementDefinitions.h"
#include "tests/layout/BoardCopper.h"
#include "tests/layout/EzdxfReader.h"
#include "tests/layout/LayoutBench.h"
#include "tests/shell/SchematicLayoutPage.h"

#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

using namespace sheets;

// A part's footprint, known by the part's designator.
struct TPart {
    std::string Name;
    TFootprint *Footprint;
};

// Where a footprint stands.
struct TStand {
    TPart Part;
    Tvertex Pos;
    double Orientation;
};

// What two boxes share, as an area; 0 when they only touch.
double Shared(const TPextents &a, const TPextents &b)
{
    const double w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const double h = std::min(a.top, b.top) - std::max(a.bot, b.bot);
    return w > 1e-9 && h > 1e-9 ? w * h : 0;
}

double Area(const TPextents &e)
{
    return (e.Right - e.Left) * (e.top - e.bot);
}

bool Meet(const TportedItem &a, const TportedItem &b)
{
    for (int i = 0; i < a.Count(); ++i)
        for (int k = 0; k < b.Count(); ++k) {
            const Tvertex u = a.GetPortPos(i), v = b.GetPortPos(k);
            if (std::abs(u.x - v.x) < 1e-9 && std::abs(u.y - v.y) < 1e-9)
                return true;
        }
    return false;
}

// The footprint's pads.
TPextents Copper(const TFootprint &f)
{
    TPextents e;
    bool first = true;
    for (const Tpolygon &p : f.Polygons)
        if (static_cast<const Tlayer *>(p.Layer)->Name == QLatin1String("TopCopper")) {
            TPextents b = p.Getextents();
            b = {b.Left + f.pos.x, b.top + f.pos.y, b.Right + f.pos.x, b.bot + f.pos.y};
            if (first)
                e = b;
            else
                e.Merge(b);
            first = false;
        }
    return e;
}

// The box of the footprint's pad that holds its port k; empty for none.
TPextents PadOf(const TFootprint &f, int k)
{
    const Tvertex at = f.GetPortPos(k);
    for (const Tpolygon &p : f.Polygons)
        if (static_cast<const Tlayer *>(p.Layer)->Name == QLatin1String("TopCopper")) {
            const TPextents b = p.Getextents();
            const TPextents pad{b.Left + f.pos.x, b.top + f.pos.y, b.Right + f.pos.x, b.bot + f.pos.y};
            if (at.x > pad.Left - 1e-6 && at.x < pad.Right + 1e-6 && at.y > pad.bot - 1e-6 && at.y < pad.top + 1e-6)
                return pad;
        }
    return {};
}

// Some leg of the track, its width about it, lies on the box.
bool RunsOver(const Ttrack &t, const TPextents &box)
{
    const double w = t.Trackwidth / 2;
    for (int k = 0; k + 1 < t.Points.Fsize; ++k) {
        const Tvertex a = t.pos + t.Points.GetVertex(k), b = t.pos + t.Points.GetVertex(k + 1);
        const TPextents leg{std::min(a.x, b.x) - w, std::max(a.y, b.y) + w, std::max(a.x, b.x) + w,
                            std::min(a.y, b.y) - w};
        if (Shared(leg, box) > 0)
            return true;
    }
    return false;
}

// No two footprints at one place: no pad lies on another footprint's pad,
// and the outlines of two footprints overlap only where the two meet pad
// to pad (their outlines reach a little past their pads), and then by a
// sliver of either.
::testing::AssertionResult ApartFromEachOther(const std::vector<TPart> &parts)
{
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t k = i + 1; k < parts.size(); ++k) {
            const TFootprint &a = *parts[i].Footprint, &b = *parts[k].Footprint;
            const auto failure = [&](const char *what, double area) {
                return ::testing::AssertionFailure()
                       << what << " of " << parts[i].Name << " and " << parts[k].Name << " share " << area << " mm2; they stand at " << a.pos.x << ", " << a.pos.y << " and " << b.pos.x << ", "
                       << b.pos.y;
            };
            if (const double pads = Shared(Copper(a), Copper(b)); pads > 0)
                return failure("the pads", pads);
            const double outlines = Shared(a.GetExtents(), b.GetExtents());
            const double sliver = 0.2 * std::min(Area(a.GetExtents()), Area(b.GetExtents()));
            if (outlines > (Meet(a, b) ? sliver : 0))
                return failure("the outlines", outlines);
        }
    return ::testing::AssertionSuccess();
}

struct TLayoutSnap : TSchematicLayoutPage {
    std::vector<TPart> Parts(const QStringList &designators) const
    {
        std::vector<TPart> parts;
        for (const QString &d : designators)
            parts.push_back({d.toStdString(), Footprint(d)});
        return parts;
    }
    static std::vector<TStand> Stands(const std::vector<TPart> &parts)
    {
        std::vector<TStand> s;
        for (const TPart &p : parts)
            s.push_back({p, p.Footprint->pos, p.Footprint->Orientation()});
        return s;
    }
    static ::testing::AssertionResult Back(const std::vector<TStand> &stands)
    {
        for (const TStand &s : stands) {
            const TFootprint &f = *s.Part.Footprint;
            if (std::abs(f.pos.x - s.Pos.x) > 1e-9 || std::abs(f.pos.y - s.Pos.y) > 1e-9 ||
                std::abs(f.Orientation() - s.Orientation) > 1e-9)
                return ::testing::AssertionFailure() << s.Part.Name << " stands at " << f.pos.x << ", " << f.pos.y
                                                     << " turned " << f.Orientation() << ", not at " << s.Pos.x
                                                     << ", " << s.Pos.y << " turned " << s.Orientation;
        }
        return ::testing::AssertionSuccess();
    }
    static double Apart(const TportedItem &a, int pa, const TportedItem &b, int pb)
    {
        const Tvertex u = a.GetPortPos(pa), v = b.GetPortPos(pb);
        return std::hypot(u.x - v.x, u.y - v.y);
    }
};

} // namespace

// Where three parts meet, two meet pad to pad and the third stands beside
// that pad, facing it; the two ends of the chain go on pad to pad. Before,
// the ladder came out in one column, L2 on L1 and C3 on C1.
TEST_F(TLayoutSnap, APartWhereThreeMeetStandsBesideThePadNotOnAnother)
{
    struct TShape {
        const char *name;
        void (*draw)(TSchemFrame &);
        QStringList parts;
        // Pins (designator, pin) that meet pad to pad.
        std::vector<std::pair<std::pair<const char *, int>, std::pair<const char *, int>>> padToPad;
        // A pin that stands beside the pad the others meet at.
        std::pair<const char *, int> beside, besidePad;
    };
    const TShape shapes[] = {
        {"ladder", DrawLadder, {"C1", "L1", "C2", "L2", "C3"}, {{{"C1", 0}, {"L1", 0}}, {{"L1", 1}, {"L2", 0}}, {{"L2", 1}, {"C3", 0}}}, {"C2", 0}, {"L1", 1}},
        {"tee", DrawTee, {"C1", "L1", "C2"}, {{{"C1", 0}, {"C2", 0}}}, {"L1", 1}, {"C1", 0}},
    };
    for (const TShape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        TLayoutFrame *page = LayoutOf(QString::fromLatin1(shape.name), shape.draw);
        ASSERT_NE(page, nullptr);
        const std::vector<TPart> fps = Parts(shape.parts);
        ASSERT_TRUE(std::ranges::none_of(fps, [](const TPart &p) { return p.Footprint == nullptr; }));
        const std::vector<TStand> before = Stands(fps);
        ASSERT_FALSE(form.Action("Edit/Undo")->isEnabled());

        ToolBar(*page, QStringLiteral("Snap Together"));
        EXPECT_TRUE(ApartFromEachOther(fps));
        for (const auto &[a, b] : shape.padToPad)
            EXPECT_LT(Apart(*Footprint(a.first), a.second, *Footprint(b.first), b.second), 1e-9)
                << a.first << " pin " << a.second << " meets " << b.first << " pin " << b.second;
        const double beside = Apart(*Footprint(shape.beside.first), shape.beside.second,
                                    *Footprint(shape.besidePad.first), shape.besidePad.second);
        EXPECT_GT(beside, 0.1) << shape.beside.first << " stands beside, not on the pad";
        EXPECT_LT(beside, 2) << shape.beside.first << " stands beside the pad, not away from it";
        EXPECT_TRUE(page->IsModified());

        // One step of Edit > Undo, Ctrl+Z on the page, puts every footprint back.
        ASSERT_TRUE(form.Action("Edit/Undo")->isEnabled()) << "Snap Together is a step to undo";
        CtrlZ(*page);
        EXPECT_TRUE(Back(before));
        EXPECT_FALSE(form.Action("Edit/Undo")->isEnabled());
        QTest::keyClick(page->View(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_TRUE(ApartFromEachOther(fps));
        EXPECT_FALSE(Back(before));
    }
}

// A track drawn along a ratsnest goes with the footprint it joins: after
// Snap Together it runs square from port to port, its outline beside it,
// in the exported DXF too. Ctrl+Z takes back the snap alone: the hand move
// before it stays, and a second Ctrl+Z takes that back.
TEST_F(TLayoutSnap, TracksGoAlongOnTheirPortsAndCtrlZTakesBackTheSnapAlone)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Tee"), DrawTee);
    ASSERT_NE(page, nullptr);
    TLayout &layout = page->Layout();
    const std::vector<TPart> fps = Parts({"C1", "L1", "C2"});
    TFootprint *l1 = fps[1].Footprint, *c2 = fps[2].Footprint;
    ASSERT_TRUE(l1 && c2);

    // L1 moved by hand a little, with a click and Ctrl+Right.
    const std::vector<TStand> placed = Stands(fps);
    QTest::mouseClick(page->View(), Qt::LeftButton, {}, layout.WorldToPixel(l1->Center()));
    ASSERT_TRUE(l1->selected());
    QTest::keyClick(page->View(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_GT(l1->pos.x, placed[1].Pos.x);
    layout.Selectall(false);
    page->View()->grab();

    // A track from L1's right pad to C2's top pad, along their ratsnest,
    // with a corner on the way.
    const QPoint from = layout.WorldToPixel(l1->GetPortPos(1)), to = layout.WorldToPixel(c2->GetPortPos(0));
    const auto move = [page](const QPoint &p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(page->View()->mapToGlobal(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page->View(), &e);
    };
    move(from);
    ASSERT_EQ(layout.Mouse().Cursor(), TLayoutCursor::Port);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, from);
    move(QPoint(to.x(), from.y()));
    move(to);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, to);
    Ttrack *track = nullptr;
    for (int i = 0; i < layout.Count(); ++i)
        if (auto *t = dynamic_cast<Ttrack *>(layout.Item(i)))
            track = t;
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->StartItem, l1);
    ASSERT_EQ(track->EndItem, c2);
    ASSERT_NE(track->Connection(), nullptr) << "drawn along the L1 - C2 ratsnest";
    const std::vector<TStand> moved = Stands(fps);
    const Tpolygon drawn = track->Points.Copy();
    const Tvertex drawnAt = track->pos;

    ToolBar(*page, QStringLiteral("Snap Together"));
    page->View()->grab();
    EXPECT_TRUE(ApartFromEachOther(fps));
    EXPECT_FALSE(Back(moved)) << "C2 went to C1";
    EXPECT_EQ(track->StartItem, l1);
    EXPECT_EQ(track->EndItem, c2);
    EXPECT_TRUE(OnItsPorts(*track));
    EXPECT_EQ(track->Connection()->Track, track);
    // Drawn again to C2's pad where C2 meets C1, it comes in from the side,
    // not down across C2's other pad (ground).
    const TPextents ground = PadOf(*c2, 1);
    ASSERT_GT(Area(ground), 0);
    EXPECT_FALSE(RunsOver(*track, ground)) << "the track runs over C2's other pad";

    // The exported drawing holds nothing far from the footprints.
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("tee.dxf"));
    prompt.fileNames = {fn};
    ToolBar(*page, QStringLiteral("Export DXF"));
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    TPextents all = layout.GetAllExtents();
    int coordinates = 0;
    bool entities = false;
    for (int k = 0; k + 1 < lines.size(); k += 2) {
        const int code = lines[k].trimmed().toInt();
        const QString value = lines[k + 1].trimmed();
        if (code == 2 && value == QLatin1String("ENTITIES"))
            entities = true;
        if (!entities || (code != 10 && code != 20))
            continue;
        const double v = value.toDouble();
        const bool inside = code == 10 ? v >= all.Left - 1 && v <= all.Right + 1 : v >= all.bot - 1 && v <= all.top + 1;
        EXPECT_TRUE(inside) << (code == 10 ? "x " : "y ") << v;
        ++coordinates;
    }
    EXPECT_GT(coordinates, 10);

    // Ctrl+Z: the snap goes, the footprints and the track are as the hand left them.
    CtrlZ(*page);
    EXPECT_TRUE(Back(moved));
    ASSERT_EQ(track->Points.Fsize, drawn.Fsize);
    for (int k = 0; k < drawn.Fsize; ++k)
        EXPECT_EQ(track->pos + track->Points.GetVertex(k), drawnAt + drawn.GetVertex(k)) << "point " << k;
    EXPECT_EQ(track->StartItem, l1);
    EXPECT_EQ(track->EndItem, c2);
    ASSERT_NE(track->Connection(), nullptr);
    EXPECT_EQ(track->Connection()->Track, track);
    // The track drawn, then the hand move.
    CtrlZ(*page);
    CtrlZ(*page);
    EXPECT_TRUE(Back(placed));
}

namespace {

// Where every footprint stands and how it is turned, in list order.
std::vector<std::tuple<double, double, double>> Places(TLayout &L)
{
    std::vector<std::tuple<double, double, double>> p;
    for (int i = 0; i < L.Count(); ++i)
        if (dynamic_cast<const TportedItem *>(L.Item(i)))
            p.emplace_back(L.Item(i)->pos.x, L.Item(i)->pos.y, L.Item(i)->Orientation());
    return p;
}

// Every track's centre line in the world, in list order.
std::vector<std::vector<Tvertex>> TrackLines(TLayout &L)
{
    std::vector<std::vector<Tvertex>> lines;
    for (int i = 0; i < L.Count(); ++i)
        if (const auto *t = dynamic_cast<const Ttrack *>(L.Item(i))) {
            lines.emplace_back();
            for (int k = 0; k < t->Points.Fsize; ++k)
                lines.back().push_back(t->pos + t->Points.GetVertex(k));
        }
    return lines;
}

std::string Joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &x : v)
        s += (s.empty() ? "" : "; ") + x;
    return s;
}

} // namespace

// The ladder, the pi network with its line and the tee, tracks drawn by
// mouse on TopCopper first: Snap Together keeps every footprint off copper
// of another net (the tracks that stay are obstacles; those it moves go
// round other nets' copper), so no copper of two nets touches, in the
// layout or in the DXF read back, and nothing needs marking; Ctrl+Z puts
// every footprint and track back. Before, L2 came down pad to pad on C2
// right on the L1-C2 track, which covered its other pad.
TEST_F(TLayoutSnap, NoFootprintLandsOnCopperOfAnotherNet)
{
    struct TTrackDrawn {
        const char *from;
        int a;
        const char *to;
        int b;
    };
    const struct {
        const char *name;
        void (*draw)(TSchemFrame &);
        std::vector<TTrackDrawn> tracks;
    } shapes[] = {
        {"ladder", DrawLadder, {{"L1", 1, "C2", 0}, {"L2", 1, "C3", 0}, {"C1", 0, "L1", 0}}},
        {"pi", DrawPi, {{"L1", 1, "C2", 0}, {"C3", 1, "TL1", 0}}},
        {"tee", DrawTee, {{"L1", 1, "C2", 0}}},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        TLayoutFrame *page = LayoutOf(QString::fromLatin1(shape.name), shape.draw);
        ASSERT_NE(page, nullptr);
        TLayout &L = page->Layout();
        auto *layers = page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"));
        ASSERT_NE(layers, nullptr);
        layers->setCurrentText(QStringLiteral("TopCopper"));
        ASSERT_EQ(L.ActiveLayer()->Name, QStringLiteral("TopCopper"));
        for (const TTrackDrawn &t : shape.tracks)
            ASSERT_NE(DrawTrack(*page, QLatin1String(t.from), t.a, QLatin1String(t.to), t.b), nullptr)
                << t.from << " to " << t.to;
        const TDiagramModel &D = schematic->Diagram();
        ASSERT_EQ(Joined(TouchingOfTwoNets(Unmarked(BoardCopper(D, L)))), "") << "drawn apart";
        const auto before = Places(L);
        const auto lines = TrackLines(L);

        ToolBar(*page, QStringLiteral("Snap Together"));
        page->View()->grab();
        EXPECT_EQ(Joined(TouchingOfTwoNets(Unmarked(BoardCopper(D, L)))), "");
        EXPECT_TRUE(L.MarkedTracks().empty()) << L.MarkedTracks().size() << " tracks marked";
        EXPECT_NE(Places(L), before) << "the footprints snapped";
        for (int i = 0; i < L.Count(); ++i) {
            if (const auto *t = dynamic_cast<const Ttrack *>(L.Item(i))) {
                EXPECT_TRUE(OnItsPorts(*t));
            }
        }

        // The DXF a board house gets, read back: no copper of two nets touches there.
        QTemporaryDir dir;
        const QString fn = dir.filePath(QStringLiteral("snap.dxf"));
        prompt.fileNames = {fn};
        prompt.shown.clear();
        ToolBar(*page, QStringLiteral("Export DXF"));
        EXPECT_FALSE(prompt.shown.join(' ').contains(QLatin1String("Error"))) << prompt.shown.join(' ').toStdString();
        QString errors;
        // The top of the board: pads and tracks on TopCopper, the lines' metal on Board.
        if (const auto outlines = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("TopCopper"), errors)) {
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
            const auto metal = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("Board"), errors);
            ASSERT_TRUE(metal.has_value());
            const std::vector<TBoardPiece> board = Unmarked(BoardCopper(D, L));
            const std::vector<TBoardPiece> read = DxfPieces(*outlines + *metal, board);
            EXPECT_EQ(read.size(), board.size());
            for (const TBoardPiece &p : read)
                EXPECT_NE(p.Name, "unknown") << "copper in the DXF that the layout does not show";
            EXPECT_EQ(Joined(TouchingOfTwoNets(read, 1e-6)), "");
        }

        // One Ctrl+Z: every footprint and track as drawn.
        CtrlZ(*page);
        EXPECT_EQ(Places(L), before);
        EXPECT_EQ(TrackLines(L), lines);
    }
}

// A track drawn from L1 down to C2's top port, a click 1 mm below the
// port (inside its pad: a corner there) and then a click on the port: the
// track ends on the port, nothing of it running on past the port towards
// C2's ground pad, and a press between C2's pads takes C2. Before, it ran
// down past the port and back, its outline 0.37 mm from the ground pad,
// and that press took the track.
TEST_F(TLayoutSnap, ATrackEndingOnAPortEndsThere)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Tee"), DrawTee);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    TportedItem *l1 = Ported("L1"), *c2 = Ported("C2");
    ASSERT_TRUE(l1 && c2);
    const Tvertex port = c2->GetPortPos(0), ground = c2->GetPortPos(1);
    ASSERT_LT(ground.y, port.y) << "C2 stands upright, its top port on top";
    page->View()->grab();
    const QPoint from = L.WorldToPixel(l1->GetPortPos(1)), to = L.WorldToPixel(port),
                 below = L.WorldToPixel(port - Tvertex(0, 1));
    ASSERT_GT(below.y() - to.y(), 3) << "the click below falls off the port";
    Move(*page, from);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, from);
    Move(*page, QPoint(below.x(), from.y()), Qt::LeftButton);
    Move(*page, below, Qt::LeftButton);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, below);
    Move(*page, to);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, to);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, to);
    auto *track = dynamic_cast<Ttrack *>(L.Item(L.Count() - 1));
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->EndItem, c2);
    ASSERT_EQ(track->EndNum, 0);
    EXPECT_TRUE(OnItsPorts(*track));
    for (int k = 0; k < track->Points.Fsize; ++k)
        EXPECT_GE((track->pos + track->Points.GetVertex(k)).y, port.y - 1e-9) << "point " << k << " lies past the port";
    const TPextents copper = track->GetExtents();
    EXPECT_GE(copper.bot, port.y - track->Trackwidth / 2 - 1e-9) << "the outline reaches past the port";

    // A press between C2's pads takes C2.
    L.Selectall(false);
    page->View()->grab();
    QTest::mouseClick(page->View(), Qt::LeftButton, {}, L.WorldToPixel((port + ground) / Tvertex(2)));
    EXPECT_TRUE(c2->selected());
    EXPECT_FALSE(track->selected());
}

// A track of one net, and C1 dragged by hand (the snapping to the grid
// off) until its ground pad lies on the track: the track is marked as a
// stray track is, red dashes, the status line, its hint, and the DXF's
// Error layer with a word at the export, not copper that shorts the two
// nets. Ctrl+Z puts C1 back and the mark goes.
TEST_F(TLayoutSnap, ATrackOnAPadOfAnotherNetIsMarkedAndKeptOffTheCopper)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Tee"), DrawTee);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    ToolBar(*page, QStringLiteral("Snap"));
    ASSERT_FALSE(L.GridSnap);
    Ttrack *track = DrawTrack(*page, QStringLiteral("L1"), 1, QStringLiteral("C2"), 0);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(L.MarkedTracks().empty());
    TportedItem *c1 = Ported("C1");
    // Where C1 stands with its ground pad's middle on the track's first leg.
    const Tvertex leg = track->pos + (track->Points.GetVertex(0) + track->Points.GetVertex(1)) / Tvertex(2);
    const Tvertex groundMiddle = c1->GetPortPos(1) + (c1->GetPortPos(0) - c1->GetPortPos(1)) / Tvertex(2.9 / 0.5);
    const Tvertex target = c1->pos + leg - groundMiddle;
    // Zoomed in so that C1's middle lies well off its ports; pressed there
    // (which selects it), dragged, released.
    L.SetOrigin((c1->Center() + target) / Tvertex(2));
    L.SetViewWidth(VertexDistance(c1->Center(), target) + 10);
    page->View()->grab();
    const QPoint at = L.WorldToPixel(c1->Center());
    Move(*page, at);
    QTest::mousePress(page->View(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(c1->selected());
    const QPoint there = at + L.WorldToPixel(target) - L.WorldToPixel(c1->pos);
    Move(*page, (at + there) / 2, Qt::LeftButton);
    Move(*page, there, Qt::LeftButton);
    QTest::mouseRelease(page->View(), Qt::LeftButton, {}, there);
    ASSERT_LT(VertexDistance(c1->pos, target), 0.5) << "C1 dragged onto the track";
    EXPECT_TRUE(L.StrayTracks().empty()) << "it joins pads of one net";
    EXPECT_EQ(L.ShortingTracks(), std::vector<const Ttrack *>{track});

    auto *status = page->findChild<QLabel *>(QStringLiteral("LayoutStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("; 1 track touches copper of another net (dashed red)")))
        << status->text().toStdString();
    EXPECT_TRUE(LayoutItemHint(track, 0, 0).endsWith(QStringLiteral(", touching copper of another net")));
    page->View()->grab();
    int dashes = 0;
    for (const TLayoutStroke *k : L.Picture.OfKind(TLayoutStroke::Polygon))
        dashes += k->PenStyle == Qt::DashLine && k->Pen == QColor(255, 0, 0);
    EXPECT_EQ(dashes, 1);

    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("short.dxf"));
    prompt.fileNames = {fn};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    EXPECT_EQ(prompt.shown, QStringList{"1 track touches copper of another net: written on the layer Error, not as copper."});
    QString errors;
    if (const auto copper = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("TopCopper"), errors)) {
        EXPECT_EQ(copper->size(), 3 * 2) << "the pads alone";
        const auto error = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("Error"), errors);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->size(), 1) << "the track";
    }

    // Ctrl+Z: C1 goes back, and the mark goes.
    CtrlZ(*page);
    EXPECT_GT(VertexDistance(c1->pos, target), 1);
    EXPECT_TRUE(L.MarkedTracks().empty());
    EXPECT_FALSE(status->text().contains(QLatin1String("copper of another net")));
}

// Both connections of the tee routed by mouse, then C1 dragged until its
// grounded pad lies on the L1 - C2 track: the track is marked. Snap
// Together moves no footprint (no connection waits) but draws the marked
// track again round the other copper, as it draws a moved one: no mark is
// left and the DXF's copper shorts nothing. Ctrl+Z puts the track back
// where it was, marked. Before, Snap Together left the track lying on the
// pad.
TEST_F(TLayoutSnap, AMarkedTrackIsDrawnAgainRoundOtherCopper)
{
    TLayoutFrame *page = LayoutOf(QStringLiteral("Tee"), DrawTee);
    ASSERT_NE(page, nullptr);
    TLayout &L = page->Layout();
    ToolBar(*page, QStringLiteral("Snap"));
    page->findChild<QComboBox *>(QStringLiteral("LayoutLayer"))->setCurrentText(QStringLiteral("TopCopper"));
    Ttrack *track = DrawTrack(*page, QStringLiteral("L1"), 1, QStringLiteral("C2"), 0);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(DrawTrack(*page, QStringLiteral("C1"), 0, QStringLiteral("C2"), 0), nullptr);
    TFootprint *c1 = Footprint(QStringLiteral("C1"));
    const Tvertex leg = track->pos + (track->Points.GetVertex(0) + track->Points.GetVertex(1)) / Tvertex(2);
    Drag(*page, *c1, leg - c1->GetPortPos(1));
    ASSERT_EQ(L.ShortingTracks(), std::vector<const Ttrack *>{track});
    const auto places = Places(L);
    const auto lines = TrackLines(L);

    ToolBar(*page, QStringLiteral("Snap Together"));
    page->View()->grab();
    EXPECT_EQ(Places(L), places) << "no footprint moved";
    EXPECT_TRUE(L.CopperMarks().empty());
    EXPECT_TRUE(OnItsPorts(*track));
    const TDiagramModel &D = schematic->Diagram();
    EXPECT_EQ(Joined(TouchingOfTwoNets(BoardCopper(D, L))), "");
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("round.dxf"));
    prompt.fileNames = {fn};
    prompt.shown.clear();
    ToolBar(*page, QStringLiteral("Export DXF"));
    EXPECT_EQ(prompt.shown, QStringList());
    QString errors;
    if (const auto top = ReadLayerOutlinesWithEzdxf(fn, QStringLiteral("TopCopper"), errors)) {
        const std::vector<TBoardPiece> read = DxfPieces(*top, BoardCopper(D, L));
        for (const TBoardPiece &p : read)
            EXPECT_NE(p.Name, "unknown");
        EXPECT_EQ(Joined(TouchingOfTwoNets(read, 1e-6)), "");
    }

    CtrlZ(*page);
    EXPECT_EQ(TrackLines(L), lines);
    EXPECT_EQ(L.ShortingTracks(), std::vector<const Ttrack *>{track});
}
