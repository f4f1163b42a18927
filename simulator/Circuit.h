#pragma once
// The element base class of the linear simulator. An element is an N-port:
// it owns one node per pin, a list of typed properties, and its S-matrix and
// noise-wave correlation matrix at one frequency, referred to Z0 = 50 ohm at
// every pin. The S-parameter solver asks each element for them and joins
// them; nothing else of an element is needed to simulate.
//
// The element contract: a constructor gives the pin count and the type; the
// element fills MatrixS in CalcSP (or once in InitSP / its constructor when S
// does not depend on frequency) and MatrixN in CalcNoiseSP; it reads its
// values through GetPropertyDouble, getPropertyInt, getPropertyString and
// GetTemperature, so that names bound to parameters and equations are
// evaluated at solve time. A solve may evaluate copies of an element (clone,
// then InitSP, its properties fixed to their values) on worker threads: an
// element that reaches anything beyond its own fields and properties while
// it computes clears ConcurrentSP.
//
// Noise matrices are in units of k T0 B, T0 = 290 K (numeric/NoiseReference.h):
// a passive element at 290 K has N = I - S S^H. Temperatures are kelvin inside; an element's "Temp" is what
// the user typed in degrees Celsius (converted by its unit when it has one),
// and an element without one sits at its netlist's temperature.
//
// The DC, AC, harmonic-balance and transient slots and the MNA matrices are
// part of the class interface only: no analysis drives them.

#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Cvector.h"
#include "numeric/NewMatrix.h"
#include "numeric/NoiseReference.h"
#include "numeric/Vorntypes.h"
#include "simulator/CompType.h"
#include "simulator/ElementArena.h"
#include "simulator/Property.h"
#include "simulator/SimulatorServices.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <new>
#include <utility>
#include <vector>

class Tcircuit;
class Tnet;

// The system reference impedance every element S-matrix is referred to.
inline constexpr double Z0 = 50.0;
// The temperature the noise matrices are normalised to.
inline constexpr double T0Noise = kNoiseT0;
// A netlist's temperature unless the user gives one: 27 degrees Celsius.
inline constexpr double DefaultTemperature = 300.15;
inline constexpr double KelvinOffset = 273.15;

struct Tpower {
    double Freq = 0;
    Tcomplex Z;
    Tcomplex zl;
    Tcomplex Level;
};
using Tpowerarray = std::vector<Tpower>;

// Keeps a power list sorted by frequency: adds Volts to the entry of that
// frequency (taking its zl as Z) or inserts a new entry.
void AddPowerSample(Tpowerarray &a, double Freq, const Tcomplex &Volts, const Tcomplex &Zl);

// What the undriven analyses keep at a pin, made on first use: a netlist
// copies every pin of every element, and without these a pin takes less
// than a cache line.
struct TnodeSignals {
    Tpowerarray PowerArray;
    Tdoublearray Sampled;
    Tcomplex ACV, ACI;
    double DCV = 0;
    double DCI = 0;
};

// A pin. Two pins are connected exactly when their names are equal.
class Tnode {
public:
    Tnode() = default;
    explicit Tnode(const QString &c) : Name(c) {}
    Tnode(Tcircuit *C, int P) : Fport(P), FCircuit(C) {}
    // Name, internal flag, port, net number and element.
    void Assign(const Tnode &n);

    int Node() const { return nNode; }
    int Port() const { return Fport; }
    bool Internal() const { return Finternal; }
    Tcircuit *Circuit() const { return FCircuit; }

    void AddFreq(double Freq, const Tcomplex &Volts, const Tcomplex &Zl)
    {
        AddPowerSample(Signals().PowerArray, Freq, Volts, Zl);
    }
    void AddZl(double freq, const Tcomplex &zl);
    Tcomplex Getimpedance(double) const { return {}; }
    int PowerCount() const { return int(Signals().PowerArray.size()); }
    // Read before any use, they are empty and zero.
    TnodeSignals &Signals();
    const TnodeSignals &Signals() const;
    // Empties the power and sample lists, when the pin has them.
    void ClearSamples();

    int nNode = 0;
    int Fport = 0; // 1-based pin number within its element
    bool Finternal = false;
    Tcircuit *FCircuit = nullptr;
    QString Name;

private:
    std::unique_ptr<TnodeSignals> FSignals;
};

// Marks the copy constructor of an element: a duplicate sharing its source's properties.
struct TDupTag {};

