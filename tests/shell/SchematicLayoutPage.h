#pragma once
// A schematic page of the running program with its layout page: the
// sheets the layout tests draw (a ladder, a tee, a pi network with a
// microstrip line), the page made by the schematic's Layout button with
// the example cell library, and the page's tool bar, mouse and keys.

#include "layout/CellFootprint.h"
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

#include <QAction>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace sheets {

inline TSchNode *Pin(schem::Tsymbol *s, int k)
{
    return s->Nodes[std::size_t(k)].get();
}

inline void Wire(TDiagramModel &D, TSchNode *a, TSchNode *b)
{
    ASSERT_TRUE(D.Newconnection(a, b));
}

inline void Grounded(TSchemFrame &page, schem::Tsymbol *c)
{
    Wire(page.Diagram(), Pin(c, 1), Pin(page.Addcomponent("GND", 0, c->Xorg, c->Yorg + 30), 0));
}

// A ladder between two ports: shunt C1, series L1, shunt C2, series L2, shunt C3.
inline void DrawLadder(TSchemFrame &page)
{
    TDiagramModel &D = page.Diagram();
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *c1 = page.Addcomponent("CAP", 1, 20, 20);
    schem::Tsymbol *l1 = page.Addcomponent("IND", 0, 50, 0);
    schem::Tsymbol *c2 = page.Addcomponent("CAP", 1, 80, 20);
    schem::Tsymbol *l2 = page.Addcomponent("IND", 0, 110, 0);
    schem::Tsymbol *c3 = page.Addcomponent("CAP", 1, 140, 20);
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 170, 0);
    Wire(D, Pin(p1, 0), Pin(c1, 0));
    Wire(D, Pin(c1, 0), Pin(l1, 0));
    Wire(D, Pin(l1, 1), Pin(c2, 0));
    Wire(D, Pin(c2, 0), Pin(l2, 0));
    Wire(D, Pin(l2, 1), Pin(c3, 0));
    Wire(D, Pin(c3, 0), Pin(p2, 0));
    for (schem::Tsymbol *c : {c1, c2, c3})
        Grounded(page, c);
}

inline TSchNode *Junction(TDiagramModel &D, const Tvertex &at)
{
    auto j = std::make_unique<TSchNode>(&D);
    j->SetPos(at);
    return D.AddNode(std::move(j));
}

// A tee: L1's right pin, C1's top and C2's top wired to one junction, C1
// on the sheet first, so that the layout joins C1 to C2 and C2 to L1.
inline void DrawTee(TSchemFrame &page)
{
    TDiagramModel &D = page.Diagram();
    schem::Tsymbol *c1 = page.Addcomponent("CAP", 1, 80, 20);
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *l1 = page.Addcomponent("IND", 0, 30, 0);
    schem::Tsymbol *c2 = page.Addcomponent("CAP", 1, 110, 20);
    TSchNode *j = Junction(D, {80, TDiagramModel::NodeWorldPos(*Pin(l1, 1)).y});
    Wire(D, Pin(p1, 0), Pin(l1, 0));
    Wire(D, Pin(c1, 0), j);
    Wire(D, j, Pin(c2, 0));
    Wire(D, j, Pin(l1, 1));
    for (schem::Tsymbol *c : {c1, c2})
        Grounded(page, c);
}

// A pi network and a line: shunt C1, series L1, shunt C2, series C3, the
// microstrip line TL1 and shunt C4 between two ports.
inline void DrawPi(TSchemFrame &page)
{
    TDiagramModel &D = page.Diagram();
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *c1 = page.Addcomponent("CAP", 1, 20, 20);
    schem::Tsymbol *l1 = page.Addcomponent("IND", 0, 50, 0);
    schem::Tsymbol *c2 = page.Addcomponent("CAP", 1, 80, 20);
    schem::Tsymbol *c3 = page.Addcomponent("CAP", 0, 110, 0);
    schem::Tsymbol *tl1 = page.Addcomponent("MLIN", 0, 140, 0);
    schem::Tsymbol *c4 = page.Addcomponent("CAP", 1, 170, 20);
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 200, 0);
    Wire(D, Pin(p1, 0), Pin(c1, 0));
    Wire(D, Pin(c1, 0), Pin(l1, 0));
    Wire(D, Pin(l1, 1), Pin(c2, 0));
    Wire(D, Pin(c2, 0), Pin(c3, 0));
    Wire(D, Pin(c3, 1), Pin(tl1, 0));
    Wire(D, Pin(tl1, 1), Pin(c4, 0));
    Wire(D, Pin(c4, 0), Pin(p2, 0));
    for (schem::Tsymbol *c : {c1, c2, c4})
        Grounded(page, c);
}

} // namespace sheets

