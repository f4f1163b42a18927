#pragma once
// The rubber band of an editor: a dotted rectangle dragged from a press,
// which selects what lies inside it or zooms onto it when the button is
// let go. One tool for every editor; the editor starts it at the press and
// says what the band does.

#include "ui/PointerTool.h"

#include <QPoint>
#include <QRect>

#include <functional>

class TRubberBandTool final : public TPointerTool {
public:
    // Finish: what the band does, from its start to where the button was
    // let go (only when the pointer moved); Done: the editor back to no
    // gesture, after any release.
    using TFinish = std::function<void(const QPoint &from, const QPoint &to)>;
    TRubberBandTool(std::function<void()> repaint, TFinish finish, std::function<void()> done)
        : FRepaint(std::move(repaint)), FFinish(std::move(finish)), FDone(std::move(done))
    {
    }

    void Start(const QPoint &at) { FFrom = FTo = at; }
    QRect Band() const { return QRect(FFrom, FTo).normalized(); }

    void Move(const TPointerEvent &e) override
    {
        FTo = e.Pixel;
        FRepaint();
    }
    void Release(const TPointerEvent &e) override;
    void PaintOverlay(QPainter &p) const override;

private:
    std::function<void()> FRepaint;
    TFinish FFinish;
    std::function<void()> FDone;
    QPoint FFrom, FTo;
};
