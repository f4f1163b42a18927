#pragma once
// What the XY chart shows: the members of its ShowOptions set, in the order
// whose bit positions the chart files store.

#include <initializer_list>

enum TSoptions {
    SOtitle,
    SOlegend,
    SOMarkers,
    SOraxis,
    SOlaxis,
    SOhlines,
    SOvlines,
    SOcoltraces,
    SOmarkerlist,
    SOZ0,
    SOSegnames,
    SOxmode,
    SOColSegNames
};

class TShowoptions {
public:
    constexpr TShowoptions() = default;
    constexpr TShowoptions(std::initializer_list<TSoptions> members)
    {
        for (TSoptions m : members)
            FBits |= Bit(m);
    }
    constexpr bool contains(TSoptions m) const { return (FBits & Bit(m)) != 0; }
    constexpr void include(TSoptions m) { FBits |= Bit(m); }
    constexpr void exclude(TSoptions m) { FBits &= ~Bit(m); }
    constexpr void set(TSoptions m, bool on) { on ? include(m) : exclude(m); }
    // The set as bits, member n at bit n.
    constexpr unsigned Bits() const { return FBits; }
    static constexpr TShowoptions FromBits(unsigned bits)
    {
        TShowoptions s;
        s.FBits = bits & ((1u << (SOColSegNames + 1)) - 1);
        return s;
    }
    constexpr bool operator==(const TShowoptions &) const = default;

private:
    static constexpr unsigned Bit(TSoptions m) { return 1u << unsigned(m); }
    unsigned FBits = 0;
};
