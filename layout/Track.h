#pragma once
// A routed track between two ports of ported items, and the editor's record
// of a wanted connection between two ports, which a track may realise. Each
// refers to the other without owning it.

#include "layout/LayoutItem.h"
#include "schematic/LayoutLink.h"

class TportedItem;
class TlayoutPort;
class TLOconnection;

class Ttrack : public TlayoutItem {
public:
    explicit Ttrack(TLayout *owner = nullptr);
    ~Ttrack() override;

    TlayoutPort *StartPort() const;
    TlayoutPort *Endport() const;
    TLOconnection *Connection() const { return static_cast<TLOconnection *>(Symbol); }

    void Invalidate(bool force) override;
    // An end lies away from the port it is attached to (its footprint moved
    // or turned): Invalidate takes it there.
    bool OffItsPorts() const;
    bool OverVertex(int, int, Tvertex &) const override { return false; }
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    TPextents GetExtents() const override;
    void DoRotate(double angle, const Tvertex &c) override;
    // Attaches free ends to the ports under them first; a track whose last
    // point lies on no port is not painted.
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;

    TportedItem *StartItem = nullptr;
    TportedItem *EndItem = nullptr;
    int StartNum = 0;
    int EndNum = 0;
    double Trackwidth = 0;
    Tpolygon Points; // the centre line, relative to pos
    TpathJointType JointType = pjt_none;
};

// A schematic wire's layout connection: disabling the wire disables it.
class TLOconnection : public TLayoutLink {
public:
    ~TLOconnection() override;
    void SetSelected(bool) override {}
    void SetDisabled(bool v) override { Disabled = v ? 1 : 0; }
    void Withdraw() override;
    void Restore() override;
    TlayoutPort *StartPort() const;
    TlayoutPort *Endport() const;

    TportedItem *StartItem = nullptr;
    TportedItem *EndItem = nullptr;
    int StartNum = 0;
    int EndNum = 0;
    Tpolygon Points;
    double Size = 0;
    Ttrack *Track = nullptr; // not owned
    TLayout *Owner = nullptr; // the layout that lists it
    int Disabled = 0;
    // When its track came to realise it, counted by the schematic the
    // layout follows (0: not yet counted): of two tracks that could realise
    // one link, the one routed last does. A link a track adopted counts
    // below zero, below every link routed before it took it.
    int Routed = 0;
    // Its track was drawn without it and took it when its pads came to
    // share a net: when they part, the track stays where it was drawn.
    bool Adopted = false;
};

// Makes c the connection t realises, and each the other's only partner: a
// track or connection it replaces lets go of it, so no track is left naming
// a connection that carries another (and may be freed without telling it).
void LinkTrack(Ttrack *t, TLOconnection *c);
