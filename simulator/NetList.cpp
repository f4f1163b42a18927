/*
 * Keeps a schematic's elements, with their counts of ports and voltage sources, while a solver
 * takes some out, adds parts of its own and puts the first ones back. Insertion and removal undo
 * each other's counting, and removeCircuit either parks an Original element for getDroppedCircuits
 * or frees a join result. Nets exist only as equal pin names, which the netlist searches directly
 * and a TnodeList gathers into a table; restoring and deleting update such a table when one is
 * passed in. Parameter records are shared with the expression parser, so a value changed in place
 * needs no second binding.
 */
#include "simulator/NetList.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

Tnet::Tnet(const QString &s) : FName(s), FOwnEquations(std::make_unique<TEquations>())
{
    // The other methods reach the parser through this plain pointer, which SetEquations can turn
    // to a parser the netlist does not own.
    Equations = FOwnEquations.get();
}

Tnet::~Tnet()
{
    // The parser binds the parameter records: it goes before them.
    FOwnEquations.reset();
    Parameters.clear();
}

// ---------------------------------------------------------------- elements

Tcircuit *Tnet::insertCircuit(std::unique_ptr<Tcircuit> c)
{
    Tcircuit *e = c.get();
    e->Subnet = this;
    FItems.push_back(std::move(c));
    ++nCircuits;
    if (e->IsPort)
        ++nPorts;
    // Source numbers start at 1, and 0 means not numbered yet. With nSources at 2, a new element
    // with two sources gets number 3 and nSources becomes 4. An element that already has a number,
    // such as a parked one put back, keeps it and only adds to the count.
    if (e->GetVoltageSources() > 0) {
        if (e->VoltageSource() == 0)
            e->SetVoltageSource(nSources + 1);
        nSources += e->GetVoltageSources();
    }
    return e;
}

// Hands ownership to the caller without looking at Original. c must be in this list: the counts go
// down even when the search finds nothing. Reading c after the erase works because owned still
// holds it.
std::unique_ptr<Tcircuit> Tnet::ExtractCircuit(Tcircuit *c)
{
    std::unique_ptr<Tcircuit> owned;
    auto it = std::find_if(FItems.begin(), FItems.end(), [c](const auto &p) { return p.get() == c; });
    if (it != FItems.end()) {
        owned = std::move(*it);
        FItems.erase(it);
    }
    --nCircuits;
    if (c->IsPort)
        --nPorts;
    if (c->VoltageSource() > 0)
        nSources -= c->GetVoltageSources();
    return owned;
}

std::unique_ptr<Tcircuit> Tnet::removeCircuit(Tcircuit *c, bool dropping)
{
    std::unique_ptr<Tcircuit> owned = ExtractCircuit(c);
    if (!owned || !c->Original())
        return nullptr; // a join result is freed here
    if (!dropping)
        return owned;
    // Made on first use; DroppedCount reads a null list as 0.
    if (!drop)
        drop = std::make_unique<std::vector<std::unique_ptr<Tcircuit>>>();
    drop->push_back(std::move(owned));
    return nullptr;
}

void Tnet::removeCircuits(const std::vector<Tcircuit *> &cs)
{
    std::vector<std::unique_ptr<Tcircuit>> taken(cs.size());
    // Elements given in the list's order (as the solver takes out its own
    // parts) are found in one pass; others through a table.
    std::size_t found = 0;
    // Counts how many of cs turn up in list order. For a list A B C D, cs = {B, D} reaches 2 and
    // takes the quick branch; cs = {D, B} stops at 1, since B has gone by when D is met, and goes
    // through the table.
    for (const auto &p : FItems)
        if (found < cs.size() && p.get() == cs[found])
            ++found;
    if (found == cs.size()) {
        found = 0;
        for (auto &p : FItems)
            if (found < cs.size() && p.get() == cs[found])
                taken[found++] = std::move(p);
    } else {
        std::unordered_map<const Tcircuit *, std::size_t> at;
        for (std::size_t k = cs.size(); k-- > 0;)
            at[cs[k]] = k; // the first of a repeated element takes it
        for (auto &p : FItems)
            if (auto it = at.find(p.get()); it != at.end())
                taken[it->second] = std::move(p);
    }
    // Moving the elements out left null entries in the list; they are closed up in one sweep,
    // which keeps the order of the rest.
    std::erase(FItems, nullptr);
    // Goes by cs and not by the list, so the elements are parked in the order the caller gave and
    // getDroppedCircuits restores them in that order.
    for (std::size_t k = 0; k < cs.size(); ++k) {
        Tcircuit *c = cs[k];
        // Holds the element until the end of this turn, so that c can still be read for the counts
        // before a join result is freed.
        std::unique_ptr<Tcircuit> owned = std::move(taken[k]);
        --nCircuits;
        if (c->IsPort)
            --nPorts;
        if (c->VoltageSource() > 0)
            nSources -= c->GetVoltageSources();
        if (!owned || !c->Original())
            continue; // a join result is freed here
        if (!drop)
            drop = std::make_unique<std::vector<std::unique_ptr<Tcircuit>>>();
        drop->push_back(std::move(owned));
    }
}

