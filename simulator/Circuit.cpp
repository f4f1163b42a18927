/*
 * Holds the state of one simulated element and supplies it to a solver. Construction makes the
 * pins, the S and noise matrices and the property list, in a memory block when one applies, else
 * on the heap. InitSP or CalcSP fills MatrixS first, since the passive noise is computed from it.
 * Duplicates own their pins and matrices but share the property list, so a property written
 * through one shows in the others until SetProperties gives an element a list of its own. Nodal
 * matrices must be allocated by the Init step before entries are stamped into them.
 */
#include "simulator/Circuit.h"

#include "numeric/Errors.h"
#include "simulator/NetList.h"
#include "simulator/expressions/Equations.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- pins

void Tnode::Assign(const Tnode &n)
{
    // FSignals is left out, so samples stay with the source pin. FCircuit still names the source's
    // element, and a caller that builds a new element has to redirect it.
    Name = n.Name;
    Finternal = n.Finternal;
    Fport = n.Fport;
    nNode = n.nNode;
    FCircuit = n.FCircuit;
}

TnodeSignals &Tnode::Signals()
{
    if (!FSignals)
        FSignals = std::make_unique<TnodeSignals>();
    return *FSignals;
}

const TnodeSignals &Tnode::Signals() const
{
    // One empty object serves every pin without signals, so a read through a const pin allocates
    // nothing.
    static const TnodeSignals none;
    return FSignals ? *FSignals : none;
}

void Tnode::ClearSamples()
{
    // Only the two lists are emptied; the ACV, ACI, DCV and DCI values stay as they are.
    if (FSignals) {
        FSignals->PowerArray.clear();
        FSignals->Sampled.clear();
    }
}

void AddPowerSample(Tpowerarray &a, double Freq, const Tcomplex &Volts, const Tcomplex &Zl)
{
    // Frequencies match only when exactly equal, so 1e9 and 1e9 + 1 are two entries. The list must
    // already be sorted for the search to work.
    auto it = std::lower_bound(a.begin(), a.end(), Freq, [](const Tpower &p, double f) { return p.Freq < f; });
    if (it != a.end() && it->Freq == Freq) {
        // Zl is used only for a new entry. After AddZl(1e9, 75), adding 2 volts at 1e9 with Zl =
        // 50 gives Level 2 and Z 75.
        it->Level += Volts;
        it->Z = it->zl;
        return;
    }
    Tpower p;
    p.Freq = Freq;
    p.Level = Volts;
    p.Z = Zl;
    a.insert(it, p);
}

void Tnode::AddZl(double freq, const Tcomplex &zl)
{
    // The non-const Signals() creates the lists if the pin has none yet. An entry inserted below
    // has zero Level and Z until AddPowerSample reaches the same frequency and takes zl over as Z.
    Tpowerarray &PowerArray = Signals().PowerArray;
    auto it = std::lower_bound(PowerArray.begin(), PowerArray.end(), freq,
                               [](const Tpower &p, double f) { return p.Freq < f; });
    if (it != PowerArray.end() && it->Freq == freq) {
        it->zl = zl;
        return;
    }
    Tpower p;
    p.Freq = freq;
    p.zl = zl;
    PowerArray.insert(it, p);
}

// ---------------------------------------------------------------- construction

// ---------------------------------------------------------------- where elements are made

namespace {

// The storage of the parts of the element at object: the block it lies in
// when an arena made it, else storage. The parts of an element in a block
// must lie in the same block: deleting it asks their storage whether the
// object lies there.
TMatrixAllocator HomeOf(const void *object, const TMatrixAllocator &storage = {})
{
    if (std::shared_ptr<TMemoryBlock> block = ElementArenaBlock(object))
        return TMatrixAllocator(std::move(block));
    return storage;
}

} // namespace

void *Tcircuit::operator new(std::size_t bytes)
{
    // A null result means the arena did not supply the memory, and the heap does. The delete
    // operators later tell the two cases apart by the address alone.
    if (void *at = TakeFromElementArena(bytes))
        return at;
    return ::operator new(bytes);
}

void Tcircuit::operator delete(void *at)
{
    // Only for a constructor that threw, in the scope that made the element.
    if (!HomeOf(at).Block())
        ::operator delete(at);
}

// ---------------------------------------------------------------- construction

Tcircuit::Tcircuit() : Tcircuit(0, TMatrixAllocator()) {}

