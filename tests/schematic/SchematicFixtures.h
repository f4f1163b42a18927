#pragma once
// Small helpers of the schematic tests: a text measure that does not depend
// on the fonts of the machine, and symbol definitions made in a few lines.

#include "schematic/DiagramPainter.h"
#include "schematic/SymbolLibrary.h"

#include <QtGlobal>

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