int Tnet::PinCount() const
{
    int pins = 0;
    for (const auto &c : FItems)
        pins += c->Size();
    return pins;
}

void Tnet::removeInserted()
{
    for (auto &p : FItems) {
        const Tcircuit *c = p.get();
        // A negative Inserted() marks an element the solver did not add. Original is not looked at
        // here, so an inserted element is freed and not parked.
        if (c->Inserted() < 0)
            continue;
        --nCircuits;
        if (c->IsPort)
            --nPorts;
        if (c->VoltageSource() > 0)
            nSources -= c->GetVoltageSources();
        // Frees the element at once but leaves its null entry for the erase below, so the loop's
        // iterators stay valid. The counts must be taken before this.
        p.reset();
    }
    std::erase(FItems, nullptr);
}

bool Tnet::containsCircuit(const Tcircuit *Cand) const
{
    // Compares addresses only; Cand itself is not read.
    return std::any_of(FItems.begin(), FItems.end(), [Cand](const auto &p) { return p.get() == Cand; });
}

void Tnet::getDroppedCircuits(TnodeList *nodes)
{
    if (!drop)
        return;
    // Takes the whole parked list away first, so drop is null and DroppedCount is 0 from here on.
    auto parked = std::move(drop);
    for (auto &c : *parked) {
        if (nodes)
            nodes->insert(c.get());
        // Goes through insertCircuit so that the port and source counts lowered at removal rise
        // again.
        insertCircuit(std::move(c));
    }
}

void Tnet::deleteUnusedCircuits(TnodeList *nodes)
{
    // Runs from the end because a removal shifts only the elements behind it, which have been
    // visited already.
    for (int i = Count() - 1; i >= 0; --i) {
        Tcircuit *c = Circuits(i);
        if (c->Original())
            continue;
        // Must come before removeCircuit: the table finds the pins through c, and c is freed
        // there.
        if (nodes)
            nodes->remove(c);
        removeCircuit(c);
    }
}

Tcircuit *Tnet::FindCircuit(const QString &S) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Name() == S)
            return it->get();
    return nullptr;
}

int Tnet::NodeCount() const
{
    int n = 0;
    for (const auto &c : FItems)
        if (!c->IsPort)
            n += c->Size();
    return n;
}

int Tnet::PortCount() const
{
    int n = 0;
    // Counts the ports afresh instead of reading nPorts. nCircuits is a public field that can
    // differ from the list's length, and Circuits(i) throws beyond the end, hence the smaller of
    // the two.
    const int last = std::min(nCircuits, Count());
    for (int i = 0; i < last; ++i)
        n += Circuits(i)->IsPort ? 1 : 0;
    return n;
}

bool Tnet::HasDCSource() const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [](const auto &c) { return c->Ctype() == CIR_VDC || c->Ctype() == CIR_IDC; });
}

bool Tnet::IsNonLinear() const
{
    // A DC source alone makes the netlist count as nonlinear, even when every element reports
    // itself linear.
    return HasDCSource() || std::any_of(FItems.begin(), FItems.end(), [](const auto &c) { return !c->Linear(); });
}

void Tnet::Warning(const QString &s)
{
    if (OnWarning)
        OnWarning(this, s);
}

// ---------------------------------------------------------------- connections

namespace {

// The first pin in list order, other than n itself, whose name equals n's exactly. Where a net
// carries two pins this is the partner, which may be another pin of n's own element. Null when n
// stands alone. Each call can walk every pin.
Tnode *Connected(const std::vector<std::unique_ptr<Tcircuit>> &items, const Tnode *n, bool skipPorts)
{
    for (const auto &c : items) {
        if (skipPorts && c->IsPort)
            continue;
        for (int p = 1; p <= c->Size(); ++p) {
            Tnode *pin = c->getNode(p);
            if (pin != n && pin->Name == n->Name)
                return pin;
        }
    }
    return nullptr;
}

} // namespace

Tnode *Tnet::findConnectedNode(const Tnode *n) const
{
    return Connected(FItems, n, false);
}

