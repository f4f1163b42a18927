#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "simulator/SPsolver.h"
#include "simulator/elements/Amplifiers.h"
#include "simulator/elements/Attenuator.h"
#include "simulator/elements/Balun4Port.h"
#include "simulator/elements/BiasElements.h"
#include "simulator/elements/Circulator.h"
#include "simulator/elements/Couplers.h"
#include "simulator/elements/Isolator.h"
#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/PhaseDelay.h"
#include "simulator/elements/PowerDividers.h"
#include "simulator/elements/Transformers.h"
#include "simulator/CircuitBuilder.h"
#include "simulator/PiecesFixture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace {

using Cld = std::complex<long double>;

TCmatrix SolveAt(Tnet &net, double f, bool noise = false, TCmatrix *N = nullptr)
{
    Tspsolver solver;
    solver.Subnet = &net;
    solver.solve(Tdoublearray{f}, noise);
    if (N)
        *N = solver.Nresults.at(0);
    return solver.Results.at(0);
}

// The same numbers to the last bit, and the same shape.
bool SameBits(const TCmatrix &a, const TCmatrix &b)
{
    return a.GetRows() == b.GetRows() && a.GetCols() == b.GetCols() &&
           std::memcmp(a.data(), b.data(), sizeof(Tcomplex) * std::size_t(a.GetRows() * a.GetCols())) == 0;
}

// Every pin name of the netlist, element by element.
std::multiset<QString> PinNames(const Tnet &net)
{
    std::multiset<QString> names;
    for (int i = 0; i < net.Count(); ++i)
        for (int p = 1; p <= net.Circuits(i)->Size(); ++p)
            names.insert(net.Circuits(i)->Name() + "." + net.Circuits(i)->getNode(p)->Name);
    return names;
}

// ---------------------------------------------------------------- random networks

QString RandomNet(std::mt19937 &rng, int nets, bool ground = true)
{
    const int k = std::uniform_int_distribution<int>(0, ground ? nets : nets - 1)(rng);
    return k == nets ? QStringLiteral("GND") : "n" + QString::number(k);
}