class Tcircuit {
public:
    Tcircuit();
    explicit Tcircuit(int s);
    // s pins whose nodes, matrices and property list lie in storage's memory
    // block (MemoryBlock.h), as far as it has room: for the many small
    // elements a solve makes at once (MakeIn below), whose fresh heap pages
    // would each cost a fault where the block takes a few.
    Tcircuit(int s, const TMatrixAllocator &storage);
    virtual ~Tcircuit();
    // An element is made in the arena of the TelementScope alive on this
    // thread, if any (ElementArena.h), else on the heap.
    static void *operator new(std::size_t bytes);
    static void *operator new(std::size_t, void *at) noexcept { return at; }
    // Every element is deleted here: one made in a memory block gives its
    // memory back with the block, when the last thing in it goes. (The
    // plain one frees what a constructor that threw leaves.)
    void operator delete(Tcircuit *c, std::destroying_delete_t);
    static void operator delete(void *at);
    Tcircuit(const Tcircuit &) = delete;
    Tcircuit &operator=(const Tcircuit &) = delete;

    // createDup: a copy of C marked Duplicate, sharing C's property list.
    Tcircuit(const Tcircuit &C, TDupTag);
    virtual std::unique_ptr<Tcircuit> clone() const;

    // The solve.
    virtual void InitSP() {}
    virtual void InitNoiseSP() {}
    virtual void CalcSP(double /*frequency*/) {}
    virtual void CalcNoiseSP(double /*frequency*/) {}
    // An element whose S depends on the frequency and on one value InitSP
    // read, nothing else, may give it for several frequencies at once, in
    // the lanes layout of the join kernels (numeric/JoinKernels.h), the
    // numbers CalcSP gives: a function of that value, which the solver keeps
    // in a table of its own, so that a sweep of a large circuit does not
    // visit the elements (scattered in memory) at every block. Any thread
    // may call it.
    struct TlanesSP {
        void (*calc)(double value, const double *frequencies, int lanes, Tcomplex *S) = nullptr;
        double value = 0;
    };
    virtual TlanesSP LanesSP() const { return {}; }
    bool HasLanesSP() const { return LanesSP().calc != nullptr; }
    void CalcSPLanes(const double *frequencies, int lanes, Tcomplex *S) const
    {
        const TlanesSP l = LanesSP();
        l.calc(l.value, frequencies, lanes, S);
    }
    // The undriven analyses.
    virtual void InitDC() { AllocMatrixMNA(); }
    virtual void CalcDC() {}
    virtual double CalcDCI(int /*node*/) { return 0; }
    virtual void CalcNoiseAC(double /*n*/) {}
    virtual void InitAC() { AllocMatrixMNA(); }
    virtual void CalcAC(double /*frequency*/) {}
    virtual Tcomplex CalcACI(int /*node*/) { return {}; }
    virtual void InitHB() { AllocMatrixMNA(); }
    virtual void CalcHB(double /*frequency*/) {}
    virtual void InitHBFrequencies(int /*Frequencies*/) { AllocMatrixMNA(); }
    virtual void CalcHBFrequencies(int /*Frequencies*/) {}
    virtual void InitTR() { AllocMatrixMNA(); }
    virtual void CalcTR(double /*t*/) {}
    virtual double CalcTRI(int /*node*/) { return 0; }
    virtual void InitSYS();
    virtual Tcomplex GetValue() { return {}; }
    virtual QString GetSpice() { return {}; }

    // Published properties.
    const QString &Name() const { return Fname; }
    void SetName(const QString &n) { Fname = n; }
    int Size() const { return Fsize; }
    // A new size frees the pins and makes s new ones with zero s x s matrices.
    void setSize(int s);
    TcompType Ctype() const { return Ftype; }
    void SetCtype(TcompType t) { Ftype = t; }
    bool Linear() const { return Flinear; }
    void SetLinear(bool b) { Flinear = b; }
    bool Original() const { return Forg; }
    void SetOriginal(bool b) { Forg = b; }
    int Inserted() const { return Finserted; }
    void SetInserted(int n) { Finserted = n; }
    bool Disabled() const { return Fdisabled; }
    void SetDisabled(bool b) { Fdisabled = b; }
    int VoltageSource() const { return Vsource; }
    void SetVoltageSource(int n) { Vsource = n; }
    int GetVoltageSources() const { return VSources; }
    void SetVoltageSources(int n) { VSources = n; }
    bool InternalVoltageSource() const { return finternal; }
    bool isVoltageSource() const { return Vsource > 0; }
    bool isOriginal() const { return Forg; }
    bool isNonLinear() const { return !Flinear; }

    // Pins, 1-based; writable through a const element, as when each pin
    // was held by pointer.
    Tnode *getNode(int i) const { return const_cast<Tnode *>(&Fnodes.at(std::size_t(i - 1))); }
    Tnode *Nodes(int i) const { return getNode(i); }
    void setNode(int i, const QString &n, bool intern);
    void setNode(int i, const QString &n, int Num);
    void SetSubcircuit(const QString &n) { Fsubcircuit = n.toUpper(); }

