// A layout on a sheet of paper: the drawing alone, fitted inside the
// margins, through the one painting the window uses.
#include "layout/Layout.h"

#include "layout/LayoutPort.h"
#include "ui/PaperUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// Puts back the view and the canvas of the window, whatever the painting does.
class TKeptView {
public:
    explicit TKeptView(TLayout &l)
        : L(l), Origin(l.Origin()), Width(l.ViewWidth()), Ppi(l.PixelsPerInch), Cw(l.Cwidth), Ch(l.Cheight),
          Lm(l.Lmargin), Rm(l.Rmargin), Tm(l.Tmargin), Bm(l.Bmargin)
    {
    }
    ~TKeptView()
    {
        L.OnPaper = false;
        L.PixelsPerInch = Ppi;
        L.SetCanvas(Cw, Ch, Lm, Rm, Tm, Bm);
        L.SetViewWidth(Width);
        L.SetOrigin(Origin);
    }
    TKeptView(const TKeptView &) = delete;
    TKeptView &operator=(const TKeptView &) = delete;

private:
    TLayout &L;
    Tvertex Origin;
    double Width;
    double Ppi;
    int Cw, Ch, Lm, Rm, Tm, Bm;
};

} // namespace

void TLayout::PaintSheet(QPainter &p, int width, int height, const QMargins &margins)
{
    if (!Layers)
        return;
    {
        const TKeptView kept(*this);
        PixelsPerInch = PaperUnitsPerInch;
        // Room inside the margins for the designators written above the
        // items and for the ports' numbers beside them.
        const int pad = QFontMetrics(DesignatorFont()).height() + 2;
        const int lm = margins.left() + pad, rm = margins.right() + pad;
        const int tm = margins.top() + pad, bm = margins.bottom() + pad;
        if (width - lm - rm > 0 && height - tm - bm > 0) {
            SetCanvas(width, height, lm, rm, tm, bm);
            TPextents box;
            bool any = ShownExtents(box);
            for (const auto &port : FPorts)
                if (!port->Disabled()) {
                    if (any)
                        box.Merge(port->GetExtents());
                    else
                        box = port->GetExtents();
                    any = true;
                }
            double w = box.Right - box.Left;
            const double h = box.top - box.bot;
            if (any && (w > 0 || h > 0)) {
                const double aspect = double(Dwidth) / Dheight;
                w = std::max(w, h * aspect);
                Forigin = {(box.Left + box.Right) / 2, (box.bot + box.top) / 2};
                FViewWidth = w;
            }
            OnPaper = true;
            PaintCanvas(drw_gdi);
            PaintLayoutPicture(p, Picture);
        }
    }
    // The items' pixel outlines are the sheet's now: the window paints again
    // before its next hit test.
    Repaint();
}