double Uniform(std::mt19937 &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// A passive element of a random kind on random nets. Ideal parts (ideal
// transformers, the balun, the bias tee) may short a node outright: they
// come only when asked.
void PlaceRandomPassive(Tnet &net, std::mt19937 &rng, int nets, bool ideal)
{
    // Distinct nets: a part with two pins on one net may hold a lossless loop of no resistance.
    const auto on = [&](int pins) {
        QStringList nodes;
        while (nodes.size() < pins) {
            const QString n = RandomNet(rng, nets);
            if (n == QLatin1String("GND") || !nodes.contains(n))
                nodes << n;
        }
        return nodes;
    };
    const auto u = [&](double lo, double hi) { return Uniform(rng, lo, hi); };
    int kind = std::uniform_int_distribution<int>(0, 24)(rng);
    if (!ideal && (kind == 17 || kind == 20 || kind == 21 || kind == 24))
        kind = 0;
    switch (kind) {
    case 0:
    case 1:
    case 2:
        Place<Tresistor>(net, on(2), {{"R", u(5, 500)}});
        break;
    case 3:
        Place<Tcapacitor>(net, on(2), {{"C", u(0.2e-12, 5e-12)}});
        break;
    case 4:
        Place<Tinductor>(net, on(2), {{"L", u(1e-9, 20e-9)}});
        break;
    case 5:
        Place<Ttline>(net, on(2), {{"Z", u(20, 120)}, {"EL", u(10, 170)}, {"F0", 1e9}, {"A", u(0, 2)}});
        break;
    case 6:
        Place<Ttlinep>(net, on(2), {{"Z", u(20, 120)}, {"L", u(0.005, 0.05)}, {"F0", 1e9}, {"A", u(0, 20)}, {"Er", u(1, 10)}});
        break;
    case 7:
        Place<Tattenuator>(net, on(2), {{"L", u(1.2, 10)}, {"Z", u(30, 80)}});
        break;
    case 8:
        Place<Tisolator>(net, on(2), {{"Z1", u(30, 80)}, {"Z2", u(30, 80)}});
        break;
    case 9:
        Place<Tcirculator>(net, on(3), {{"Z1", u(40, 60)}, {"Z2", u(40, 60)}, {"Z3", u(40, 60)}});
        break;
    case 10:
        Place<Tphaseshifter>(net, on(2), {{"Phi", u(-180, 180)}, {"Zref", u(40, 60)}});
        break;
    case 11: {
        auto *d = Place<Ttimedelay>(net, on(2), {{"Delay", u(0.1e-9, 1e-9)}, {"Zref", u(40, 60)}});
        AddInt(*d, "Conj", int(u(0, 2)));
        break;
    }
    case 12:
        Place<TCoupler>(net, on(4), {{"F", 1e9}, {"CF", u(2, 20)}, {"L", u(1, 2)}, {"Z", 50}});
        break;
    case 13:
        Place<THybrid>(net, on(4), {{"F", 1e9}, {"CF", u(2, 20)}, {"L", u(1, 2)}, {"Z", 50}});
        break;
    case 14: {
        const double Zo = u(30, 45);
        Place<TClin>(net, on(4), {{"Zo", Zo}, {"Ze", 2500 / Zo}, {"EL", u(30, 120)}, {"F0", 1e9}});
        break;
    }
    case 15:
        Place<TPdiv2>(net, on(3), {{"Z", 50}, {"L", u(1, 2)}});
        break;
    case 16:
        Place<TPdiv4>(net, on(5), {{"Z", 50}, {"L", u(1, 2)}});
        break;
    case 17:
        Place<Titrafo>(net, on(4), {{"N", u(0.5, 2)}});
        break;
    case 18:
        Place<Tmutual>(net, on(4), {{"L1", u(1e-9, 20e-9)}, {"L2", u(1e-9, 20e-9)}, {"k", u(-0.9, 0.9)}});
        break;
    case 19:
        Place<Ttlin4>(net, on(4), {{"Z", u(20, 120)}, {"EL", u(10, 170)}, {"F0", 1e9}});
        break;
    case 20:
        Place<Tbal4port>(net, on(4));
        break;
    case 21:
        Place<Tbiastee>(net, on(3));
        break;
    case 22:
        Place<TChipResistor>(net, on(2), {{"R", u(5, 500)}, {"C", 0.1e-12}, {"L", 1e-9}});
        break;
    case 23:
        Place<TChipcapacitor>(net, on(2), {{"C", u(0.5e-12, 5e-12)}, {"ESR", u(0.1, 2)}, {"L", 0.5e-9}});
        break;
    default:
        Place<Tstrafo>(net, on(6), {{"T1", u(0.5, 2)}, {"T2", u(0.5, 2)}});
        break;
    }
}

// A random passive network with ports on random nets, at the netlist's 27
// degrees Celsius. Resistors tie every net to ground and to the next net: a
// node that nothing ties to the reference (a floating winding, say) has no
// defined voltage and its joins are singular, and every port reaches every
// other.
void RandomPassiveNetwork(Tnet &net, std::mt19937 &rng, int elements, int nets, int ports, bool portImpedances,
                          bool ideal)
{
    for (int k = 0; k < elements; ++k)
        PlaceRandomPassive(net, rng, nets, ideal);
    for (int k = 0; k < nets; ++k) {
        Place<Tresistor>(net, {"n" + QString::number(k), "GND"}, {{"R", Uniform(rng, 20, 500)}});
        if (k + 1 < nets)
            Place<Tresistor>(net, {"n" + QString::number(k), "n" + QString::number(k + 1)}, {{"R", Uniform(rng, 5, 500)}});
    }
    for (int p = 1; p <= ports; ++p)
        PlacePort(net, p, RandomNet(rng, nets, false), portImpedances ? Uniform(rng, 20, 150) : 50);
}

// ---------------------------------------------------------------- an exhaustive reducer

// The solver's reduction as a whole-netlist search before every join: every
// pin of every element is tried and the join leaving the fewest pins wins,
// the first found among equals.
TCmatrix ExhaustiveReduction(const Tnet &net)
{
    struct TrefElement {
        QStringList pins;
        TCmatrix S;
        int port = 0; // its number, 0 for no port
    };
    std::vector<TrefElement> list;
    int remaining = 0, ports = 0;
    for (int i = 0; i < net.Count(); ++i) {
        const Tcircuit *c = net.Circuits(i);
        TrefElement e;
        for (int p = 1; p <= c->Size(); ++p)
            e.pins << c->getNode(p)->Name;
        e.S = c->MatrixS;
        e.port = c->IsPort ? c->getPropertyInt("P") : 0;
        ports += c->IsPort ? 1 : 0;
        remaining += c->IsPort ? 0 : c->Size();
        list.push_back(e);
    }
    const auto connected = [&](int e, int p, bool skipPorts) {
        for (int k = 0; k < int(list.size()); ++k) {
            if (skipPorts && list[std::size_t(k)].port)
                continue;
            for (int q = 0; q < list[std::size_t(k)].pins.size(); ++q)
                if ((k != e || q != p) && list[std::size_t(k)].pins[q] == list[std::size_t(e)].pins[p])
                    return std::pair(k, q);
        }
        return std::pair(-1, -1);
    };
    while (ports < remaining) {
        int best = 10000, A = -1, a = 0, B = -1, b = 0;
        for (int e = 0; e < int(list.size()); ++e) {
            if (list[std::size_t(e)].port)
                continue;
            for (int p = 0; p < list[std::size_t(e)].pins.size(); ++p) {
                const auto [k, q] = connected(e, p, true);
                if (k < 0)
                    continue;
                const int size = list[std::size_t(e)].pins.size();
                const int cost = k == e ? size - 2 : size + int(list[std::size_t(k)].pins.size()) - 2;
                if (cost < best) {
                    best = cost;
                    A = e, a = p, B = k, b = q;
                }
            }
        }
        remaining -= 2;
        if (A < 0)
            continue;
        TrefElement R;
        const TrefElement &eA = list[std::size_t(A)], &eB = list[std::size_t(B)];
        for (int p = 0; p < eA.pins.size(); ++p)
            if (p != a && !(A == B && p == b))
                R.pins << eA.pins[p];
        if (A != B) {
            for (int q = 0; q < eB.pins.size(); ++q)
                if (q != b)
                    R.pins << eB.pins[q];
            R.S = ConnectedJoinS(eA.S, eB.S, a, b);
            list.erase(list.begin() + std::max(A, B));
            list.erase(list.begin() + std::min(A, B));
        } else {
            R.S = InnerJoinS(eA.S, a, b);
            list.erase(list.begin() + A);
        }
        list.push_back(R);
    }
    TCmatrix out(ports);
    std::map<int, std::pair<int, int>> facing;
    for (int e = 0; e < int(list.size()); ++e)
        if (list[std::size_t(e)].port)
            facing[list[std::size_t(e)].port] = connected(e, 0, false);
    for (int i = 1; i <= ports; ++i)
        for (int j = 1; j <= ports; ++j) {
            const auto [ei, pi] = facing.at(i);
            const auto [ej, pj] = facing.at(j);
            out(i - 1, j - 1) = ei == ej ? list[std::size_t(ei)].S(pi, pj) : Tcomplex(0, 0);
        }
    return out;
}

// ---------------------------------------------------------------- ladders

// One part of a ladder: a series or shunt impedance, or a line section.
struct TladderPart {
    enum { SeriesL, SeriesC, SeriesR, ShuntL, ShuntC, ShuntR, Line } kind;
    double value = 0;            // henry, farad or ohm; a line's impedance
    double EL = 0, A = 0;        // a line's electrical length (degrees) and loss (dB) at 1 GHz
};

std::vector<TladderPart> RandomLadder(std::mt19937 &rng, int parts)
{
    std::vector<TladderPart> ladder;
    for (int k = 0; k < parts; ++k) {
        TladderPart p;
        p.kind = decltype(p.kind)(std::uniform_int_distribution<int>(0, 6)(rng));
        switch (p.kind) {
        case TladderPart::SeriesL:
        case TladderPart::ShuntL:
            p.value = Uniform(rng, 1e-9, 20e-9);
            break;
        case TladderPart::SeriesC:
        case TladderPart::ShuntC:
            p.value = Uniform(rng, 0.5e-12, 5e-12);
            break;
        case TladderPart::SeriesR:
        case TladderPart::ShuntR:
            p.value = Uniform(rng, 1, 300);
            break;
        case TladderPart::Line:
            p.value = Uniform(rng, 20, 120);
            p.EL = Uniform(rng, 5, 90);
            p.A = Uniform(rng, 0, 0.5);
            break;
        }
        ladder.push_back(p);
    }
    return ladder;
}

// The ladder between port 1 on "n0" and port 2 on its last node.
void BuildLadder(Tnet &net, const std::vector<TladderPart> &ladder)
{
    int node = 0;
    const auto name = [](int k) { return "n" + QString::number(k); };
    PlacePort(net, 1, name(0));
    for (const TladderPart &p : ladder) {
        const bool series = p.kind == TladderPart::SeriesL || p.kind == TladderPart::SeriesC ||
                            p.kind == TladderPart::SeriesR || p.kind == TladderPart::Line;
        const QStringList nodes = series ? QStringList{name(node), name(node + 1)} : QStringList{name(node), "GND"};
        switch (p.kind) {
        case TladderPart::SeriesL:
        case TladderPart::ShuntL:
            Place<Tinductor>(net, nodes, {{"L", p.value}});
            break;
        case TladderPart::SeriesC:
        case TladderPart::ShuntC:
            Place<Tcapacitor>(net, nodes, {{"C", p.value}});
            break;
        case TladderPart::SeriesR:
        case TladderPart::ShuntR:
            Place<Tresistor>(net, nodes, {{"R", p.value}});
            break;
        case TladderPart::Line:
            Place<Ttline>(net, nodes, {{"Z", p.value}, {"EL", p.EL}, {"F0", 1e9}, {"A", p.A}});
            break;
        }
        node += series ? 1 : 0;
    }
    PlacePort(net, 2, name(node));
}

// Each part's impedance (series) or admittance (shunt), in ohms and siemens,
// or a line's impedance and propagation.
template <class T>
void PartValues(const TladderPart &p, T f, std::complex<T> &zy, std::complex<T> &gl)
{
    using C = std::complex<T>;
    const T w = T(2) * T(M_PI) * f;
    switch (p.kind) {
    case TladderPart::SeriesL:
    case TladderPart::ShuntL:
        zy = C(0, w * T(p.value));
        break;
    case TladderPart::SeriesC:
    case TladderPart::ShuntC:
        zy = T(1) / C(0, w * T(p.value));
        break;
    case TladderPart::SeriesR:
    case TladderPart::ShuntR:
        zy = T(p.value);
        break;
    case TladderPart::Line:
        zy = T(p.value);
        gl = C(T(p.A) / T(8.68588) * std::sqrt(f / T(1e9)), f * T(p.EL) / T(1e9) * T(M_PI) / 180);
        break;
    }
    if (p.kind == TladderPart::ShuntL || p.kind == TladderPart::ShuntC || p.kind == TladderPart::ShuntR)
        zy = T(1) / zy;
}

// The cascade of the parts' ABCD matrices, then its S at 50 ohm.
TCmatrix AbcdCascade(const std::vector<TladderPart> &ladder, double f)
{
    using C = std::complex<double>;
    C A = 1, B = 0, Cc = 0, D = 1;
    for (const TladderPart &p : ladder) {
        C zy, gl;
        PartValues(p, f, zy, gl);
        C a = 1, b = 0, c = 0, d = 1;
        if (p.kind == TladderPart::Line) {
            a = d = std::cosh(gl);
            b = zy * std::sinh(gl);
            c = std::sinh(gl) / zy;
        } else if (p.kind == TladderPart::SeriesL || p.kind == TladderPart::SeriesC || p.kind == TladderPart::SeriesR) {
            b = zy;
        } else {
            c = zy;
        }
        const C A2 = A * a + B * c, B2 = A * b + B * d, C2 = Cc * a + D * c, D2 = Cc * b + D * d;
        A = A2, B = B2, Cc = C2, D = D2;
    }
    const double z0 = 50;
    const C den = A + B / z0 + Cc * z0 + D;
    const auto tc = [](C x) { return Tcomplex(x.real(), x.imag()); };
    TCmatrix S(2);
    S(0, 0) = tc((A + B / z0 - Cc * z0 - D) / den);
    S(0, 1) = tc(2.0 * (A * D - B * Cc) / den);
    S(1, 0) = tc(2.0 / den);
    S(1, 1) = tc((-A + B / z0 - Cc * z0 + D) / den);
    return S;
}

// The cascade of the parts' S-matrices in long double.
TCmatrix LongDoubleChain(const std::vector<TladderPart> &ladder, double f)
{
    Cld s11 = 0, s12 = 1, s21 = 1, s22 = 0; // a through
    for (const TladderPart &p : ladder) {
        Cld zy, gl;
        PartValues<long double>(p, f, zy, gl);
        Cld a11, a21;
        if (p.kind == TladderPart::Line) {
            const long double rho = (zy.real() - 50) / (zy.real() + 50);
            const Cld E = std::exp(-gl), E2 = E * E;
            a11 = rho * (1.0L - E2) / (1.0L - rho * rho * E2);
            a21 = (1 - rho * rho) * E / (1.0L - rho * rho * E2);
        } else if (p.kind == TladderPart::SeriesL || p.kind == TladderPart::SeriesC || p.kind == TladderPart::SeriesR) {
            const Cld z = zy / 50.0L;
            a11 = z / (z + 2.0L);
            a21 = 2.0L / (z + 2.0L);
        } else {
            const Cld y = zy * 50.0L;
            a11 = -y / (y + 2.0L);
            a21 = 2.0L / (y + 2.0L);
        }
        // Every part is symmetric and reciprocal: S22 = S11, S12 = S21.
        const Cld d = 1.0L - s22 * a11;
        const Cld n11 = s11 + s12 * a11 * s21 / d;
        const Cld n12 = s12 * a21 / d;
        const Cld n21 = a21 * s21 / d;
        const Cld n22 = a11 + a21 * s22 * a21 / d;
        s11 = n11, s12 = n12, s21 = n21, s22 = n22;
    }
    const auto tc = [](Cld x) { return Tcomplex(double(x.real()), double(x.imag())); };
    TCmatrix S(2);
    S(0, 0) = tc(s11);
    S(0, 1) = tc(s12);
    S(1, 0) = tc(s21);
    S(1, 1) = tc(s22);
    return S;
}

} // namespace