    // S and noise entries, 1-based. setS stores 1e-20 in place of an exact 0.
    Tcomplex getS(int r, int c) const { return MatrixS(r - 1, c - 1); }
    void setS(int r, int c, const Tcomplex &z);
    Tcomplex getN(int r, int c) const { return MatrixN(r - 1, c - 1); }
    void setN(int r, int c, const Tcomplex &z) { MatrixN(r - 1, c - 1) = z; }
    // MatrixN = (T / T0) (I - S S^H): the noise of a passive element at T kelvin.
    void SetPassiveNoise(double T);

    // Properties. A missing one raises Name + "-Property not found:-" + s.
    double GetPropertyDouble(const QString &s) const;
    int getPropertyInt(const QString &s) const;
    QString getPropertyString(const QString &s) const;
    bool IsPropertyGiven(const QString &n) const { return Properties->find(n) != nullptr; }
    void SetPropertyDouble(const QString &s, double val);
    void SetPropertyString(const QString &s, const QString &val);
    void SetPropertyInt(const QString &s, int val);
    void SetPropertyAbs(const QString &s, double v);
    void SetScaledProperty(const QString &s, double val);
    Tproperty *Addproperty(const QString &name, double value, bool param);
    void SetProperties(std::unique_ptr<TpropertyList> p);
    // Kelvin: "Temp" when the element has it, else the netlist's temperature.
    double GetTemperature() const;
    // The texts the symbol draws: style 0 visible texts, 1 visible
    // name=text, 2 every property's record. Raises Name + " properties
    // corrupt" when neither the properties nor their last good copy give them.
    QStringList GetPropText(int style, int Prec);

    void Warning(const QString &s) const;

    // The MNA matrices of the undriven analyses.
    void AllocMatrixMNA();
    void AllocMatrixN(int sources);
    void AllocMatrixHB();
    Tcomplex getB(int port, int nr) const { return Mna().MatrixB(port - 1, nr - Vsource); }
    void setB(int port, int nr, const Tcomplex &z) { Mna().MatrixB(port - 1, nr - 1) = z; }
    Tcomplex getC(int nr, int port) const { return Mna().MatrixC(nr - Vsource, port - 1); }
    void setC(int nr, int port, const Tcomplex &z) { Mna().MatrixC(nr - 1, port - 1) = z; }
    Tcomplex getD(int r, int c) const { return Mna().MatrixD(r - Vsource, c - Vsource); }
    void setD(int r, int c, const Tcomplex &z) { Mna().MatrixD(r - 1, c - 1) = z; }
    Tcomplex getE(int nr) const { return Mna().MatrixE[nr - Vsource]; }
    void setE(int nr, const Tcomplex &z) { Mna().MatrixE[nr - 1] = z; }
    Tcomplex getI(int port) const { return Mna().MatrixI[port - 1]; }
    void setI(int port, const Tcomplex &z) { Mna().MatrixI[port - 1] = z; }
    void addI(int port, const Tcomplex &z) { Mna().MatrixI[port - 1] += z; }
    Tcomplex getV(int port) const { return Mna().MatrixV[port - 1]; }
    double getV(int, double) const { return 0; }
    Tcomplex getJ(int nr) const { return Mna().MatrixJ[nr - 1]; }
    double getJ(int, double) const { return 0; }
    void setJ(int nr, const Tcomplex &z) { Mna().MatrixJ[nr - Vsource] = z; }
    Tcomplex getY(int r, int c) const { return MatrixY(r - 1, c - 1); }
    void setY(int r, int c, const Tcomplex &z) { MatrixY(r - 1, c - 1) = z; }
    void addY(int r, int c, const Tcomplex &z) { MatrixY(r - 1, c - 1) += z; }
    double getG(int r, int c) const { return MatrixY(r - 1, c - 1).r; }
    void setG(int r, int c, double g) { MatrixY(r - 1, c - 1) = Tcomplex(g, 0); }
    void setMatrixY(const Tmatrix &y);
    TCmatrix getMatrixY() const { return MatrixY; }
    void setMatrixN(const Tmatrix &N);
    void clearB() { Mna().MatrixB.Zero(); }
    void clearC() { Mna().MatrixC.Zero(); }
    void clearD() { Mna().MatrixD.Zero(); }
    void clearE() { Mna().MatrixE.Clear(); }
    void clearJ() { Mna().MatrixJ.Clear(); }
    void clearY() { MatrixY.Zero(); }
    // An ideal voltage source n between pins pos and neg (0 for none).
    void xvoltageSource(int n, int pos, int neg, const Tcomplex &value = {});

