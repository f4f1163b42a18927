#pragma once
// The benchmarks' LC ladder: port 1 on "n0", N sections of a series
// inductor L and a shunt capacitor C to ground, port 2 on the last node;
// both ports 50 ohm.

#include "simulator/NetList.h"
#include "simulator/elements/Lumped.h"

#include <memory>

inline void LcLadder(Tnet &net, int N, double L, double C)
{
    const auto port = [&](int number, const QString &node) {
        auto p = std::make_unique<Tport>();
        Tproperty *P = p->Addproperty("P", number, false);
        P->Proptype = PT_Int;
        P->Valueint = number;
        p->Addproperty("Z", 50, false);
        p->setNode(1, node, false);
        net.insertCircuit(std::move(p));
    };
    port(1, "n0");
    for (int k = 1; k <= N; ++k) {
        auto l = std::make_unique<Tinductor>();
        l->Addproperty("L", L, false);
        l->setNode(1, "n" + QString::number(k - 1), false);
        l->setNode(2, "n" + QString::number(k), false);
        net.insertCircuit(std::move(l));
        auto c = std::make_unique<Tcapacitor>();
        c->Addproperty("C", C, false);
        c->setNode(1, "n" + QString::number(k), false);
        c->setNode(2, "GND", false);
        net.insertCircuit(std::move(c));
    }
    port(2, "n" + QString::number(N));
}