TEST(Solver, ClosedForms)
{
    struct TCase {
        const char *name;
        std::function<void(Tnet &)> build;
        double f;
        std::vector<std::tuple<int, int, Tcomplex>> expect;
    };
    const double third = 1.0 / 3;
    const TCase cases[] = {
        {"30 then 120 ohm in series",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "b"}, {{"R", 30}});
             Place<Tresistor>(n, {"b", "c"}, {{"R", 120}});
             PlacePort(n, 2, "c");
         },
         1e9, {{1, 1, 0.6}, {2, 1, 0.4}, {1, 2, 0.4}, {2, 2, 0.6}}},
        {"two 100 ohm in parallel",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "b"}, {{"R", 100}});
             Place<Tresistor>(n, {"a", "b"}, {{"R", 100}});
             PlacePort(n, 2, "b");
         },
         1e9, {{1, 1, third}, {2, 1, 2 * third}, {2, 2, third}}},
        {"50 ohm shunt",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "GND"}, {{"R", 50}});
             PlacePort(n, 2, "a");
         },
         1e9, {{1, 1, -third}, {2, 1, 2 * third}, {1, 2, 2 * third}}},
        {"100 ohm quarter-wave line",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Ttline>(n, {"a", "b"}, {{"Z", 100}, {"EL", 90}, {"F0", 1e9}, {"A", 0}});
             PlacePort(n, 2, "b");
         },
         1e9, {{1, 1, 0.6}, {2, 1, Tcomplex(0, -0.8)}, {2, 2, 0.6}}},
        {"quarter-wave transformer between 25 and 100 ohm",
         [](Tnet &n) {
             PlacePort(n, 1, "a", 25);
             Place<Ttline>(n, {"a", "b"}, {{"Z", 50}, {"EL", 90}, {"F0", 1e9}, {"A", 0}});
             PlacePort(n, 2, "b", 100);
         },
         1e9, {{1, 1, 0}, {2, 1, Tcomplex(0, -1)}, {1, 2, Tcomplex(0, -1)}, {2, 2, 0}}},
        {"lone port", [](Tnet &n) { PlacePort(n, 1, "a"); }, 1e9, {{1, 1, 1}}},
        {"port on ground", [](Tnet &n) { PlacePort(n, 1, "GND"); }, 1e9, {{1, 1, -1}}},
        {"ports on unconnected parts",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "GND"}, {{"R", 50}});
             PlacePort(n, 2, "b");
             Place<Tresistor>(n, {"b", "GND"}, {{"R", 50}});
         },
         1e9, {{1, 1, 0}, {1, 2, 0}, {2, 1, 0}}},
        {"ports wired to each other",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             PlacePort(n, 2, "a");
         },
         1e9, {{1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {2, 2, 0}}},
        {"a disabled part is left out",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "GND"}, {{"R", 1}})->SetDisabled(true);
             Place<Tresistor>(n, {"a", "b"}, {{"R", 50}});
             PlacePort(n, 2, "b");
         },
         1e9, {{1, 1, third}, {2, 1, 2 * third}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tnet net;
        c.build(net);
        const std::multiset<QString> before = PinNames(net);
        const TCmatrix S = SolveAt(net, c.f);
        for (const auto &[r, col, want] : c.expect) {
            EXPECT_NEAR(S(r - 1, col - 1).r, want.r, 1e-12) << r << col;
            EXPECT_NEAR(S(r - 1, col - 1).i, want.i, 1e-12) << r << col;
            // Ports of parts that do not meet see each other not at all.
            if (r != col && want == Tcomplex(0, 0)) {
                EXPECT_EQ(S(r - 1, col - 1), want) << "exactly";
            }
        }
        // The netlist is given back as it was: its own elements on their own nets.
        EXPECT_EQ(PinNames(net), before);
        EXPECT_EQ(net.inserted, 0);
        EXPECT_EQ(net.insertedNodes, 0);
    }
}