Tcircuit::Tcircuit(int s) : Tcircuit(s, TMatrixAllocator()) {}

// Negative sizes become 0 here, so the constructor below can reserve and loop without a check. An
// arena block that holds this object takes precedence over the storage passed in.
Tcircuit::Tcircuit(int s, const TMatrixAllocator &storage) : Tcircuit(std::max(s, 0), HomeOf(this, storage), THome{}) {}

// The parts made where they stay, the home found once: a solve makes
// thousands of elements at once.
Tcircuit::Tcircuit(int s, const TMatrixAllocator &home, THome)
    : MatrixS(s >= 1 ? TCmatrix(s, home) : TCmatrix()), MatrixN(s >= 1 ? TCmatrix(s, home) : TCmatrix()),
      Properties(std::allocate_shared<TpropertyList>(TBlockAllocator<TpropertyList>(home))), Fsize(s),
      Fnodes(TBlockAllocator<Tnode>(home))
{
    // Reserving first gives the pins one allocation; growing step by step would move them and
    // leave the earlier, smaller buffers behind.
    Fnodes.reserve(std::size_t(s));
    for (int i = 1; i <= s; ++i)
        Fnodes.emplace_back(this, i);
}

Tcircuit::~Tcircuit() = default;

// The destroying form receives the object still alive. Both the cast, which needs its dynamic
// type, and the read of the block from Fnodes have to come before the destructor call.
void Tcircuit::operator delete(Tcircuit *c, std::destroying_delete_t)
{
    void *at = dynamic_cast<void *>(c); // the whole object, where it was allocated
    // Kept past the destructor: the object may lie in it.
    const std::shared_ptr<TMemoryBlock> block = c->Fnodes.get_allocator().Block();
    c->~Tcircuit();
    // Having a block is not enough to skip the free: MakeIn can put the object itself on the heap
    // while its parts lie in the block, so the address decides.
    if (!block || !block->Holds(at))
        ::operator delete(at);
}

// Matrix values are copied into the new element's own storage, while Properties is the same list.
// Fields not named here take their defaults; Subnet, for one, is null until set, and
// GetTemperature then falls back to DefaultTemperature when there is no "Temp".
Tcircuit::Tcircuit(const Tcircuit &C, TDupTag)
    : Pol(C.Pol), Duplicate(true), Imeasure(C.Imeasure), IsProbe(C.IsProbe), IsPort(C.IsPort),
      subcircuit(C.subcircuit), Symbol(C.Symbol), MatrixS(C.MatrixS, HomeOf(this)),
      MatrixN(C.MatrixN, HomeOf(this)), MatrixY(C.MatrixY), Properties(C.Properties), Ftype(C.Ftype),
      Fname(C.Fname), Fsize(C.Fsize), Vsource(C.Vsource), Finserted(C.Finserted), VSources(C.VSources),
      Flinear(C.Flinear), Forg(C.Forg), Fdisabled(C.Fdisabled), Fnodes(TBlockAllocator<Tnode>(HomeOf(this)))
{
    Fnodes.reserve(C.Fnodes.size());
    for (const Tnode &n : C.Fnodes) {
        Tnode &copy = Fnodes.emplace_back();
        copy.Assign(n);
        // Assign copied the source's element pointer, so the pin is pointed at its new owner.
        copy.FCircuit = this;
    }
}

std::unique_ptr<Tcircuit> Tcircuit::clone() const
{
    // This yields a plain Tcircuit, whose solve methods do nothing. A derived class overrides
    // clone to build its own type.
    return CloneAs(*this);
}

void Tcircuit::setSize(int s)
{
    if (s == Fsize)
        return;
    // Pointers obtained from getNode before this call dangle afterwards, and pin names and net
    // numbers are lost.
    Fnodes.clear();
    Fsize = std::max(s, 0);
    Fnodes.reserve(std::size_t(Fsize));
    for (int i = 1; i <= Fsize; ++i)
        Fnodes.emplace_back(this, i);
    // No MatrixY: AllocMatrixMNA makes it for the analyses that use it, and
    // every element of every netlist would otherwise carry it unused.
    if (Fsize >= 1) {
        // The node allocator remembers the element's block, so the new matrices go to the same
        // home as the old ones.
        const TMatrixAllocator storage(Fnodes.get_allocator());
        MatrixS = TCmatrix(Fsize, storage);
        MatrixN = TCmatrix(Fsize, storage);
    }
}

