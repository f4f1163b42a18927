#pragma once
// One gesture of an editor's pointer as a small class of its own: what a
// press, a move and a release do while it is the editor's tool, what a key
// does during it, and what it draws over the page (rubber band, outline
// being placed, label). An editor keeps one tool per gesture, hands its
// window's events to the tool of the moment, and the tool acts on the
// editor's model; a new gesture is a new class and one row where the
// editor picks its tools.

#include <QMouseEvent>
#include <QPoint>
#include <Qt>

#include <memory>
#include <vector>

class QPainter;

// A pointer event in the window's pixels.
struct TPointerEvent {
    QPoint Pixel;
    Qt::MouseButton Button = Qt::NoButton;   // pressed or released
    Qt::MouseButtons Buttons = Qt::NoButton; // held
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;

    int X() const { return Pixel.x(); }
    int Y() const { return Pixel.y(); }
    bool Shift() const { return Modifiers & Qt::ShiftModifier; }
    bool LeftHeld() const { return Buttons & Qt::LeftButton; }
};

inline TPointerEvent PointerEventOf(const QMouseEvent &e)
{
    return {e.position().toPoint(), e.button(), e.buttons(), e.modifiers()};
}

class TPointerTool {
public:
    TPointerTool() = default;
    TPointerTool(const TPointerTool &) = delete;
    TPointerTool &operator=(const TPointerTool &) = delete;
    virtual ~TPointerTool() = default;

    virtual void Press(const TPointerEvent &) {}
    virtual void Move(const TPointerEvent &) {}
    virtual void Release(const TPointerEvent &) {}
    // A key while the gesture runs (Qt key codes); true when it was the gesture's.
    virtual bool Key(int /*key*/, Qt::KeyboardModifiers) { return false; }
    // A wheel step while the gesture runs (down: towards the user); true
    // when the gesture used it (turning what is being placed), else the
    // editor zooms.
    virtual bool Wheel(bool /*down*/) { return false; }
    // The gesture's feedback over the page as last painted.
    virtual void PaintOverlay(QPainter &) const {}
};

// An editor's tools by mode: each mode's slot owns its tool (modes that
// behave alike get a tool each).
class TToolSet {
public:
    explicit TToolSet(int modes) : FTools(std::size_t(modes)) {}

    // Puts tool in the mode's slot and answers it, for an editor that
    // reaches into its tool (to start a rubber band, to show a paste).
    template <class Tool> Tool *Put(int mode, std::unique_ptr<Tool> tool)
    {
        Tool *t = tool.get();
        FTools.at(std::size_t(mode)) = std::move(tool);
        return t;
    }
    TPointerTool &operator[](int mode) const { return *FTools.at(std::size_t(mode)); }

private:
    std::vector<std::unique_ptr<TPointerTool>> FTools;
};
