#pragma once
// Builds netlists for the solver tests: elements with plain properties on
// named nets, and ports.

#include "simulator/NetList.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

using TpropValues = std::initializer_list<std::pair<const char *, double>>;

// An element of class T on the given nets with plain properties, inserted into net.
template <class T>
T *Place(Tnet &net, const QStringList &nodes, TpropValues props = {})
{
    auto e = std::make_unique<T>();
    int pin = 1;
    for (const QString &n : nodes)
        e->setNode(pin++, n, false);
    for (const auto &[name, value] : props)
        e->Addproperty(name, value, false);
    e->SetName(QStringLiteral("E") + QString::number(net.Count()));
    return static_cast<T *>(net.insertCircuit(std::move(e)));
}

// The largest difference between the entries of a and b.
inline double MaxDeviation(const TCmatrix &a, const TCmatrix &b)
{
    double d = 0;
    for (int r = 0; r < a.GetRows(); ++r)
        for (int c = 0; c < a.GetCols(); ++c)
            d = std::max(d, CMag(a(r, c) - b(r, c)));
    return d;
}

// A plain integer property.
inline void AddInt(Tcircuit &c, const char *name, int value)
{
    Tproperty *p = c.Addproperty(name, value, false);
    p->Proptype = PT_Int;
    p->Valueint = value;
}

inline Tport *PlacePort(Tnet &net, int number, const QString &node, double Z = 50)
{
    auto p = std::make_unique<Tport>();
    AddInt(*p, "P", number);
    p->Addproperty("Z", Z, false);
    p->SetName("P" + QString::number(number));
    p->setNode(1, node, false);
    return static_cast<Tport *>(net.insertCircuit(std::move(p)));
}