Tnode *Tnet::findConnectedCircuitNode(const Tnode *n) const
{
    return Connected(FItems, n, true);
}

void Tnet::reducedCircuit(Tcircuit *c)
{
    c->SetName("reduced" + QString::number(Freduced));
    ++Freduced;
}

// The names of a solve's own parts share buffers of characters: a solve
// names thousands of them, and a buffer of its own each would cost an
// allocation to make and one to free. A name is a QString onto its piece of
// a buffer, holding a reference to it as a copy does; changing a name
// copies it first, as any shared string. While the netlist keeps the
// buffer it fills, no name is the buffer's only holder, so nothing writes
// into the pieces after its own.
QString Tnet::NumberedName(QLatin1String prefix, int n)
{
    // Sixteen characters hold any int: ten digits and a sign take eleven. For "inode" and 12 the
    // length is 7, and the piece takes 8 places with its terminator.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const qsizetype length = prefix.size() + (end - digits);
    // Each piece ends in a terminator, as every QString's characters do:
    // utf16() and the calls that read a name as a C string rely on it.
    if (FnamesEnd - FnamesNext < length + 1) {
        // Buffers grow to 32 K characters: on the heap, not pages of their own.
        const qsizetype size = std::max<qsizetype>(
            length + 1, std::min<qsizetype>(qsizetype(32) << 10, std::max<qsizetype>(1024, 2 * FnamesBuffer.size())));
        // Sizes go 1024, 2048, 4096 and so on up to 32768. The netlist lets go of the previous
        // buffer here, but names cut from it keep it alive through their references.
        FnamesBuffer = QString(size, Qt::Uninitialized);
        // data() copies a string that has other holders, so the address is taken now, while the
        // new buffer has just this one. Later names advance FnamesNext and do not call data()
        // again.
        FnamesNext = reinterpret_cast<char16_t *>(FnamesBuffer.data());
        FnamesEnd = FnamesNext + size;
    }
    char16_t *const at = FnamesNext;
    char16_t *out = at;
    // The step through uchar keeps a Latin-1 character above 127 from being sign-extended into a
    // wrong code.
    for (const char c : prefix)
        *out++ = char16_t(uchar(c));
    for (const char *c = digits; c != end; ++c)
        *out++ = char16_t(uchar(*c));
    *out++ = u'\0';
    FnamesNext = out;
    QString::DataPointer &buffer = FnamesBuffer.data_ptr();
    // The DataPointer built below takes over a reference without adding one, and gives it up when
    // the name dies. Without this ref() the buffer would be freed while names still point into it.
    buffer.d_ptr()->ref();
    return QString(QString::DataPointer(buffer.d_ptr(), at, length));
}

void Tnet::insertedCircuit(Tcircuit *c)
{
    c->SetName(NumberedName(QLatin1String("inserted"), inserted));
    // The number is never negative as long as the counter starts at zero or above, and that is how
    // removeInserted recognises the element.
    c->SetInserted(inserted);
    ++inserted;
}

void Tnet::insertedNode(Tnode *n)
{
    n->Name = NumberedName(QLatin1String("inode"), insertedNodes);
    ++insertedNodes;
}

// ---------------------------------------------------------------- parameters and equations

void Tnet::SetEqText(const QStringList &t)
{
    Eqtext = std::make_unique<QStringList>(t);
}

// Null leaves the present equations as they are. The text is copied first because the parser is
// handed the stored copy, not the caller's list.
void Tnet::SetEquations(const QStringList *t)
{
    if (!t)
        return;
    SetEqText(*t);
    Equations->Setequations(&Parameters, Eqtext.get());
}

// The own parser is freed, and later SetParameters and SetParam calls bind into e. The netlist
// never deletes e, so e has to outlive its use here.
void Tnet::SetEquations(TEquations *e)
{
    FOwnEquations.reset();
    Equations = e;
    FdupEq = true;
}

void Tnet::SetParamText(const QStringList &t)
{
    Paramtext = std::make_unique<QStringList>(t);
}

void Tnet::SetParameters(const QStringList &t)
{
    SetParamText(t);
    Parameters.clear();
    for (int i = 0; i < t.size(); ++i) {
        QString name;
        double value = 0;
        if (!IsIndependentLine(t[i].trimmed(), name, value))
            continue;
        auto p = std::make_shared<Tvariable>();
        p->name = name.toStdString();
        p->value = value;
        // The index counts every line of the text, skipped ones included: with "a = 1", an empty
        // line and "b = 2", b gets index 2.
        p->index = i;
        p->isparam = true;
        Parameters.push_back(p);
    }
    // Without equation text the parameters are still bound to the parser.
    const QStringList none;
    Equations->Setequations(&Parameters, Eqtext ? Eqtext.get() : &none);
}