    // Fields the solver, the netlist and the schematic read and write.
    int Pol = 1;
    int Nsources = 0;
    bool Duplicate = false;
    Tcircuit *DupSource = nullptr;
    Tcircuit *vs = nullptr;
    QString Fsubcircuit;
    int nHistories = 0;
    bool CanEM = false;
    Tdoublearray FreqList;
    bool IsinternalvoltageSource = false;
    bool IsISource = false;
    bool IsVsource = false;
    bool Imeasure = false;
    bool IsProbe = false;
    bool IsPort = false;
    bool Hashistory = false;
    Tnet *Subnet = nullptr;
    Tnet *subcircuit = nullptr;
    TelementSymbol *Symbol = nullptr;
    bool Controlled = false;
    bool Loopback = false;
    bool Loop2 = false;
    // CalcSP and CalcNoiseSP of a clone may run on another thread than the netlist's.
    bool ConcurrentSP = true;

    TCmatrix MatrixS;
    TCmatrix MatrixN;
    // Made by AllocMatrixMNA, which every nodal analysis's Init calls; empty
    // before (the S-parameter solve never reads it).
    TCmatrix MatrixY;
    // The matrices of the undriven analyses, made on first use: an element,
    // and every copy a flattening makes of it, would otherwise carry (and
    // construct, and free) them unused. Read before any use, they are empty.
    struct TMnaMatrices {
        TCmatrix MatrixB, MatrixC, MatrixD;
        TCvector MatrixE, MatrixJ, MatrixV, MatrixI;
        TCvector VectorGV, VectorCV, VectorQ;
        TCmatrix MatrixQV;
    };
    TMnaMatrices &Mna();
    const TMnaMatrices &Mna() const;

    // Shared with the duplicates made of this element.
    std::shared_ptr<TpropertyList> Properties;

protected:
    TcompType Ftype = CIR_UNKNOWN;
    QString Fname;
    int Fsize = 0;
    int Vsource = 0;
    int Finserted = -1;
    int VSources = 0;
    bool finternal = false;
    bool Flinear = true;
    bool Forg = true;
    bool Fdisabled = false;
    // In one block, in pin order: a copy's pins are one allocation, read
    // together with the element's. Their allocator names the memory block
    // the element was made with, if any.
    std::vector<Tnode, TBlockAllocator<Tnode>> Fnodes;

private:
    std::unique_ptr<TMnaMatrices> FMna;
    // The constructor proper: s >= 0 pins, their parts in home.
    struct THome {};
    Tcircuit(int s, const TMatrixAllocator &home, THome);
    Tproperty &Find(const QString &s) const;
    // The value of a property bound to a name or expression, in its display unit.
    double BoundValue(const Tproperty &p) const;
    bool TryPropText(const TpropertyList &list, int style, int Prec, QStringList &out) const;

    // The properties as they were when their texts were last produced.
    std::unique_ptr<TpropertyList> Prpsv;
};

// A new T(storage, args...) in storage's memory block, or on the heap when
// the block has no room left; deleted as any element is.
template <class T, class... A>
std::unique_ptr<T> MakeIn(const TMatrixAllocator &storage, A &&...args)
{
    void *at = storage.Block() ? storage.Block()->Take(sizeof(T), alignof(T)) : nullptr;
    if (!at)
        return std::unique_ptr<T>(::new T(storage, std::forward<A>(args)...));
    return std::unique_ptr<T>(new (at) T(storage, std::forward<A>(args)...));
}

// The clone of an element of class T: T's duplicating constructor.
template <class T>
std::unique_ptr<Tcircuit> CloneAs(const T &c)
{
    return std::unique_ptr<Tcircuit>(new T(c, TDupTag{}));
}

// An element that generates no power: its noise is that of its own S at its
// temperature, N = (T / T0) (I - S S^H), so that any network of such
// parts at one temperature meets the same relation at its ports. A lossless
// part so gets (numerically) no noise.
class TpassiveCircuit : public Tcircuit {
public:
    using Tcircuit::Tcircuit;
    void CalcNoiseSP(double frequency) override;
};

// An ideal open (S = [1]), put by the solver on unconnected pins.
class Topen : public Tcircuit {
public:
    Topen();
    explicit Topen(const TMatrixAllocator &storage);
    Topen(const Topen &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

// The ideal three-way junction the solver puts where more than two pins share a net.
class Ttee : public Tcircuit {
public:
    Ttee();
    explicit Ttee(const TMatrixAllocator &storage);
    Ttee(const Ttee &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

// A port termination: property "P" is its number (1-based), "Z" its impedance in ohms.
class Tport : public Tcircuit {
public:
    Tport();
    Tport(const Tport &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void InitDC() override;
    void CalcDC() override;
};
