#pragma once
// Dropping the program's paste list (CopyList.h) into a planar editor: the
// copies follow the snapped pointer and a left release drops them there.
// The layout editor and the geometry editor each say how they snap a
// pixel, drop the copies and draw them; the gesture is this one.

#include "numeric/PolygonTypes.h"
#include "ui/PointerTool.h"

class TPasteDropTool : public TPointerTool {
public:
    // The copies are shown at `at` at once, or only from the first move.
    void Start(const Tvertex &at, bool shown)
    {
        FAt = at;
        FShown = shown;
    }
    // Where the copies are shown: the snapped pointer.
    const Tvertex &At() const { return FAt; }

    void Move(const TPointerEvent &e) override
    {
        FAt = Snap(e.Pixel);
        FShown = true;
        Repaint();
    }
    void Release(const TPointerEvent &e) override
    {
        if (e.Button == Qt::LeftButton)
            Drop(Snap(e.Pixel));
    }
    void PaintOverlay(QPainter &p) const override
    {
        if (FShown)
            PaintCopies(p, FAt);
    }

protected:
    virtual Tvertex Snap(const QPoint &pixel) const = 0;
    // The copies join the editor's drawing at `at` (one undo step).
    virtual void Drop(const Tvertex &at) = 0;
    virtual void Repaint() = 0;
    virtual void PaintCopies(QPainter &p, const Tvertex &at) const = 0;

private:
    Tvertex FAt;
    bool FShown = false;
};