void Tnet::SetParam(const QString &Name, double value)
{
    // The match is by exact case, unlike findParam, so "r" and "R" can stand as two parameters.
    const std::string name = Name.toStdString();
    for (const pvariable &p : Parameters)
        if (p->name == name) {
            // Written into the shared record, so whoever holds it reads the new value without
            // being bound again.
            p->value = value;
            return;
        }
    auto p = std::make_shared<Tvariable>();
    p->name = name;
    p->value = value;
    // Marks a parameter that comes from no line of the parameter text.
    p->index = -1;
    p->isparam = true;
    Parameters.push_back(p);
    Equations->AddParameter(p);
}

// Text that does not read as a number is ignored, and the parameter keeps its value.
void Tnet::SetParam(const QString &Name, const QString &value)
{
    double v = 0;
    if (ReadDotNumber(value, v))
        SetParam(Name, v);
}

Tvariable *Tnet::findParam(const QString &Name) const
{
    for (const pvariable &p : Parameters)
        if (QString::fromStdString(p->name).compare(Name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

// ---------------------------------------------------------------- node table

TnodeList::TnodeList(const Tnet &subnet)
{
    // Present even when no pin is on ground, so the ground net heads a fresh table.
    add(QStringLiteral("GND"), false);
    for (int i = 0; i < subnet.Count(); ++i)
        if (!subnet.Circuits(i)->Disabled())
            insert(subnet.Circuits(i));
    // A probe joins only a net that an element has already made, and only with its first pin; a
    // probe on an unknown name is left out.
    for (const auto &probe : subnet.Probes)
        if (probe->Size() >= 1)
            if (Tnodelist_t *net = getNode(probe->getNode(1)->Name))
                net->Pins.push_back(probe->getNode(1));
}

// Ignores case, so pins named "gnd" and "GND" share one net in the table, while the netlist's own
// searches tell them apart.
Tnodelist_t *TnodeList::getNode(const QString &name) const
{
    for (const auto &n : FNets)
        if (n->name.compare(name, Qt::CaseInsensitive) == 0)
            return n.get();
    return nullptr;
}

// Does not look for a net of the same name: insert asks getNode first. The returned pointer stays
// valid as the table grows, because the table holds pointers to the nets.
Tnodelist_t *TnodeList::add(const QString &s, bool intern)
{
    auto n = std::make_unique<Tnodelist_t>();
    n->name = s;
    n->internal = intern;
    FNets.push_back(std::move(n));
    return FNets.back().get();
}

void TnodeList::insert(Tcircuit *c)
{
    for (int p = 1; p <= c->Size(); ++p) {
        Tnode *pin = c->getNode(p);
        Tnodelist_t *net = getNode(pin->Name);
        if (!net)
            net = add(pin->Name, pin->Internal());
        net->Pins.push_back(pin);
    }
}

// Searches by the pin's address and not by its name, so a pin renamed since it was inserted is
// still found.
void TnodeList::remove(Tcircuit *c)
{
    for (int p = 1; p <= c->Size(); ++p) {
        Tnode *pin = c->getNode(p);
        for (auto it = FNets.begin(); it != FNets.end(); ++it) {
            auto &pins = (*it)->Pins;
            const auto at = std::find(pins.begin(), pins.end(), pin);
            if (at == pins.end())
                continue;
            pins.erase(at);
            if (pins.empty())
                FNets.erase(it);
            // Needed right after the erase, which leaves both it and pins invalid. A pin is taken
            // off one net only.
            break;
        }
    }
}

// Narray holds plain pointers into the table, so this has to be called again after nets are added
// or removed. Nets GND, in, out get 0, 1, 2. The test is for a name that contains GND in any case,
// so AGND is numbered 0 as well.
void TnodeList::assignNodes()
{
    Narray.clear();
    int next = 1;
    for (const auto &n : FNets) {
        n->n = n->name.contains(QLatin1String("GND"), Qt::CaseInsensitive) ? 0 : next++;
        Narray.push_back(n.get());
    }
}

// Uses the first net numbered nr, so assignNodes must have run. An element with two pins on the
// net is named twice, and a pin without an element leaves an empty name between the commas.
QString TnodeList::getNodeString(int nr) const
{
    for (const auto &n : FNets)
        if (n->n == nr) {
            QStringList names;
            for (const Tnode *pin : n->Pins)
                names << (pin->Circuit() ? pin->Circuit()->Name() : QString());
            return names.join(u',');
        }
    return {};
}
