#pragma once
// The benchmarks' LC ladder: port 1 on "n0", N sections of a series
// inductor L and a shunt capacitor C to ground, port 2 on the last node;
// both ports 50 ohm. Built as the program's netlist builder builds a
// netlist: the elements in the netlist's arena, each net's name made once
// and shared by the pins on it.

#include "simulator/NetList.h"
#include "simulator/elements/Lumped.h"

#include <memory>

inline void LcLadder(Tnet &net, int N, double L, double C)
{
    const TelementScope placed(net.ElementArena());
    net.ElementArena().Reserve(2 * N + 2);
    const QString ground = QStringLiteral("GND");
    const auto port = [&](int number, const QString &node) {
        auto p = std::make_unique<Tport>();
        Tproperty *P = p->Addproperty(QStringLiteral("P"), number, false);
        P->Proptype = PT_Int;
        P->Valueint = number;
        p->Addproperty(QStringLiteral("Z"), 50, false);
        p->setNode(1, node, false);
        net.insertCircuit(std::move(p));
    };
    QString previous = QStringLiteral("n0");
    port(1, previous);
    for (int k = 1; k <= N; ++k) {
        const QString node = u'n' + QString::number(k);
        auto l = std::make_unique<Tinductor>();
        l->Addproperty(QStringLiteral("L"), L, false);
        l->setNode(1, previous, false);
        l->setNode(2, node, false);
        net.insertCircuit(std::move(l));
        auto c = std::make_unique<Tcapacitor>();
        c->Addproperty(QStringLiteral("C"), C, false);
        c->setNode(1, node, false);
        c->setNode(2, ground, false);
        net.insertCircuit(std::move(c));
        previous = node;
    }
    port(2, previous);
}