// A series resistor beside its own negative leaves an open at both ports.
// A tee's port (25 ohm looking in) meets the negative one's (-25 ohm at
// -75 ohm): joined first, the two make a loop with no S-matrix, though the
// circuit has one. A third resistor beside them leaves that one alone,
// noise and all.
TEST(Solver, SingularIntermediateJoinsLeaveTheCircuitsOwnAnswer)
{
    TCmatrix open;
    open.eye(2);
    for (const double R : {20.0, 50.0, 75.0, 75 * (1 + 1e-9), 75 * (1 - 1e-12), 150.0, 1000.0})
        for (const bool negativeFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << R << (negativeFirst ? " negative first" : ""));
            Tnet net;
            PlacePort(net, 1, "a");
            Place<Tresistor>(net, {"a", "b"}, {{"R", negativeFirst ? -R : R}});
            Place<Tresistor>(net, {"a", "b"}, {{"R", negativeFirst ? R : -R}});
            PlacePort(net, 2, "b");
            EXPECT_LT(MaxDeviation(SolveAt(net, 1e9), open), 1e-12);

            Tnet lone;
            PlacePort(lone, 1, "a");
            Place<Tresistor>(lone, {"a", "b"}, {{"R", 60}});
            PlacePort(lone, 2, "b");
            TCmatrix loneN;
            const TCmatrix loneS = SolveAt(lone, 1e9, true, &loneN);
            Place<Tresistor>(net, {"b", "a"}, {{"R", 60}});
            TCmatrix N;
            const TCmatrix S = SolveAt(net, 1e9, true, &N);
            EXPECT_LT(MaxDeviation(S, loneS), 1e-12);
            EXPECT_LT(MaxDeviation(N, loneN), 1e-11);
        }
}

// Circuits that stay in more than one piece: each port reads what its own
// piece gives, whatever the order of the list, and ports of different
// pieces see each other not at all; the noise waves of a passive circuit
// follow the S-matrix (Bosma) across the pieces as within them.
TEST(Solver, CircuitsInPiecesMatchNgspice)
{
    for (const TpiecesCircuit &circuit : ReadPiecesFixture()) {
        SCOPED_TRACE(circuit.Name.toStdString());
        Tnet net;
        for (const QStringList &e : circuit.Elements) {
            const double value = e.last().toDouble();
            switch (e[0][0].toLatin1()) {
            case 'P':
                PlacePort(net, e[0].mid(1).toInt(), e[1], value);
                break;
            case 'R':
                Place<Tresistor>(net, {e[1], e[2]}, {{"R", value}});
                break;
            case 'L':
                Place<Tinductor>(net, {e[1], e[2]}, {{"L", value}});
                break;
            case 'C':
                Place<Tcapacitor>(net, {e[1], e[2]}, {{"C", value}});
                break;
            default:
                FAIL() << e.join(' ').toStdString();
            }
        }
        Tspsolver solver;
        solver.Subnet = &net;
        solver.solve(Tdoublearray(circuit.Freqs.begin(), circuit.Freqs.end()), true);
        for (std::size_t k = 0; k < circuit.Freqs.size(); ++k) {
            SCOPED_TRACE(circuit.Freqs[k]);
            const TCmatrix &S = solver.Results[k];
            const TCmatrix &want = circuit.S[k];
            ASSERT_EQ(S.GetRows(), want.GetRows());
            EXPECT_LT(MaxDeviation(S, want), 1e-9);
            for (int r = 0; r < S.GetRows(); ++r)
                for (int c = 0; c < S.GetCols(); ++c)
                    if (want(r, c).r == 0 && want(r, c).i == 0)
                        EXPECT_TRUE(S(r, c).r == 0 && S(r, c).i == 0) << "S" << r + 1 << c + 1;
            // Noise in units of k T0 B: T / T0 times I - S S^H.
            const TCmatrix bosma = (MatEye(S.GetRows()) - S * MatAdjoint(S)) * Tcomplex(net.Temperature / T0Noise, 0);
            EXPECT_LT(MaxDeviation(solver.Nresults[k], bosma), 1e-11);
        }
    }
}