struct TSchematicLayoutPage : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }

    // The sheet drawn, its Layout button pressed and the example library
    // loaded with the page's Cell Library button.
    TLayoutFrame *LayoutOf(const QString &name, const std::function<void(TSchemFrame &)> &draw)
    {
        schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(name));
        if (!schematic)
            return nullptr;
        draw(*schematic);
        schematic->SetActive();
        form.Action("SchematicToolbar/Layout")->trigger();
        auto *page = qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data());
        if (!page)
            return nullptr;
        page->View()->resize(900, 600);
        prompt.fileNames = {QStringLiteral(TRELLIN_EXAMPLES "/Chip0805.lib")};
        ToolBar(*page, QStringLiteral("Cell Library"));
        page->Layout().SetCanvas(900, 600);
        page->Layout().FitView();
        page->View()->grab(); // items know their pixels
        return page;
    }
    static void ToolBar(TLayoutFrame &page, const QString &entry)
    {
        for (QAction *a : page.findChildren<QAction *>())
            if (a->text() == entry) {
                a->trigger();
                return;
            }
        FAIL() << "no tool " << entry.toStdString();
    }
    TportedItem *Ported(const QString &designator) const
    {
        schem::Tsymbol *s = schematic->Diagram().FindItem(designator);
        return s ? dynamic_cast<TportedItem *>(s->Footprint) : nullptr;
    }
    TFootprint *Footprint(const QString &designator) const
    {
        schem::Tsymbol *s = schematic->Diagram().FindItem(designator);
        return s ? dynamic_cast<TFootprint *>(s->Footprint) : nullptr;
    }
    // The pointer moved over the page's view, the buttons held.
    static void Move(TLayoutFrame &page, const QPoint &at, Qt::MouseButtons held = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(page.View()->mapToGlobal(at)), Qt::NoButton, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(page.View(), &e);
    }
    // A track drawn by mouse from port a of one part to port b of another,
    // along their ratsnest: pressed on the first port, dragged, released on
    // the second. Null when none came of it.
    Ttrack *DrawTrack(TLayoutFrame &page, const QString &from, int a, const QString &to, int b)
    {
        TLayout &L = page.Layout();
        page.View()->grab();
        const QPoint p = L.WorldToPixel(Ported(from)->GetPortPos(a)), q = L.WorldToPixel(Ported(to)->GetPortPos(b));
        Move(page, p);
        if (L.Mouse().Cursor() != TLayoutCursor::Port)
            return nullptr;
        QTest::mousePress(page.View(), Qt::LeftButton, {}, p);
        Move(page, (p + q) / 2, Qt::LeftButton);
        Move(page, q, Qt::LeftButton);
        QTest::mouseRelease(page.View(), Qt::LeftButton, {}, q);
        auto *t = dynamic_cast<Ttrack *>(L.Item(L.Count() - 1));
        return t && t->StartItem == Ported(from) && t->EndItem == Ported(to) ? t : nullptr;
    }
    // The part moved by offset with the mouse: pressed between its pads
    // (which selects it), dragged, released; zoomed in so that the press
    // lies off its ports, the view following the pointer to the target.
    void Drag(TLayoutFrame &page, TFootprint &item, const Tvertex &offset)
    {
        TLayout &L = page.Layout();
        const Tvertex from = (item.GetPortPos(0) + item.GetPortPos(1)) / Tvertex(2), to = from + offset;
        L.SetViewWidth(12);
        L.SetOrigin(from);
        page.View()->grab();
        const QPoint at = L.WorldToPixel(from);
        Move(page, at);
        QTest::mousePress(page.View(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(item.selected());
        L.SetOrigin(to);
        const QPoint there = L.WorldToPixel(to);
        Move(page, there, Qt::LeftButton);
        QTest::mouseRelease(page.View(), Qt::LeftButton, {}, there);
        page.View()->grab();
        ASSERT_LT(VertexDistance((item.GetPortPos(0) + item.GetPortPos(1)) / Tvertex(2), to), 0.05);
    }
    // Ctrl+Z on the page, which then paints.
    static void CtrlZ(TLayoutFrame &page)
    {
        QTest::keyClick(page.View(), Qt::Key_Z, Qt::ControlModifier);
        page.View()->grab();
    }

    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TMainForm form;
    TSchemFrame *schematic = nullptr;
};