void Tcircuit::InitSYS()
{
    for (Tnode &n : Fnodes)
        n.ClearSamples();
    InitSP();
}

void Tcircuit::setNode(int i, const QString &n, bool intern)
{
    // Pin numbers start at 1, and an out-of-range one throws from the vector's at().
    Tnode *node = getNode(i);
    node->Name = n;
    node->FCircuit = this;
    node->Fport = i;
    node->Finternal = intern;
}

// The type of the last argument picks the overload: true or false sets the internal flag, an int
// sets the net number.
void Tcircuit::setNode(int i, const QString &n, int Num)
{
    Tnode *node = getNode(i);
    node->Name = n;
    node->nNode = Num;
}

void Tcircuit::setS(int r, int c, const Tcomplex &z)
{
    MatrixS(r - 1, c - 1) = (z.r == 0 && z.i == 0) ? Tcomplex(1e-20, 0) : z;
}

void Tcircuit::SetPassiveNoise(double T)
{
    // In place: the solve calls it at every frequency.
    const double t = T / T0Noise;
    const int n = Fsize;
    for (int r = 0; r < n; ++r) {
        const Tcomplex *sr = MatrixS[r];
        // The result is Hermitian, so only the upper triangle is summed and the lower one is its
        // conjugate. For one pin at 290 K, S = 0 gives N = 1 and S = 1 gives N = 0; at 580 K the
        // first becomes 2.
        for (int c = r; c < n; ++c) {
            const Tcomplex *sc = MatrixS[c];
            Tcomplex ss;
            for (int k = 0; k < n; ++k)
                ss += sr[k] * CConj(sc[k]);
            const Tcomplex v = CMul(((r == c ? Tcomplex(1, 0) : Tcomplex()) - ss), t);
            MatrixN(r, c) = v;
            if (c != r)
                MatrixN(c, r) = CConj(v);
        }
    }
}

void TpassiveCircuit::CalcNoiseSP(double)
{
    // MatrixS must already hold this frequency's values. The temperature is read on each call, so
    // a bound "Temp" is evaluated again.
    SetPassiveNoise(GetTemperature());
}

// ---------------------------------------------------------------- properties

Tproperty &Tcircuit::Find(const QString &s) const
{
    // The reference is writable although the method is const, and the list may be shared with
    // duplicates.
    Tproperty *p = Properties->find(s);
    if (!p)
        throw ETrellinError((Fname + "-Property not found:-" + s).toStdString());
    return *p;
}

double Tcircuit::BoundValue(const Tproperty &p) const
{
    const QString name = p.ValueString.trimmed();
    TEquations *eq = nullptr;
    // An element with a subcircuit looks at its parameters first, then at its equations, and does
    // not go on to Subnet's. Subnet is consulted only when subcircuit is null.
    if (subcircuit) {
        if (const Tvariable *v = subcircuit->findParam(name))
            return v->value;
        eq = subcircuit->Equations;
    } else if (Subnet) {
        eq = Subnet->Equations;
    }
    if (!eq)
        throw ETrellinError(p.UnknownIdentifier().toStdString());
    double v = 0;
    if (eq->FindValue(name, v))
        return v;
    // Not a variable: an expression over the netlist's variables. A name no
    // one defines stays NaN through it.
    v = eq->Evaluate(name);
    if (std::isnan(v))
        throw ETrellinError(p.UnknownIdentifier().toStdString());
    return v;
}

double Tcircuit::GetPropertyDouble(const QString &s) const
{
    const Tproperty &p = Find(s);
    // Both paths end in the absolute value: a bound result is in the display unit and still needs
    // ValueToAbs.
    if (p.IsValue)
        return p.GetAbsValue();
    return p.ValueToAbs(BoundValue(p));
}