TEST(Solver, AuxiliaryElementsAndTheirRemoval)
{
    Tnet net;
    PlacePort(net, 1, "a");
    Place<Tresistor>(net, {"a", "b"}, {{"R", 10}});
    Place<Tresistor>(net, {"b", "GND"}, {{"R", 20}});
    Place<Tresistor>(net, {"b", "GND"}, {{"R", 30}});
    Place<Tcapacitor>(net, {"b", "c"}, {{"C", 1e-12}});
    const std::multiset<QString> before = PinNames(net);
    const int count = net.Count();

    Tspsolver solver;
    solver.Subnet = &net;
    solver.FreqList = {1e9};
    solver.init();
    std::map<QString, int> kinds;
    QHash<QString, int> carriers;
    for (int i = 0; i < net.Count(); ++i) {
        Tcircuit *c = net.Circuits(i);
        kinds[dynamic_cast<Ttee *>(c) ? "tee" : dynamic_cast<Tground *>(c) ? "ground" : dynamic_cast<Topen *>(c) ? "open" : "own"]++;
        for (int p = 1; p <= c->Size(); ++p)
            carriers[c->getNode(p)->Name]++;
    }
    EXPECT_EQ(kinds["tee"], 2) << "a net of four pins gets two tees";
    EXPECT_EQ(kinds["ground"], 2) << "every ground pin its own short";
    EXPECT_EQ(kinds["open"], 1) << "the capacitor's far pin";
    for (auto it = carriers.cbegin(); it != carriers.cend(); ++it)
        EXPECT_EQ(it.value(), 2) << it.key().toStdString();

    solver.dropConnections();
    EXPECT_EQ(net.Count(), count);
    EXPECT_EQ(PinNames(net), before);
    EXPECT_EQ(net.inserted, 0);

    // A whole solve takes them out by undoing its own renames, with a
    // disabled part (out of the netlist while it solves, back at the end).
    Place<Tresistor>(net, {"c", "GND"}, {{"R", 40}})->SetDisabled(true);
    const std::multiset<QString> withDisabled = PinNames(net);
    solver.solve(Tdoublearray{1e9, 2e9}, false);
    EXPECT_EQ(net.Count(), count + 1);
    EXPECT_EQ(PinNames(net), withDisabled);
    EXPECT_EQ(net.inserted, 0);
    EXPECT_EQ(net.insertedNodes, 0);

    // With further threads and every part a closed form, the calling thread
    // puts the netlist back while they still solve: the same netlist, in
    // the same order, and one thread's numbers.
    std::vector<Tcircuit *> order;
    for (int i = 0; i < net.Count(); ++i)
        order.push_back(net.Circuits(i));
    Tdoublearray freqs;
    for (int k = 0; k < 2000; ++k)
        freqs.push_back(1e8 + 1e7 * k);
    TCmatrixList one;
    for (const int threads : {0, 3}) {
        SCOPED_TRACE(threads);
        solver.Threads = threads;
        solver.solve(freqs, false);
        std::vector<Tcircuit *> after;
        for (int i = 0; i < net.Count(); ++i)
            after.push_back(net.Circuits(i));
        EXPECT_EQ(after, order);
        EXPECT_EQ(PinNames(net), withDisabled);
        EXPECT_EQ(net.inserted, 0);
        EXPECT_EQ(net.insertedNodes, 0);
        if (threads == 0) {
            one = solver.Results;
            continue;
        }
        ASSERT_EQ(solver.Results.size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k)
            ASSERT_TRUE(SameBits(solver.Results[k], one[k])) << k;
    }
}

// The solver names its fresh nets "inode" and a number; a netlist's own nets
// named so are passed over, whatever their number, and solve as any other
// name does.
TEST(Solver, NetsNamedLikeTheSolversOwnKeepTheirPins)
{
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        Tnet plain, clashing;
        std::mt19937 a(100 + trial), b(100 + trial);
        RandomPassiveNetwork(plain, a, 6 + trial, 3 + trial, 1 + trial % 3, false, trial % 2 == 0);
        RandomPassiveNetwork(clashing, b, 6 + trial, 3 + trial, 1 + trial % 3, false, trial % 2 == 0);
        for (int i = 0; i < clashing.Count(); ++i)
            for (int p = 1; p <= clashing.Circuits(i)->Size(); ++p) {
                QString &name = clashing.Circuits(i)->getNode(p)->Name;
                if (name.startsWith('n'))
                    name = "inode" + name.mid(1);
            }
        const std::multiset<QString> before = PinNames(clashing);

        Tspsolver solver;
        solver.Subnet = &clashing;
        solver.FreqList = {1e9};
        solver.init();
        QHash<QString, int> carriers;
        for (int i = 0; i < clashing.Count(); ++i)
            for (int p = 1; p <= clashing.Circuits(i)->Size(); ++p)
                carriers[clashing.Circuits(i)->getNode(p)->Name]++;
        for (auto it = carriers.cbegin(); it != carriers.cend(); ++it)
            EXPECT_EQ(it.value(), 2) << it.key().toStdString();
        solver.dropConnections();
        EXPECT_EQ(PinNames(clashing), before);

        Tspsolver one, other;
        one.Subnet = &plain;
        other.Subnet = &clashing;
        one.solve(Tdoublearray{1e8, 7e8, 2.1e9}, true);
        other.solve(Tdoublearray{1e8, 7e8, 2.1e9}, true);
        EXPECT_EQ(PinNames(clashing), before);
        ASSERT_EQ(one.Results.size(), other.Results.size());
        for (std::size_t k = 0; k < one.Results.size(); ++k) {
            EXPECT_TRUE(SameBits(one.Results[k], other.Results[k])) << k;
            EXPECT_TRUE(SameBits(one.Nresults[k], other.Nresults[k])) << k;
        }
    }
}

namespace {

// Two plans of the same joins in the same order, table by table.
void ExpectSamePlan(const TjoinPlan &x, const TjoinPlan &y)
{
    const auto pins = [](const std::vector<TjoinPlan::Tpin> &v) {
        std::vector<std::pair<int, int>> out;
        for (const TjoinPlan::Tpin &p : v)
            out.emplace_back(p.matrix, p.pos);
        return out;
    };
    EXPECT_EQ(x.Leaves, y.Leaves);
    EXPECT_EQ(x.Ports, y.Ports);
    EXPECT_EQ(x.NetCount, y.NetCount);
    EXPECT_EQ(x.Workspace, y.Workspace);
    EXPECT_EQ(x.MaxSize, y.MaxSize);
    EXPECT_EQ(pins(x.PortPartner), pins(y.PortPartner));
    EXPECT_TRUE(std::equal(x.Final.begin(), x.Final.end(), y.Final.begin(), y.Final.end()));
    EXPECT_TRUE(std::equal(x.Constant.begin(), x.Constant.end(), y.Constant.begin(), y.Constant.end()));
    EXPECT_EQ(x.RunConstants, y.RunConstants);
    EXPECT_EQ(x.RunWorkspace, y.RunWorkspace);
    ASSERT_EQ(x.Matrices.size(), y.Matrices.size());
    for (std::size_t m = 0; m < x.Matrices.size(); ++m) {
        const TjoinPlan::Tmatrix &a = x.Matrices[m], &b = y.Matrices[m];
        EXPECT_TRUE(a.size == b.size && a.leaf == b.leaf && a.offset == b.offset && a.at == b.at) << "matrix " << m;
        EXPECT_TRUE(std::equal(x.PinNets[m].begin(), x.PinNets[m].end(), y.PinNets[m].begin(), y.PinNets[m].end()))
            << "nets of matrix " << m;
    }
    ASSERT_EQ(x.Steps.size(), y.Steps.size());
    for (std::size_t k = 0; k < x.Steps.size(); ++k) {
        const TjoinPlan::Tstep &a = x.Steps[k], &b = y.Steps[k];
        EXPECT_TRUE(a.inner == b.inner && a.A == b.A && a.B == b.B && a.a == b.a && a.b == b.b && a.R == b.R)
            << "step " << k;
    }
    ASSERT_EQ(x.Run.size(), y.Run.size());
    for (std::size_t k = 0; k < x.Run.size(); ++k) {
        const TjoinPlan::Trun &a = x.Run[k], &b = y.Run[k];
        EXPECT_TRUE(a.step == b.step && a.evalA == b.evalA && a.evalB == b.evalB && a.inner == b.inner &&
                    a.nA == b.nA && a.nB == b.nB && a.a == b.a && a.b == b.b && a.atA == b.atA &&
                    a.atB == b.atB && a.atR == b.atR)
            << "run " << k;
    }
}

// The numbers of the nets of every pin, element by element, as given by
// names: each name numbered at its first pin, then the numbers scrambled,
// since the plan must not depend on them.
std::pair<std::vector<int>, int> ScrambledNetNumbers(const Tnet &net, std::mt19937 &rng)
{
    std::map<QString, int> first;
    std::vector<int> numbers;
    for (int i = 0; i < net.Count(); ++i)
        for (int p = 1; p <= net.Circuits(i)->Size(); ++p)
            numbers.push_back(first.try_emplace(net.Circuits(i)->getNode(p)->Name, int(first.size())).first->second);
    std::vector<int> scramble(first.size() + 3); // a few numbers left unused
    std::iota(scramble.begin(), scramble.end(), 0);
    std::shuffle(scramble.begin(), scramble.end(), rng);
    for (int &n : numbers)
        n = scramble[std::size_t(n)];
    return {numbers, int(scramble.size())};
}

} // namespace

