#pragma once
// Small helpers of the schematic tests: a text measure that does not depend
// on the fonts of the machine, and symbol definitions made in a few lines.

#include "schematic/DiagramPainter.h"
#include "schematic/DiagramModel.h"
#include "schematic/DiagramTools.h"
#include "schematic/SymbolLibrary.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using schem::Tsymbol;

// Every character 6 pixels wide, every line 10 pixels high, 96 pixels an inch.
class TFixedMeasure : public TDiagramTextMeasure {
public:
    QSize TextExtent(const QFont &, const QString &text) const override { return {int(text.size()) * 6, 10}; }
    int PixelsPerInch() const override { return 96; }
};

// A definition named name: a rectangle (0, 0)-(w, h) and pins at the given points.
inline std::unique_ptr<TLibItem> MakeLibItem(const QString &name, double w, double h,
                                             std::initializer_list<Tvertex> pins)
{
    auto L = std::make_unique<TLibItem>();
    L->SetName(name);
    L->Fwidth = float(w);
    L->Fheight = float(h);
    auto r = std::make_unique<TDrawItem>();
    r->SetShape(dtRectangle);
    r->SetPos({0, 0});
    r->SetSize({w, h});
    L->Addobject(std::move(r));
    for (const Tvertex &p : pins)
        L->Addnode(p);
    L->DataChanged = false;
    return L;
}

// Captures the messages Qt's logging gives while it lives.
class TLogCapture {
public:
    TLogCapture()
    {
        Current() = this;
        FPrevious = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
            if (Current())
                Current()->Lines << QString::number(int(type)) + ":" + msg;
        });
    }
    ~TLogCapture()
    {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    QStringList Lines;

private:
    static TLogCapture *&Current()
    {
        static TLogCapture *c = nullptr;
        return c;
    }
    QtMessageHandler FPrevious;
};

// A diagram with the editor a window would give it, for driving the
// gestures without a window.
struct TEditedDiagram : TDiagramModel {
    TDiagramTools &Tools() { return FTools; }

private:
    TDiagramTools FTools{*this};
};

// Shows w by h world units from (0, 0) on a canvas of w by h pixels, so that
// a pixel is a world unit; grid 1.
inline void ShowAsPixels(TDiagramModel &D, int w, int h)
{
    D.SetCanvas(w, h);
    D.SetGridSize(1);
    D.SetViewWidth(w);
    D.SetOrigin({w / 2.0, h / 2.0});
    D.DeriveView();
}

inline Tsymbol *PlaceSymbol(TDiagramModel &D, TLibItem &L, const QString &desig, double x, double y, int turn = 0)
{
    auto s = std::make_unique<Tsymbol>(&D, &L);
    s->SetRefDesig(desig);
    s->Name = L.Name();
    s->Orientation = turn;
    return D.AddSymbol(std::move(s), x, y);
}

inline TSchNode *AddJunction(TDiagramModel &D, double x, double y)
{
    auto j = std::make_unique<TSchNode>(&D);
    j->SetPos({x, y});
    return D.AddNode(std::move(j));
}

// A two-pin part 20 by 4 with its pins at the middle of its short sides.
inline std::unique_ptr<TLibItem> MakeResistor() { return MakeLibItem("RES", 20, 4, {{0, 2}, {20, 2}}); }

// Every wire runs between two nodes that the diagram holds: pins of its
// symbols or its free junctions.
inline ::testing::AssertionResult WiresAreSound(const TDiagramModel &D)
{
    auto held = [&D](const TSchNode *n) {
        if (!n)
            return false;
        if (n->Iparent)
            return D.IndexOfItem(n->Iparent) >= 0 && n->Iparent->NodeIndex(n) >= 0;
        return D.IndexOfNode(n) >= 0;
    };
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection *w = D.GetConnection(i);
        if (!held(w->FStartNode) || !held(w->EndNode()))
            return ::testing::AssertionFailure() << "wire " << i << " has an end the diagram does not hold";
        if (w->Points.Fsize < 2)
            return ::testing::AssertionFailure() << "wire " << i << " has " << w->Points.Fsize << " vertices";
    }
    return ::testing::AssertionSuccess();
}
