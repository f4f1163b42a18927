#pragma once
// The layer stack of the planar editors: the ordered, named drawing layers of
// a layout or a cell library, each with its colour, fill, place in the
// vertical build-up (z offset and depth, for the 3-D view) and export name,
// plus the active layer and two default layers. Two text forms: the block
// form of the cell library ("Layer=" ... "EndLayer" per layer) and the
// compact form ("LayerStack=" count, one line per layer, "End").

#include "numeric/Vorntypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFileParser;

class Tlayer {
public:
    Tlayer(void *Aowner, const QString &Aname, TColor Acolor);
    std::unique_ptr<Tlayer> clone() const;
    // Takes every value of another layer (name, colour, place, flags,
    // export); the object and its owner stay.
    void AssignValues(const Tlayer &from);

    TColor color() const { return Fcolor; }
    void SetColor(TColor c) { Fcolor = c; }

    QString Name; // looked up without regard to case
    void *parent = nullptr; // the owner given at creation; not owned
    double Offset = 0; // z of the layer's bottom
    double Depth = 0;  // thickness in z; 0 for a plane, may be negative
    bool Freeze = false; // locked against editing
    bool visible = true; // drawn, and counted in the z extent
    bool filled = true;  // shapes drawn filled, else as outlines
    QString ExportLayer; // requests for this export name get the layer's polygons
    bool ExportWrite = true;

private:
    TColor Fcolor = 0;
};

// The next of sixteen layer colours after c; black after a colour not in the cycle.
TColor NextLayerColor(TColor c);

class TLayerStack {
public:
    // Owner: the layout editor or cell library the stack belongs to.
    explicit TLayerStack(void *Aowner = nullptr);
    TLayerStack(const TLayerStack &) = delete;
    TLayerStack &operator=(const TLayerStack &) = delete;

    // Empties the stack and appends the six default layers "Error", "Drill",
    // "Board", "TopCopper", "BottomCopper" and "Info"; the defaults become
    // "Board" and "TopCopper".
    void ClearEx();
    // Empties the stack: the active and default layers designate nothing.
    void Clear();

    int Count() const { return int(FLayers.size()); }
    // The layer at a 0-based index, or nothing outside the stack.
    Tlayer *GetlayerF(int index) const;
    int IndexOf(const Tlayer *layer) const;
    // The layers' names in stack order.
    QStringList Names() const;

    Tlayer *Addlayer(const QString &name, TColor color);
    // With the colour that follows the last layer's (red for an empty stack).
    Tlayer *Addlayer(const QString &name);
    // Inserts at index (kept within the stack); the layer's parent is the
    // stack's owner. Returns the index.
    int Insertlayer(int index, const QString &name, TColor color);
    // Removes and frees the layer; the references that designated it then designate nothing.
    void Deletelayer(int index);
    void MoveUp(int index);
    void MoveDown(int index);

    Tlayer *FindLayerEx(const QString &name) const;
    // The layer of other's name, else a copy of other appended: a shape
    // carried into this stack keeps its layer.
    Tlayer *Adopt(const Tlayer &other);
    // When none has the name: mode 0 gives the Error layer, mode 1 a layer
    // added by name, any other mode nothing.
    Tlayer *FindLayer(const QString &name, int mode);
    Tlayer *FindLayerErr(const QString &name);
    // The layer of that name, else a new one, stacked on its predecessor when
    // depth is not 0.
    Tlayer *Getlayer(const QString &name, double depth);
    // The layer of that name, appended in red (Drill and Info not filled) when missing.
    Tlayer *ErrorLayer();
    Tlayer *DrillLayer();
    Tlayer *InfoLayer();

    // The build-up of a two-layer board in millimetres on the six default
    // layers, so that a 3-D view shows it with its thickness: bottom copper
    // 0.035 thick at 0, the board 1.53 thick above it, top copper 0.035 on
    // the board, the drill through all 1.6, the Error and Info planes on top.
    void SetBoardBuildUp();
    // The stack's layers become order's, in that order: its own layers and
    // those it made with NewLayer or let go before. Layers left out are let
    // go but kept until the stack is freed, since items and cells may still
    // point at them; the active and default layers left out designate
    // nothing.
    void Arrange(const std::vector<Tlayer *> &order);
    // A new layer that the stack keeps but does not list until Arrange takes it in.
    Tlayer *NewLayer(const QString &name, TColor color);
    // Every layer of other gives its values to this stack's layer of the
    // same name, or is added; other's order first, this stack's other
    // layers after; the defaults follow other's by name when it has them.
    void TakeValues(const TLayerStack &other);
    // The layers in stack order.
    std::vector<Tlayer *> Order() const;

    // A copy of every layer of other, with its default layers; the active layer is not copied.
    void Assign(const TLayerStack &other);
    // The z extent of the visible layers.
    double TotalDepth() const;

    // The block form when planar, else the compact form.
    void Write(QStringList &F, bool planar) const;
    // Reads a compact block, the parser on its "LayerStack=" line; the six
    // default layers are always there, a listed layer of their names updates
    // it. The whole block is read before the stack changes: an error leaves
    // the stack as it was.
    void Read(TFileParser &F);
    // Reads one block-form layer, the parser on its "Layer=" line, and
    // appends it (whatever layers of the name the stack has).
    Tlayer *ReadLayer(TFileParser &F);

    Tlayer *ActiveLayer() const { return FActiveLayer; }
    void SetActiveLayer(Tlayer *layer) { FActiveLayer = layer; }

    void *Layout = nullptr; // the owner; not owned
    Tlayer *DefaultLayer = nullptr;
    Tlayer *DefaultLayer2 = nullptr;

private:
    Tlayer *NamedLayer(const QString &name, bool filledWhenAdded);
    void TakeLayers(TLayerStack &from);

    std::vector<std::unique_ptr<Tlayer>> FLayers;
    // Layers let go by Arrange or not yet taken in: kept for whatever points at them.
    std::vector<std::unique_ptr<Tlayer>> FKept;
    Tlayer *FActiveLayer = nullptr;
};

// The process-wide stack, made with the defaults on first use.
TLayerStack &GlobalLayerStack();