// The solver hands the plan its nets as numbers, found as it puts in the
// auxiliaries: the plan must be the one the netlist's names give, join for
// join (its order decides the results to the bit).
TEST(Solver, PlanFromTheAuxiliariesNetNumbersIsThePlanByNames)
{
    struct TCase {
        const char *name;
        std::function<void(Tnet &, std::mt19937 &)> build;
    };
    const std::vector<TCase> cases = {
        {"ladder", [](Tnet &net, std::mt19937 &rng) { BuildLadder(net, RandomLadder(rng, 40)); }},
        {"random network", [](Tnet &net, std::mt19937 &rng) { RandomPassiveNetwork(net, rng, 30, 9, 3, false, true); }},
        {"nets named like the solver's own",
         [](Tnet &net, std::mt19937 &rng) {
             RandomPassiveNetwork(net, rng, 12, 6, 2, false, false);
             for (int i = 0; i < net.Count(); ++i)
                 for (int p = 1; p <= net.Circuits(i)->Size(); ++p)
                     if (QString &name = net.Circuits(i)->getNode(p)->Name; name.startsWith('n'))
                         name = "inode" + name.mid(1);
         }},
        {"lone pins, a port on ground, a net of six pins",
         [](Tnet &net, std::mt19937 &) {
             PlacePort(net, 1, "a");
             PlacePort(net, 2, "GND");
             for (int k = 0; k < 5; ++k)
                 Place<Tresistor>(net, {"a", "lone" + QString::number(k)}, {{"R", 10.0 + k}});
             Place<Tcapacitor>(net, {"GND", "GND"}, {{"C", 1e-12}});
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 0; seed < 3; ++seed) {
            Tnet net;
            std::mt19937 rng(7 + seed);
            c.build(net, rng);
            Tspsolver solver;
            solver.Subnet = &net;
            solver.FreqList = {1e9};
            solver.init();
            ASSERT_GT(net.inserted, 0);
            ExpectSamePlan(solver.Plan(), TjoinPlan(net));
            // The plan numbers the nets itself, whatever numbers it is given.
            const auto [numbers, count] = ScrambledNetNumbers(net, rng);
            ExpectSamePlan(TjoinPlan(net, numbers.data(), count), TjoinPlan(net));
            solver.dropConnections();
        }
    }
}

// A net of other than two pins is reported by its name, whether the plan
// reads the names or is given numbers.
TEST(Solver, PlanReportsANetOfTheWrongSizeByName)
{
    struct TCase {
        const char *name;
        std::function<void(Tnet &)> build;
        const char *message;
    };
    const std::vector<TCase> cases = {
        {"three pins",
         [](Tnet &net) {
             Place<Tresistor>(net, {"a", "b"}, {{"R", 10}});
             Place<Tresistor>(net, {"b", "a"}, {{"R", 20}});
             Place<Tresistor>(net, {"c", "b"}, {{"R", 30}});
         },
         "Net \"b\" joins more than two pins"},
        {"a port's net of three pins",
         [](Tnet &net) {
             Place<Tresistor>(net, {"p", "q"}, {{"R", 10}});
             Place<Tresistor>(net, {"q", "p"}, {{"R", 20}});
             PlacePort(net, 1, "p");
         },
         "Net \"p\" joins more than two pins"},
        {"a single pin",
         [](Tnet &net) {
             Place<Tresistor>(net, {"a", "b"}, {{"R", 10}});
             Place<Tresistor>(net, {"b", "c"}, {{"R", 20}});
             Place<Tresistor>(net, {"c", "a"}, {{"R", 30}});
             Place<Tresistor>(net, {"d", "e"}, {{"R", 40}});
             Place<Tresistor>(net, {"d", "f"}, {{"R", 50}});
         },
         "Net \"e\" has a single pin"},
        {"a disabled element's pins passed over",
         [](Tnet &net) {
             Place<Tresistor>(net, {"x", "y"}, {{"R", 30}});
             Place<Tresistor>(net, {"y", "x"}, {{"R", 40}})->SetDisabled(true);
             Place<Tresistor>(net, {"x", "z"}, {{"R", 50}});
         },
         "Net \"y\" has a single pin"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tnet net;
        c.build(net);
        const auto message = [](const std::function<void()> &plan) {
            try {
                plan();
            } catch (const ETrellinError &e) {
                return std::string(e.what());
            }
            return std::string("no error");
        };
        EXPECT_EQ(message([&] { TjoinPlan{net}; }), c.message);
        std::mt19937 rng(3);
        const auto numbered = ScrambledNetNumbers(net, rng);
        EXPECT_EQ(message([&] { TjoinPlan(net, numbered.first.data(), numbered.second); }), c.message);
    }
}

TEST(Solver, FailuresLeaveTheNetlistAsItWas)
{
    struct TCase {
        const char *name;
        std::function<void(Tnet &)> build;
        const char *message;
    };
    const TCase cases[] = {
        {"a port number missing",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "b"}, {{"R", 10}});
             PlacePort(n, 3, "b");
         },
         "Cant find port 2"},
        {"a part without its property",
         [](Tnet &n) {
             PlacePort(n, 1, "a");
             Place<Tresistor>(n, {"a", "GND"}, {{"R", 10}})->SetDisabled(true);
             Place<Tinductor>(n, {"a", "b"})->SetName("L9");
             PlacePort(n, 2, "b");
         },
         "L9-Property not found:-L"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tnet net;
        c.build(net);
        const std::multiset<QString> before = PinNames(net);
        Tspsolver solver;
        solver.Subnet = &net;
        try {
            solver.solve(Tdoublearray{1e9, 2e9}, false);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(solver.Hasresults);
        EXPECT_EQ(PinNames(net), before);
    }
}

// The planned joins are those a search of the whole netlist before every
// join makes, in the same order: the results agree to the last bit.
TEST(Solver, PlannedJoinsAreTheExhaustiveSearchs)
{
    std::mt19937 rng(23);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        Tnet net;
        RandomPassiveNetwork(net, rng, 4 + trial % 12, 3 + trial % 7, 1 + trial % 3, false, true);
        Tspsolver solver;
        solver.Subnet = &net;
        solver.FreqList = {1.3e9};
        solver.init();
        solver.SolveOnce(1.3e9);
        const TCmatrix want = ExhaustiveReduction(net);
        solver.dropConnections();
        ASSERT_EQ(solver.xresults.GetRows(), want.GetRows());
        for (int r = 0; r < want.GetRows(); ++r)
            for (int c = 0; c < want.GetCols(); ++c) {
                EXPECT_EQ(solver.xresults(r, c).r, want(r, c).r) << r << c;
                EXPECT_EQ(solver.xresults(r, c).i, want(r, c).i) << r << c;
            }
    }
}

