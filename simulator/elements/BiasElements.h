#pragma once
// The bias parts, ideal at RF: the bias tee passes pin 1 to pin 2 and leaves
// its DC pin 3 open, the DC block is a through connection and the DC feed
// leaves both pins open. Their S is constant, lossless and noiseless.

#include "simulator/Circuit.h"

class Tbiastee : public Tcircuit {
public:
    Tbiastee();
    Tbiastee(const Tbiastee &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

class Tdcblock : public Tcircuit {
public:
    Tdcblock();
    Tdcblock(const Tdcblock &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

class Tdcfeed : public Tcircuit {
public:
    Tdcfeed();
    Tdcfeed(const Tdcfeed &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};