int Tcircuit::getPropertyInt(const QString &s) const
{
    const Tproperty &p = Find(s);
    const double v = p.IsValue ? p.Valueint : BoundValue(p);
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. A bound value of 3e9 gives 2147483647. No unit conversion is applied here.
    return int(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

QString Tcircuit::getPropertyString(const QString &s) const
{
    return Find(s).ValueString;
}

void Tcircuit::SetPropertyDouble(const QString &s, double val)
{
    // IsValue is left alone, so a property bound to a name still reads through that name in
    // GetPropertyDouble. The number is stored without unit conversion, unlike in SetPropertyAbs.
    if (Tproperty *p = Properties->find(s)) {
        p->Value = val;
        return;
    }
    Addproperty(s, val, false);
}

void Tcircuit::SetPropertyString(const QString &s, const QString &val)
{
    if (Tproperty *p = Properties->find(s)) {
        p->ValueString = val;
        return;
    }
    auto p = std::make_unique<Tproperty>(s);
    p->Proptype = PT_string;
    p->ValueString = val;
    p->IsValue = true;
    p->Visible = true;
    Properties->Add(std::move(p));
}

void Tcircuit::SetPropertyInt(const QString &s, int val)
{
    // A missing property is ignored here and in SetPropertyAbs, while SetScaledProperty throws and
    // the double and string setters add one.
    if (Tproperty *p = Properties->find(s))
        p->Valueint = val;
}

void Tcircuit::SetPropertyAbs(const QString &s, double v)
{
    if (Tproperty *p = Properties->find(s))
        p->SetAbsValue(v);
}

void Tcircuit::SetScaledProperty(const QString &s, double val)
{
    Find(s).SetScaledValue(val);
}

Tproperty *Tcircuit::Addproperty(const QString &name, double value, bool param)
{
    auto p = std::make_unique<Tproperty>(name);
    p->Proptype = PT_Float;
    p->UnitType = UTnone;
    p->Value = value;
    p->IsValue = true;
    p->Visible = true;
    p->Isparam = param;
    return Properties->Add(std::move(p));
}

void Tcircuit::SetProperties(std::unique_ptr<TpropertyList> p)
{
    // Only this element moves to the new list; duplicates made earlier keep the old one alive. The
    // list must not be null, as lookups use it unchecked.
    Properties = std::shared_ptr<TpropertyList>(std::move(p));
    Duplicate = false;
}

double Tcircuit::GetTemperature() const
{
    if (const Tproperty *p = Properties->find(QStringLiteral("Temp"))) {
        // Read through GetPropertyDouble so that a bound name is evaluated. A plain 27 gives 27 +
        // 273.15 = 300.15 K.
        const double t = GetPropertyDouble(QStringLiteral("Temp"));
        // A temperature unit gives kelvin already; a plain number is degrees Celsius.
        return p->UnitType == UTtemp ? t : t + KelvinOffset;
    }
    return Subnet ? Subnet->Temperature : DefaultTemperature;
}

bool Tcircuit::TryPropText(const TpropertyList &list, int style, int Prec, QStringList &out) const
{
    try {
        // Texts gather in a local list, so out is unchanged if a property throws halfway.
        QStringList r;
        for (int i = 0; i < list.count(); ++i) {
            const Tproperty *p = list.getitems(i);
            if (style == 0 && p->Visible)
                r << p->GetText(Prec);
            else if (style == 1 && p->Visible)
                r << p->Name + "=" + p->GetText(Prec);
            else if (style == 2)
                r << p->Writestr();
        }
        out = r;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QStringList Tcircuit::GetPropText(int style, int Prec)
{
    QStringList out;
    if (TryPropText(*Properties, style, Prec, out)) {
        // Each success refreshes the fallback copy; a failure leaves the earlier one in place.
        Prpsv = Properties->dup();
        return out;
    }
    // The last good state is a copy of its own: the list it came from may be gone.
    if (Prpsv && TryPropText(*Prpsv, style, Prec, out))
        return out;
    throw ETrellinError((Fname + " properties corrupt").toStdString());
}

void Tcircuit::Warning(const QString &s) const
{
    if (Subnet)
        Subnet->Warning("WARNING - " + Fname + " " + s);
}

// ---------------------------------------------------------------- MNA

Tcircuit::TMnaMatrices &Tcircuit::Mna()
{
    if (!FMna)
        FMna = std::make_unique<TMnaMatrices>();
    return *FMna;
}

const Tcircuit::TMnaMatrices &Tcircuit::Mna() const
{
    // Shared by all elements without matrices, and const, so a getter does not allocate them.
    static const TMnaMatrices none;
    return FMna ? *FMna : none;
}

void Tcircuit::AllocMatrixMNA()
{
    if (Fsize < 1)
        return;
    // VSources must be set before this call, since it sizes the source matrices. With 2 pins and 1
    // source, Y is 2 x 2, B is 2 x 1, C is 1 x 2 and D is 1 x 1.
    MatrixY = TCmatrix(Fsize);
    Mna().MatrixI = TCvector(Fsize);
    Mna().MatrixV = TCvector(Fsize);
    if (VSources >= 1) {
        Mna().MatrixB = TCmatrix(Fsize, VSources);
        Mna().MatrixC = TCmatrix(VSources, Fsize);
        Mna().MatrixD = TCmatrix(VSources, VSources);
        Mna().MatrixE = TCvector(VSources);
        Mna().MatrixJ = TCvector(VSources);
    }
}

void Tcircuit::AllocMatrixN(int sources)
{
    Nsources = sources;
    // Replaces the pin-sized noise matrix with one that has an extra row and column per source;
    // earlier entries are gone.
    MatrixN = TCmatrix(Fsize + sources);
}

void Tcircuit::AllocMatrixHB()
{
    Mna().VectorQ = TCvector(Fsize);
    Mna().VectorCV = TCvector(Fsize);
    Mna().VectorGV = TCvector(Fsize);
    Mna().MatrixQV = TCmatrix(Fsize);
}

void Tcircuit::setMatrixY(const Tmatrix &y)
{
    // The matrix takes the size of y, whatever Fsize is. Tmatrix counts from 1 and TCmatrix from
    // 0, hence the shift.
    MatrixY = TCmatrix(y.rows, y.cols);
    for (int r = 1; r <= y.rows; ++r)
        for (int c = 1; c <= y.cols; ++c)
            MatrixY(r - 1, c - 1) = y(r, c);
}

void Tcircuit::setMatrixN(const Tmatrix &N)
{
    MatrixN = TCmatrix(N.rows, N.cols);
    for (int r = 1; r <= N.rows; ++r)
        for (int c = 1; c <= N.cols; ++c)
            MatrixN(r - 1, c - 1) = N(r, c);
}

void Tcircuit::xvoltageSource(int n, int pos, int neg, const Tcomplex &value)
{
    // Pin 0 has no row, and writing it would index -1. For n = 1, pos = 1, neg = 2 and value 5,
    // row 1 of C becomes (1, -1) and E becomes 5, which states V1 - V2 = 5.
    if (pos) {
        setC(n, pos, 1);
        setB(pos, n, 1);
    }
    if (neg) {
        setC(n, neg, -1);
        setB(neg, n, -1);
    }
    setD(n, n, 0);
    setE(n, value);
}

// ---------------------------------------------------------------- the fixed elements

Topen::Topen() : Topen(TMatrixAllocator()) {}

Topen::Topen(const TMatrixAllocator &storage) : Tcircuit(1, storage)
{
    // Reflection 1: the whole incident wave returns in phase.
    MatrixS(0, 0) = 1;
}

Ttee::Ttee() : Ttee(TMatrixAllocator()) {}

Ttee::Ttee(const TMatrixAllocator &storage) : Tcircuit(3, storage)
{
    Ftype = CIR_TEE;
    // Each pin sees the other two 50 ohm lines in parallel, 25 ohm: (25 - 50) / (25 + 50) = -1/3
    // is reflected and 1 - 1/3 = 2/3 reaches each of the others. The powers 1/9 + 4/9 + 4/9 sum to
    // 1, so the junction is lossless.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            MatrixS(r, c) = r == c ? -1.0 / 3 : 2.0 / 3;
}

Tport::Tport() : Tcircuit(1)
{
    Ftype = CIR_PORT;
    IsPort = true;
}

void Tport::InitSP()
{
    const double Z = GetPropertyDouble(QStringLiteral("Z"));
    // A Z of 50 gives 0 and a Z of 75 gives 0.2. The constructor adds no "Z", so it must be added
    // before this runs or the lookup throws.
    MatrixS(0, 0) = (Z - Z0) / (Z + Z0);
}

void Tport::InitDC()
{
    // The port pin and one internal row.
    MatrixY = TCmatrix(2);
    Mna().MatrixI = TCvector(2);
    Mna().MatrixV = TCvector(2);
}

void Tport::CalcDC()
{
    const double Z = GetPropertyDouble(QStringLiteral("Z"));
    // A Z of 0 would divide by zero, so it gives an all-zero stamp. A Z of 50 puts 0.02 on the
    // diagonal and -0.02 off it, a conductance between the pin and the internal row.
    const double g = Z != 0 ? 1 / Z : 0;
    MatrixY(0, 0) = g;
    MatrixY(1, 1) = g;
    MatrixY(0, 1) = -g;
    MatrixY(1, 0) = -g;
}