// Random ladders of series and shunt parts and line sections against an
// independent cascade: ABCD matrices in the passband; in the deep stopband,
// where those grow without bound, a chain of S-matrix joins in long double.
TEST(Solver, RandomLaddersMatchAnIndependentCascade)
{
    std::mt19937 rng(1023);
    int passing = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const std::vector<TladderPart> ladder = RandomLadder(rng, 5 + trial);
        Tnet net;
        BuildLadder(net, ladder);
        Tspsolver solver;
        solver.Subnet = &net;
        const Tdoublearray freqs = {1e6, 1e8, 3e8, 7e8, 1.5e9, 2.5e9};
        solver.solve(freqs, false);
        for (std::size_t k = 0; k < freqs.size(); ++k) {
            const TCmatrix want = LongDoubleChain(ladder, freqs[k]);
            EXPECT_LT(MaxDeviation(solver.Results[k], want), 1e-12) << freqs[k];
            // Where the ladder passes a tenth of the wave or more, the ABCD
            // cascade keeps its precision.
            if (CMag(want(1, 0)) >= 0.1) {
                ++passing;
                EXPECT_LT(MaxDeviation(solver.Results[k], AbcdCascade(ladder, freqs[k])), 1e-12) << freqs[k];
            }
        }
    }

    EXPECT_GT(passing, 10);

    // A low-pass ladder of 200 sections, cut-off near 1.6 GHz.
    std::vector<TladderPart> lowpass;
    for (int k = 0; k < 200; ++k) {
        lowpass.push_back({TladderPart::SeriesL, 10e-9});
        lowpass.push_back({TladderPart::ShuntC, 4e-12});
    }
    Tnet net;
    BuildLadder(net, lowpass);
    Tspsolver solver;
    solver.Subnet = &net;
    const Tdoublearray freqs = {2e9, 3e9, 5e9, 20e9};
    solver.solve(freqs, false);
    for (std::size_t k = 0; k < freqs.size(); ++k) {
        SCOPED_TRACE(freqs[k]);
        const TCmatrix want = LongDoubleChain(lowpass, freqs[k]);
        EXPECT_LT(MaxDeviation(solver.Results[k], want), 1e-12);
        const double s21 = CMag(want(1, 0));
        if (s21 > 1e-290) {
            EXPECT_LT(CMag(solver.Results[k](1, 0) - want(1, 0)) / s21, 1e-9) << "|S21| " << s21;
        }
    }
    EXPECT_FALSE(std::isfinite(CMag(AbcdCascade(lowpass, 20e9)(1, 0)))) << "the ABCD cascade overflows there";
}

// Passive networks at one temperature T meet N = (T / T0) (I - S S^H) at
// their ports, with the ports at 50 ohm and at impedances of their own.
TEST(Solver, PassiveNetworksMeetBosma)
{
    std::mt19937 rng(300);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        Tnet net; // 300.15 K, 27 degrees Celsius
        RandomPassiveNetwork(net, rng, 3 + trial % 15, 2 + trial % 8, 1 + trial % 4, trial % 2 == 1, false);
        Tspsolver solver;
        solver.Subnet = &net;
        const Tdoublearray freqs = {0.3e9, 1.1e9, 2.7e9};
        solver.solve(freqs, true);
        ASSERT_TRUE(solver.HasNresults);
        for (std::size_t k = 0; k < freqs.size(); ++k) {
            const TCmatrix &S = solver.Results[k];
            const TCmatrix bosma = (MatEye(S.GetRows()) - S * MatAdjoint(S)) * Tcomplex(net.Temperature / T0Noise, 0);
            EXPECT_LT(MaxDeviation(solver.Nresults[k], bosma), 1e-12) << freqs[k];
        }
    }
}

TEST(Solver, AmplifierNoiseAndFriis)
{
    // A 3 dB pad at T0 = 290 K before an amplifier of 20 dB and noise
    // factor 2 (3 dB): F = F1 + (F2 - 1) / G1 = 2 + 1 / 0.5 = 4.
    Tnet net;
    net.Temperature = 290;
    PlacePort(net, 1, "a");
    Place<Tattenuator>(net, {"a", "b"}, {{"L", 2}, {"Z", 50}});
    auto *amp = Place<Tamplifier>(net, {"b", "c"}, {{"G", 20}, {"Z1", 50}, {"Z2", 50}, {"NF", 2}});
    PlacePort(net, 2, "c");
    TCmatrix N;
    const TCmatrix S = SolveAt(net, 1e9, true, &N);
    EXPECT_NEAR(S(1, 0).r, 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(1 + N(1, 1).r / CMagSqr(S(1, 0)), 4, 1e-12);
    // At 27 degrees Celsius the pad's noise factor is 1 + (L - 1) 300.15 / 290.
    net.Temperature = DefaultTemperature;
    const TCmatrix warm = SolveAt(net, 1e9, true, &N);
    EXPECT_NEAR(1 + N(1, 1).r / CMagSqr(warm(1, 0)), 1 + 300.15 / 290 + 2, 1e-12);

    amp->CalcNoiseSP(1e9);
    EXPECT_NEAR(amp->getN(2, 2).r, 100, 1e-12) << "(NF - 1) times the power gain";
    EXPECT_EQ(amp->getN(1, 1), Tcomplex(0, 0));
}

TEST(Solver, GetvalueInterpolatesMagnitudeAndPhase)
{
    Tnet net;
    PlacePort(net, 1, "a");
    Tspsolver solver;
    solver.Subnet = &net;
    const auto at = [](double degrees, double mag = 1) {
        TCmatrix m(1);
        m(0, 0) = CPolar(mag, degrees * kDegToRad);
        return m;
    };
    struct TCase {
        const char *name;
        Tdoublearray freqs;
        TCmatrixList results;
        double f;
        Tcomplex want;
    };
    const TCase cases[] = {
        {"at a solved frequency", {1, 2, 3}, {at(10, 1), at(20, 2), at(30, 3)}, 2, CPolar(2, 20 * kDegToRad)},
        {"between", {1, 2, 3}, {at(10, 1), at(20, 2), at(30, 3)}, 2.5, CPolar(2.5, 25 * kDegToRad)},
        {"below the first", {1, 2, 3}, {at(10, 1), at(20, 2), at(30, 3)}, 0.5, CPolar(0.5, 5 * kDegToRad)},
        {"above the last", {1, 2, 3}, {at(10, 1), at(20, 2), at(30, 3)}, 4, CPolar(4, 40 * kDegToRad)},
        {"one frequency", {5}, {at(45, 2)}, 9, CPolar(2, 45 * kDegToRad)},
        {"-170 to +170 through 180", {1, 2}, {at(-170), at(170)}, 1.5, -1},
        {"+170 to -170 through 180", {1, 2}, {at(170), at(-170)}, 1.5, -1},
        {"-10 to +10 through 0", {1, 2}, {at(-10), at(10)}, 1.5, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        solver.FreqList = c.freqs;
        solver.Results = c.results;
        const Tcomplex got = solver.Getvalue(c.f)(0, 0);
        EXPECT_NEAR(got.r, c.want.r, 1e-12);
        EXPECT_NEAR(got.i, c.want.i, 1e-12);
    }
    solver.Results.clear();
    EXPECT_EQ(solver.Getvalue(1)(0, 0), Tcomplex(0, 0)) << "nothing solved";
}

// Without noise the lumped parts give whole blocks of frequencies, shared by
// the threads, and the joins run in their own order: the numbers are still
// those of one frequency at a time, to the bit, a short last block included.
// Each sweep below lays its results and set-up out differently: a short
// one on small pages; a long one on a huge page that the set-up shares
// where it fits (the auxiliaries' block alone for the longer ladder, the
// plan's too for the shorter, whose noise matrices are on the page too);
// one whose results outgrow a huge page, in a block of their own that the
// first further thread makes. Every thread's port matrices lie in the
// results' block, each block of frequencies in a piece of it.
TEST(Solver, BlocksOfFrequenciesGiveOneFrequencysNumbers)
{
    const struct {
        int parts, frequencies;
        bool noise;
    } cases[] = {{200, 141, false}, {400, 5000, false}, {50, 5000, true}, {20, 12000, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.parts << " parts, " << c.frequencies << " frequencies");
        std::mt19937 rng(11);
        Tnet net;
        BuildLadder(net, RandomLadder(rng, c.parts));
        Tdoublearray freqs;
        for (int k = 0; k < c.frequencies; ++k)
            freqs.push_back(1e7 + k * (2e7 * 141 / c.frequencies));
        Tspsolver single;
        single.Subnet = &net;
        single.Fnoise = c.noise;
        single.FreqList = freqs;
        single.init();
        TCmatrixList want, wantNoise;
        for (const double f : freqs) {
            single.SolveOnce(f);
            want.push_back(single.xresults);
            wantNoise.push_back(single.xnresults);
        }
        single.dropConnections();
        const auto same = [](const TCmatrixList &got, const TCmatrixList &wanted) {
            if (got.size() != wanted.size())
                return testing::AssertionFailure() << got.size() << " matrices, not " << wanted.size();
            for (std::size_t k = 0; k < wanted.size(); ++k)
                if (!SameBits(got[k], wanted[k]))
                    return testing::AssertionFailure() << "apart at " << k;
            return testing::AssertionSuccess();
        };
        for (const int threads : {0, 3}) {
            SCOPED_TRACE(threads);
            TCmatrixList got, gotNoise;
            {
                Tspsolver sweep;
                sweep.Subnet = &net;
                sweep.Threads = threads;
                sweep.solve(freqs, c.noise);
                // The results outlive the solver and the memory it planned in.
                got = std::move(sweep.Results);
                gotNoise = std::move(sweep.Nresults);
            }
            EXPECT_TRUE(same(got, want));
            if (c.noise)
                EXPECT_TRUE(same(gotNoise, wantNoise));
            else
                EXPECT_TRUE(gotNoise.empty());
        }
    }
}

// A block's port matrices are read entry by entry for all its frequencies:
// ports of other than 50 ohm (renormalised), noise, two ports wired straight
// to each other and a port on a piece of its own give, for every frequency
// of a sweep with a short last block, the matrices of one frequency at a time.
TEST(Solver, PortMatricesOfABlockAreOneFrequencysToTheBit)
{
    const std::function<void(Tnet &, std::mt19937 &)> circuits[] = {
        [](Tnet &net, std::mt19937 &rng) { RandomPassiveNetwork(net, rng, 10, 5, 3, true, false); },
        [](Tnet &net, std::mt19937 &rng) {
            RandomPassiveNetwork(net, rng, 6, 3, 2, true, false);
            PlacePort(net, 3, "t", 75); // 3 and 4 a matched through
            PlacePort(net, 4, "t", 75);
            PlacePort(net, 5, "alone", 35);
            Place<Tresistor>(net, {"alone", "GND"}, {{"R", Uniform(rng, 20, 500)}});
        },
    };
    std::mt19937 rng(93);
    for (std::size_t k = 0; k < std::size(circuits); ++k)
        for (const bool noise : {false, true}) {
            SCOPED_TRACE(testing::Message() << "circuit " << k << (noise ? ", noise" : ""));
            Tnet net;
            circuits[k](net, rng);
            Tdoublearray freqs;
            for (int f = 0; f < 75; ++f)
                freqs.push_back(1e8 + f * 3e7);
            Tspsolver sweep;
            sweep.Subnet = &net;
            sweep.Threads = 0;
            sweep.solve(freqs, noise);
            Tspsolver single;
            single.Subnet = &net;
            single.Fnoise = noise;
            single.FreqList = freqs;
            single.init();
            for (std::size_t f = 0; f < freqs.size(); ++f) {
                single.SolveOnce(freqs[f]);
                ASSERT_TRUE(SameBits(sweep.Results[f], single.xresults)) << f;
                if (noise)
                    ASSERT_TRUE(SameBits(sweep.Nresults[f], single.xnresults)) << f;
            }
            single.dropConnections();
            if (k == 1) {
                EXPECT_EQ(sweep.Results[0](2, 3), Tcomplex(1));
                EXPECT_EQ(sweep.Results[0](0, 4), Tcomplex());
            }
        }
}

// Worker threads, a second solve and one frequency at a time give the same
// numbers to the last bit.
TEST(Solver, ThreadsAndRepeatsGiveTheSameResults)
{
    std::vector<TladderPart> ladder;
    std::mt19937 rng(7);
    ladder = RandomLadder(rng, 300);
    Tnet net;
    BuildLadder(net, ladder);
    Tdoublearray freqs;
    for (int k = 0; k < 150; ++k)
        freqs.push_back(1e7 + k * 2e7);
    Tspsolver serial, parallel;
    serial.Subnet = parallel.Subnet = &net;
    parallel.Threads = 3;
    serial.solve(freqs, true);
    parallel.solve(freqs, true);
    const auto same = [](const TCmatrixList &a, const TCmatrixList &b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!SameBits(a[k], b[k]))
                return false;
        return true;
    };
    EXPECT_TRUE(same(serial.Results, parallel.Results));
    EXPECT_TRUE(same(serial.Nresults, parallel.Nresults));
    const TCmatrixList first = serial.Results;
    serial.solve(freqs, true);
    EXPECT_TRUE(same(first, serial.Results));

    Tspsolver single;
    single.Subnet = &net;
    single.Fnoise = true;
    single.FreqList = freqs;
    single.init();
    for (std::size_t k : {0, 7, 8, 149}) {
        single.SolveOnce(freqs[k]);
        EXPECT_TRUE(same({single.xresults, single.xnresults}, {serial.Results[k], serial.Nresults[k]})) << k;
    }
    single.dropConnections();

    // A failure on the element side stops the workers too.
    net.Circuits(3)->Properties = std::make_shared<TpropertyList>();
    EXPECT_THROW(parallel.solve(freqs, true), ETrellinError);
}
