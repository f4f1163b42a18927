/*
 * Implements string, vector, store, call and loop words for a threaded stack machine, plus the
 * table that describes each word for listings. A word is a function on a frame: it steps IP
 * through its own data cells, pops operands at SP, works on them and pushes the result, and the
 * run loop then advances IP once to the next word. Strings and vectors lie on the stack as handles
 * of the shared heap, so the code below is largely about who owns a handle when a word succeeds or
 * throws. CALL, ENTER and LEAVE work as a set: the first saves the return place, the second builds
 * the frame above it, the third undoes both.
 */
#include "scriptlang/QeltInstructions.h"

#include "analysis/EqArith.h"
#include "analysis/EqInstructions.h"
#include "numeric/Errors.h"
#include "scriptlang/ValueHeap.h"

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace qelt {

using namespace EqStack;
using EqArith::C;
using EqArith::F;
using EqArith::I;

namespace {

// The next data cell.
std::int64_t Data(TRTframe &f)
{
    // IP stands on the cell last read, so it moves before the read. A word must pass each of its
    // data cells, or the run loop would run the remaining ones as words.
    ++f.IP;
    return f.IP->Word;
}

void *DataPointer(TRTframe &f)
{
    ++f.IP;
    return f.IP->Ptr;
}

// n words of the frame at LP + offset, all inside the stack.
std::uint32_t *Local(TRTframe &f, std::int64_t offset, std::int64_t n)
{
    // LP as an index, so that the checks compare numbers and no pointer outside the stack is
    // formed.
    const std::int64_t base = f.LP - f.stack.data();
    // The offset is bounded on both sides before the sum, which keeps the sum from overflowing for
    // the n passed here: 1, or a count StackCount has checked. With LP at word 10, offset -3 and n
    // 1 end at word 8 and pass; offset -11 would start at word -1 and is refused.
    if (offset < -base || offset > f.Words() || n < 0 || base + offset + n > f.Words()) [[unlikely]]
        throw ERangeError("Local variable at offset " + std::to_string(offset) + " outside the stack");
    return f.LP + offset;
}

// A handle slot of a global variable (its storage word).
Thandle &Slot(void *address)
{
    return *static_cast<Thandle *>(address);
}

// A count of words taken from the stack's top, checked against what it holds.
std::int64_t StackCount(const TRTframe &f, std::int64_t n)
{
    // The limit is the words now in use, from the stack's start to SP, not the stack's size.
    if (n < 0 || n > f.SP - f.stack.data()) [[unlikely]]
        throw ERangeError("Stack underflow: " + std::to_string(n) + " words wanted");
    return n;
}

// The size becomes a divisor in ElementAt and a word count (bytes / 4) in the element words, so
// zero or an odd size has to stop here.
int ElementBytes(std::int64_t bytes)
{
    if (bytes != 4 && bytes != 8 && bytes != 16) [[unlikely]]
        throw ERangeError("Invalid vector element size " + std::to_string(bytes));
    return static_cast<int>(bytes);
}

// The element's byte position, or an error naming the index.
std::size_t ElementAt(std::int32_t index, const TVectorData &v, int bytes)
{
    // The division drops a partial element: 20 bytes hold two 8-byte elements, so indexes 0 and 1
    // pass and 2 is refused.
    const std::size_t count = v.bytes / static_cast<std::size_t>(bytes);
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw ERangeError("Vector index " + std::to_string(index) + " out of range: the vector has " +
                          std::to_string(count) + " elements");
    return static_cast<std::size_t>(index) * static_cast<std::size_t>(bytes);
}

// A popped value that the running word owns until it passes it on: released
// when the word ends by an error, so that a failed operation leaks nothing.
class TOwned {
public:
    explicit TOwned(Thandle handle) : h(handle) {}
    ~TOwned()
    {
        // Zero means nothing to release: the value was nil or take() has passed it on.
        if (h != 0)
            try {
                // A destructor is noexcept by default, so an error leaving it would end the
                // program; that is why it is caught here.
                Heap().Release(h);
            } catch (const ETrellinError &) {
                // Not a live value (made-up code): nothing to free.
            }
    }
    // A copy would release the same handle a second time.
    TOwned(const TOwned &) = delete;
    TOwned &operator=(const TOwned &) = delete;
    Thandle get() const { return h; }
    // Hands the handle to the caller, who must now release or push it; the zero left behind keeps
    // the destructor from freeing it.
    Thandle take()
    {
        const Thandle t = h;
        h = 0;
        return t;
    }

private:
    Thandle h;
};

// Copies bytes instead of casting the pointer, so the block needs no special alignment for T. k
// counts elements: k = 3 of doubles starts at byte 24.
template <class T> T Element(const void *data, std::size_t k)
{
    T v;
    std::memcpy(static_cast<void *>(&v), static_cast<const char *>(data) + k * sizeof(T), sizeof v);
    return v;
}

template <class T> void SetElement(void *data, std::size_t k, const T &v)
{
    std::memcpy(static_cast<char *>(data) + k * sizeof(T), &v, sizeof v);
}

// fn applied to every element of v's vector (elements In). The result is v's
// own block made unique when the kind stays, else a new block of the wider
// kind (v, still owned by the caller, then goes with it).
template <class In, class Fn> Thandle MapVector(TOwned &v, Fn fn)
{
    using Out = std::invoke_result_t<Fn, const In &>;
    // The kind fn returns picks the branch at compile time. Only an equal kind can be written in
    // place, because a wider element would overwrite the next ones before they are read.
    if constexpr (std::is_same_v<In, Out>) {
        // UniqueVector comes before the first write, since other handles may share the block. v
        // stays the owner during the loop, so an error thrown by fn still releases it.
        const TVectorData d = Heap().UniqueVector(v.get());
        for (std::size_t k = 0, n = d.bytes / sizeof(In); k < n; ++k)
            SetElement(d.data, k, fn(Element<In>(d.data, k)));
        return v.take();
    } else {
        const TVectorData d = Heap().Vector(v.get());
        const std::size_t n = d.bytes / sizeof(In);
        // Sized by element count, not bytes: three integers (12 bytes) give three doubles (24
        // bytes). d is read after this allocation, so the heap must not move existing blocks when
        // it makes one.
        TOwned out(Heap().NewVector(n * sizeof(Out)));
        const TVectorData o = Heap().Vector(out.get());
        for (std::size_t k = 0; k < n; ++k)
            SetElement(o.data, k, fn(Element<In>(d.data, k)));
        return out.take();
    }
}

// fn applied to the pairs of elements of a and b, which must have as many.
template <class LE, class RE, class Fn> Thandle ZipVectors(TOwned &a, TOwned &b, Fn fn)
{
    using Out = std::invoke_result_t<Fn, const LE &, const RE &>;
    // Each operand must be a handle of its own, as both owners would otherwise release the same
    // one. Two nil operands are let through. Two different handles may still share one block.
    if (a.get() != 0 && a.get() == b.get())
        throw ERangeError("Invalid vector value " + std::to_string(a.get()) + " on both sides");
    const TVectorData l = Heap().Vector(a.get());
    const TVectorData r = Heap().Vector(b.get());
    const std::size_t n = l.bytes / sizeof(LE);
    // Compares counts, not bytes: three integers match three doubles although the blocks are 12
    // and 24 bytes long.
    if (n != r.bytes / sizeof(RE))
        throw EMathError("Vector size mismatch");
    // Only the left block is ever reused. Real plus integer vectors write into the left one;
    // integer plus real vectors need a new block, even though the right one has the fitting kind.
    if constexpr (std::is_same_v<LE, Out>) {
        // Elements are read through o and not l, because a may just have received a private copy.
        // If b shared the old block, b's own handle keeps r valid.
        const TVectorData o = Heap().UniqueVector(a.get());
        for (std::size_t k = 0; k < n; ++k)
            SetElement(o.data, k, fn(Element<LE>(o.data, k), Element<RE>(r.data, k)));
        return a.take();
    } else {
        TOwned out(Heap().NewVector(n * sizeof(Out)));
        const TVectorData o = Heap().Vector(out.get());
        for (std::size_t k = 0; k < n; ++k)
            SetElement(o.data, k, fn(Element<LE>(l.data, k), Element<RE>(r.data, k)));
        return out.take();
    }
}

// The scalar operations the vector words apply element by element.
template <TArithOp O> struct TArith {
    // The return type is whatever Compute gives for A and B, and MapVector and ZipVectors choose
    // between reuse and a new block from it.
    template <class A, class B> auto operator()(const A &a, const B &b) const { return EqArith::Compute<O>(a, b); }
};
struct TMod {
    I operator()(I a, I b) const { return IntMod(a, b); }
};
using TAdd = TArith<TArithOp::add>;
using TSub = TArith<TArithOp::sub>;
using TMult = TArith<TArithOp::mult>;
using TDiv = TArith<TArithOp::div>;

// V, x -> V
template <class Op, class LE, class R> void VectorScalar(TRTframe &f)
{
    // Checks both operands together, so that too short a stack is reported before anything is
    // popped. The 1 is the vector's handle.
    Need(f, 1 + words<R>);
    const R x = Pop<R>(f);
    // Owned from here on, so an error in the element operation frees it. The result's handle takes
    // the word it left, so no Reserve is needed.
    TOwned v(Pop<Thandle>(f));
    Push(f, MapVector<LE>(v, [&x](const LE &a) { return Op{}(a, x); }));
}

// x, V -> V
template <class Op, class L, class RE> void ScalarVector(TRTframe &f)
{
    Need(f, words<L> + 1);
    // The vector lies on top here, so it is popped before the scalar, the reverse of VectorScalar.
    TOwned v(Pop<Thandle>(f));
    const L x = Pop<L>(f);
    Push(f, MapVector<RE>(v, [&x](const RE &b) { return Op{}(x, b); }));
}

// V, V -> V
template <class Op, class LE, class RE> void VectorVector(TRTframe &f)
{
    Need(f, 2);
    TOwned b(Pop<Thandle>(f));
    TOwned a(Pop<Thandle>(f));
    // b is never taken, so its block is released when the word ends; a is released as well when
    // the result is a new block.
    Push(f, ZipVectors<LE, RE>(a, b, [](const LE &x, const RE &y) { return Op{}(x, y); }));
}

template <class E, class Fn> void VectorUnary(TRTframe &f, Fn fn)
{
    TOwned v(Pop<Thandle>(f));
    Push(f, MapVector<E>(v, fn));
}

// h still belongs to the variable's slot, so it is neither popped nor released; only the element's
// bytes are copied out.
void LoadElement(TRTframe &f, Thandle h, int bytes)
{
    const std::int32_t index = Pop<I>(f);
    const TVectorData v = Heap().Vector(h);
    const std::size_t at = ElementAt(index, v, bytes);
    // Counted after the index has been popped: an 8-byte element takes two words, the first of
    // them the index's old place.
    Reserve(f, bytes / 4);
    std::memcpy(f.SP, static_cast<const char *>(v.data) + at, static_cast<std::size_t>(bytes));
    f.SP += bytes / 4;
}

// The index lies just below the element: for 8 bytes the element starts at SP - 2, the index is at
// SP - 3, and three words leave at the end. SP moves only after the copy, so a bad index leaves
// the operands on the stack.
void StoreElement(TRTframe &f, Thandle h, int bytes)
{
    Need(f, bytes / 4 + 1);
    const std::uint32_t *element = f.SP - bytes / 4;
    const std::int32_t index = Load<I>(element - 1);
    // Copy on write: the slot's handle keeps the now private block.
    const TVectorData v = Heap().UniqueVector(h);
    const std::size_t at = ElementAt(index, v, bytes);
    std::memcpy(static_cast<char *>(v.data) + at, element, static_cast<std::size_t>(bytes));
    f.SP -= bytes / 4 + 1;
}

// Puts h into a slot and releases what the slot held.
void Replace(Thandle &slot, Thandle h)
{
    const Thandle old = slot;
    slot = h;
    if (old != h)
        Heap().Release(old);
}

template <class T> void StoreAt(TRTframe &f)
{
    void *address = DataPointer(f);
    const T v = Pop<T>(f);
    std::memcpy(address, &v, sizeof v);
}

} // namespace

void SLIT(TRTframe &f)
{
    const auto *text = static_cast<const std::u16string *>(DataPointer(f));
    // Room is checked before the heap makes the handle; the other way round, a full stack would
    // lose a new string. The load words below keep the same order.
    Reserve(f, 1);
    Push(f, Heap().NewString(*text));
}

void SVAR(TRTframe &f)
{
    const Thandle h = Slot(DataPointer(f));
    Reserve(f, 1);
    // The slot keeps its own string; the copy belongs to the stack and is freed by whichever word
    // consumes it.
    Push(f, Heap().CopyString(h));
}

void SLVAR(TRTframe &f)
{
    const Thandle h = *Local(f, Data(f), 1);
    Reserve(f, 1);
    Push(f, Heap().CopyString(h));
}

void VLOAD(TRTframe &f)
{
    const Thandle h = Slot(DataPointer(f));
    Reserve(f, 1);
    // Sharing costs no copy of the elements and stays unseen, since the words that write to a
    // block call UniqueVector first.
    Push(f, Heap().Share(h));
}

void VLLOAD(TRTframe &f)
{
    const Thandle h = *Local(f, Data(f), 1);
    Reserve(f, 1);
    Push(f, Heap().Share(h));
}

void VELOAD(TRTframe &f)
{
    // Read in a statement of its own: C++ leaves the order of a call's arguments open, and the
    // slot's cell must be read before the element size.
    const Thandle h = Slot(DataPointer(f));
    LoadElement(f, h, ElementBytes(Data(f)));
}

void VLELOAD(TRTframe &f)
{
    const Thandle h = *Local(f, Data(f), 1);
    LoadElement(f, h, ElementBytes(Data(f)));
}

void ISTORE(TRTframe &f)
{
    StoreAt<I>(f);
}

void FSTORE(TRTframe &f)
{
    StoreAt<F>(f);
}

void CSTORE(TRTframe &f)
{
    StoreAt<C>(f);
}

void LSTORE(TRTframe &f)
{
    const std::int64_t offset = Data(f);
    // Checked against the stack before it serves as a length in Local and in the copy.
    const std::int64_t n = StackCount(f, Data(f));
    std::uint32_t *to = Local(f, offset, n);
    f.SP -= n;
    // memmove, because the target may overlap the popped words when the local lies close to the
    // top. The deepest popped word goes to the lowest address, so a double keeps its word order.
    std::memmove(to, f.SP, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
}

void SSTORE(TRTframe &f)
{
    Thandle &slot = Slot(DataPointer(f));
    Replace(slot, Pop<Thandle>(f));
}

// Does the same as SSTORE. The two stay separate because the word table gives them different
// operand kinds, string slot and vector slot.
void VSTORE(TRTframe &f)
{
    Thandle &slot = Slot(DataPointer(f));
    Replace(slot, Pop<Thandle>(f));
}

void HLSTORE(TRTframe &f)
{
    std::uint32_t *slot = Local(f, Data(f), 1);
    // A plain copy into the slot would lose the old handle; Replace releases it. The slot must
    // therefore hold a live handle or zero beforehand, which ENTER's clearing provides.
    Replace(*slot, Pop<Thandle>(f));
}

void VESTORE(TRTframe &f)
{
    const Thandle h = Slot(DataPointer(f));
    StoreElement(f, h, ElementBytes(Data(f)));
}

void VLESTORE(TRTframe &f)
{
    const Thandle h = *Local(f, Data(f), 1);
    StoreElement(f, h, ElementBytes(Data(f)));
}

void VALLOC(TRTframe &f)
{
    std::uint32_t *slot = Local(f, Data(f), 1);
    const std::int64_t bytes = Data(f);
    // Tested before the cast, which would turn a negative size into a huge one.
    if (bytes < 0) [[unlikely]]
        throw ERangeError("Invalid vector size " + std::to_string(bytes));
    // A block already in the slot is released, so running this again, as in a loop body, doesn't
    // pile up blocks.
    Replace(*slot, Heap().NewVector(static_cast<std::size_t>(bytes)));
}

void LINC(TRTframe &f)
{
    std::uint32_t *p = Local(f, Data(f), 1);
    // A For loop steps its counter here and then branches back to its test.
    // A counter at the largest integer has run the loop's last value (no
    // bound is larger): stepping it would wrap to the least integer, which
    // every bound passes, and the loop would never end. So the loop ends as
    // its test ends it, the bound leaving the stack, past the branch.
    if (static_cast<std::int32_t>(*p) == std::numeric_limits<std::int32_t>::max() && f.IP[1].Proc == BRA) {
        // The bound that FORTEST reads is on top, and no FORTEST will run to remove it on this
        // path.
        Need(f, 1);
        --f.SP;
        // IP is on this word's data cell, with BRA one cell on and its jump cell two on. Stopping
        // on the jump cell lets the run loop's advance reach the word after the branch.
        f.IP += 2;
        return;
    }
    *p += 1u;
}

void LFREE(TRTframe &f)
{
    std::uint32_t *slot = Local(f, Data(f), 1);
    // Storing zero makes a second LFREE harmless: old and new are then equal and nothing is
    // released.
    Replace(*slot, 0);
}

void DROP(TRTframe &f)
{
    // Only SP moves. A handle among these words would stay live in the heap with no owner.
    f.SP -= StackCount(f, Data(f));
}

void DROPH(TRTframe &f)
{
    Heap().Release(Pop<Thandle>(f));
}

void SaddS(TRTframe &f)
{
    Need(f, 2);
    // The right operand is on top. Neither handle gets a TOwned, since both are passed on to
    // Concat.
    const Thandle right = Pop<Thandle>(f);
    const Thandle left = Pop<Thandle>(f);
    Push(f, Heap().Concat(left, right));
}

void VLIST(TRTframe &f)
{
    const std::int64_t bytes = Data(f);
    // The stack holds 4-byte words, so a size that is no multiple of 4 can't be taken from it: 12
    // bytes are three words, 10 are refused.
    if (bytes < 0 || bytes % 4 != 0) [[unlikely]]
        throw ERangeError("Invalid vector size " + std::to_string(bytes));
    const std::int64_t n = StackCount(f, bytes / 4);
    const Thandle h = Heap().NewVector(static_cast<std::size_t>(bytes));
    f.SP -= n;
    // With a zero handle there is no block to fill, and nil is pushed as the vector.
    if (h != 0)
        std::memcpy(Heap().Vector(h).data, f.SP, static_cast<std::size_t>(bytes));
    Push(f, h);
}

void VInegate(TRTframe &f)
{
    // Plain minus on the least integer overflows, which is undefined for signed integers; WrapNeg
    // avoids that.
    VectorUnary<I>(f, [](I a) { return WrapNeg(a); });
}

void VRnegate(TRTframe &f)
{
    VectorUnary<F>(f, [](F a) { return -a; });
}

void VCnegate(TRTframe &f)
{
    VectorUnary<C>(f, [](const C &a) { return C{-a.r, -a.i}; });
}

// clang-format off
void VIaddI(TRTframe &f) { VectorScalar<TAdd, I, I>(f); }
// The arguments after the operation are the element kind and the scalar kind. An integer vector
// plus a real gives reals, so this one builds a new block, while VRaddF writes into the one it
// popped.
void VIaddF(TRTframe &f) { VectorScalar<TAdd, I, F>(f); }
void VIaddC(TRTframe &f) { VectorScalar<TAdd, I, C>(f); }
void VRaddI(TRTframe &f) { VectorScalar<TAdd, F, I>(f); }
void VRaddF(TRTframe &f) { VectorScalar<TAdd, F, F>(f); }
void VRaddC(TRTframe &f) { VectorScalar<TAdd, F, C>(f); }
void VCaddI(TRTframe &f) { VectorScalar<TAdd, C, I>(f); }
void VCaddF(TRTframe &f) { VectorScalar<TAdd, C, F>(f); }
void VCaddC(TRTframe &f) { VectorScalar<TAdd, C, C>(f); }
void IaddVI(TRTframe &f) { ScalarVector<TAdd, I, I>(f); }
void IaddVR(TRTframe &f) { ScalarVector<TAdd, I, F>(f); }
void IaddVC(TRTframe &f) { ScalarVector<TAdd, I, C>(f); }
void FaddVI(TRTframe &f) { ScalarVector<TAdd, F, I>(f); }
void FaddVR(TRTframe &f) { ScalarVector<TAdd, F, F>(f); }
void FaddVC(TRTframe &f) { ScalarVector<TAdd, F, C>(f); }
void CaddVI(TRTframe &f) { ScalarVector<TAdd, C, I>(f); }
void CaddVR(TRTframe &f) { ScalarVector<TAdd, C, F>(f); }
void CaddVC(TRTframe &f) { ScalarVector<TAdd, C, C>(f); }
void VIaddVI(TRTframe &f) { VectorVector<TAdd, I, I>(f); }
void VIaddVR(TRTframe &f) { VectorVector<TAdd, I, F>(f); }
void VIaddVC(TRTframe &f) { VectorVector<TAdd, I, C>(f); }
void VRaddVI(TRTframe &f) { VectorVector<TAdd, F, I>(f); }
void VRaddVR(TRTframe &f) { VectorVector<TAdd, F, F>(f); }
void VRaddVC(TRTframe &f) { VectorVector<TAdd, F, C>(f); }
void VCaddVI(TRTframe &f) { VectorVector<TAdd, C, I>(f); }
void VCaddVR(TRTframe &f) { VectorVector<TAdd, C, F>(f); }
void VCaddVC(TRTframe &f) { VectorVector<TAdd, C, C>(f); }
void VIsubI(TRTframe &f) { VectorScalar<TSub, I, I>(f); }
// The scalar stays the left operand: 10 and the vector 1, 2 give 9, 8, where VIsubI on the same
// values gives -9, -8.
void IsubVI(TRTframe &f) { ScalarVector<TSub, I, I>(f); }
void IsubVR(TRTframe &f) { ScalarVector<TSub, I, F>(f); }
void IsubVC(TRTframe &f) { ScalarVector<TSub, I, C>(f); }
void FsubVI(TRTframe &f) { ScalarVector<TSub, F, I>(f); }
void FsubVR(TRTframe &f) { ScalarVector<TSub, F, F>(f); }
void FsubVC(TRTframe &f) { ScalarVector<TSub, F, C>(f); }
void VImultI(TRTframe &f) { VectorScalar<TMult, I, I>(f); }
void ImultVI(TRTframe &f) { ScalarVector<TMult, I, I>(f); }
void VIdivI(TRTframe &f) { VectorScalar<TDiv, I, I>(f); }
void IdivVI(TRTframe &f) { ScalarVector<TDiv, I, I>(f); }
void VImodI(TRTframe &f) { VectorScalar<TMod, I, I>(f); }
void ImodVI(TRTframe &f) { ScalarVector<TMod, I, I>(f); }
void VImodVI(TRTframe &f) { VectorVector<TMod, I, I>(f); }
// clang-format on

void CALL(TRTframe &f)
{
    auto *target = static_cast<TCell *>(DataPointer(f));
    // A call stays in the code it runs in, or enters a routine of another
    // live frame; any other address is refused before it is touched.
    TRTframe *code = f.CS->HoldsCell(target) ? f.CS : FrameOfCell(target);
    if (code == nullptr) [[unlikely]]
        throw ERangeError("Call to an address outside every program");
    // A data cell run as a word would be taken for a routine's address.
    if (!code->StartsWord(code->CellIndex(target))) [[unlikely]]
        throw ERangeError("Call into the data of an instruction");
    // Comes before the push to links, so that a full stack can't leave a link without its word on
    // the stack.
    Reserve(f, 1);
    // IP is on CALL's data cell. LEAVE restores exactly that, and the run loop's advance then
    // reaches the word after the call. The stack gets the link's index, 0 for the outermost call,
    // which LEAVE compares.
    f.links.push_back({f.IP, f.CS});
    *f.SP++ = static_cast<std::uint32_t>(f.links.size() - 1);
    f.CS = code;
    // The run loop's advance lands on the target.
    f.IP = target;
    --f.IP;
}

void ENTER(TRTframe &f)
{
    const std::int64_t locals = Data(f);
    const std::int64_t args = Data(f);
    // Both counts are bounded by the stack's size first, so that args + 1 and the cast of locals
    // to int below can't overflow.
    if (locals < 0 || locals > f.Words() || args < 0 || args > f.Words()) [[unlikely]]
        throw ERangeError("Invalid routine frame: " + std::to_string(locals) + " local and " +
                          std::to_string(args) + " argument words");
    // The arguments and the return link word lie below.
    StackCount(f, args + 1);
    Reserve(f, 2 + static_cast<int>(locals));
    // With two argument words at 0 and 1, the link is at 2, this count at 3 and the caller's LP at
    // 4. LP becomes 5, and three local words end with SP at 8.
    f.SP[0] = static_cast<std::uint32_t>(args);
    // Saved as an index, since a pointer wouldn't fit a 32-bit word on a 64-bit platform.
    f.SP[1] = static_cast<std::uint32_t>(f.LP - f.stack.data());
    f.SP += 2;
    f.LP = f.SP;
    // Zero is the nil handle, so the first HLSTORE, VALLOC or LFREE on a local finds no stray
    // value to release.
    std::memset(f.SP, 0, static_cast<std::size_t>(locals) * sizeof(std::uint32_t));
    f.SP += locals;
}

void LEAVE(TRTframe &f)
{
    const std::int64_t result = Data(f);
    const std::int64_t lp = f.LP - f.stack.data();
    // LP[-3] the link word, LP[-2] the argument words, LP[-1] the caller's LP.
    if (lp < 3 || f.links.empty() || f.LP[-3] != f.links.size() - 1) [[unlikely]]
        throw ERangeError("Return without a call");
    // Both come from unsigned words, so they can't be negative; only their upper limits need a
    // check.
    const std::int64_t args = f.LP[-2];
    const std::int64_t callerLP = f.LP[-1];
    if (args > lp - 3 || callerLP > lp - 3 - args || result < 0 || result > f.SP - f.LP) [[unlikely]]
        throw ERangeError("Return from a broken routine frame");
    // The result is taken from the first words of the locals and lands where the arguments began.
    // With LP 5, two arguments and a result of two words, words 5 and 6 move to 0 and 1 and SP
    // becomes 2. A handle among them passes to the caller; other locals are dropped without a
    // release.
    std::uint32_t *to = f.LP - 3 - args;
    std::memmove(to, f.LP, static_cast<std::size_t>(result) * sizeof(std::uint32_t));
    f.SP = to + result;
    f.LP = f.stack.data() + callerLP;
    // Copied out, because pop_back destroys the entry.
    const TCallLink link = f.links.back();
    f.links.pop_back();
    f.IP = link.IP;
    f.CS = link.CS;
}

void NOP(TRTframe &) {}

void FORTEST(TRTframe &f)
{
    const std::int64_t offset = Data(f);
    // Steps onto the jump cell, so that if the loop goes on, the run loop's advance enters the
    // body instead of running that cell.
    ++f.IP;
    const std::int32_t counter = Load<I>(Local(f, offset, 1));
    Need(f, 1);
    // Read without popping: the bound stays on the stack for the whole loop, so the body must
    // leave the stack as it found it.
    const std::int32_t bound = Load<I>(f.SP - 1);
    // The bound itself is included: with bound 5, counter 5 still runs and 6 ends the loop. A
    // start above the bound skips the body altogether.
    if (bound < counter) {
        // The loop ends: its bound leaves the stack with it.
        --f.SP;
        Branch(f, 1);
    }
}

namespace {

using enum TOperand;

// The mnemonic is the routine's own name turned into text. Operand kinds left out stay none
// through the member defaults.
#define WORD(proc, ...) {proc, #proc, __VA_ARGS__}
const TScriptWord scriptWords[] = {
    WORD(ILIT, integer), {ILIT, "ICONST", integer}, WORD(FLIT, real), {FLIT, "FCONST", real},
    WORD(CLIT, complex), {CLIT, "CCONST", complex}, WORD(SLIT, literal),
    WORD(IVAR, address), WORD(FVAR, address), WORD(CVAR, address),
    WORD(ILVAR, offset), WORD(FLVAR, offset), WORD(CLVAR, offset),
    WORD(SVAR, stringSlot), WORD(SLVAR, offset), WORD(VLOAD, vectorSlot), WORD(VLLOAD, offset),
    WORD(VELOAD, vectorSlot, element), WORD(VLELOAD, offset, element),
    WORD(ISTORE, address), WORD(FSTORE, address), WORD(CSTORE, address), WORD(LSTORE, offset, words),
    WORD(SSTORE, stringSlot), WORD(VSTORE, vectorSlot), WORD(HLSTORE, offset),
    WORD(VESTORE, vectorSlot, element), WORD(VLESTORE, offset, element), WORD(VALLOC, offset, bytes),
    WORD(LINC, offset), WORD(LFREE, offset), WORD(DROP, words), WORD(DROPH),
    WORD(ItoF), WORD(ItoC), WORD(FtoC),
    WORD(notB), WORD(notI), WORD(BandB), WORD(BorB), WORD(BxorB), WORD(IandI), WORD(IorI), WORD(IxorI),
    WORD(Inegate), WORD(Fnegate), WORD(Cnegate), WORD(VInegate), WORD(VRnegate), WORD(VCnegate),
    WORD(IaddI), WORD(IaddF), WORD(IaddC), WORD(FaddI), WORD(FaddF), WORD(FaddC), WORD(CaddI), WORD(CaddF),
    WORD(CaddC), WORD(IsubI), WORD(IsubF), WORD(IsubC), WORD(FsubI), WORD(FsubF), WORD(FsubC), WORD(CsubI),
    WORD(CsubF), WORD(CsubC), WORD(ImultI), WORD(ImultF), WORD(ImultC), WORD(FmultI), WORD(FmultF),
    WORD(FmultC), WORD(CmultI), WORD(CmultF), WORD(CmultC), WORD(IdivI), WORD(IdivF), WORD(IdivC),
    WORD(FdivI), WORD(FdivF), WORD(FdivC), WORD(CdivI), WORD(CdivF), WORD(CdivC), WORD(ImodI),
    WORD(IeqI), WORD(IeqF), WORD(IeqC), WORD(FeqI), WORD(FeqF), WORD(FeqC), WORD(CeqI), WORD(CeqF),
    WORD(CeqC), WORD(IneqI), WORD(IneqF), WORD(IneqC), WORD(FneqI), WORD(FneqF), WORD(FneqC), WORD(CneqI),
    WORD(CneqF), WORD(CneqC), WORD(IgtI), WORD(IgtF), WORD(IgtC), WORD(FgtI), WORD(FgtF), WORD(FgtC),
    WORD(CgtI), WORD(CgtF), WORD(CgtC), WORD(IgteI), WORD(IgteF), WORD(IgteC), WORD(FgteI), WORD(FgteF),
    WORD(FgteC), WORD(CgteI), WORD(CgteF), WORD(CgteC), WORD(IltI), WORD(IltF), WORD(IltC), WORD(FltI),
    WORD(FltF), WORD(FltC), WORD(CltI), WORD(CltF), WORD(CltC), WORD(IlteI), WORD(IlteF), WORD(IlteC),
    WORD(FlteI), WORD(FlteF), WORD(FlteC), WORD(ClteI), WORD(ClteF), WORD(ClteC),
    WORD(SaddS), WORD(VLIST, bytes),
    WORD(VIaddI), WORD(VIaddF), WORD(VIaddC), WORD(VRaddI), WORD(VRaddF), WORD(VRaddC), WORD(VCaddI),
    WORD(VCaddF), WORD(VCaddC), WORD(IaddVI), WORD(IaddVR), WORD(IaddVC), WORD(FaddVI), WORD(FaddVR),
    WORD(FaddVC), WORD(CaddVI), WORD(CaddVR), WORD(CaddVC), WORD(VIaddVI), WORD(VIaddVR), WORD(VIaddVC),
    WORD(VRaddVI), WORD(VRaddVR), WORD(VRaddVC), WORD(VCaddVI), WORD(VCaddVR), WORD(VCaddVC),
    WORD(VIsubI), WORD(IsubVI), WORD(IsubVR), WORD(IsubVC), WORD(FsubVI), WORD(FsubVR), WORD(FsubVC),
    WORD(VImultI), WORD(ImultVI), WORD(VIdivI), WORD(IdivVI), WORD(VImodI), WORD(ImodVI), WORD(VImodVI),
    WORD(CALL, code), WORD(ENTER, words, words), WORD(LEAVE, words),
    WORD(BRZ, jump), WORD(BRA, jump), WORD(FORTEST, offset, jump), WORD(NOP), WORD(Halt),
};
#undef WORD

} // namespace

std::span<const TScriptWord> ScriptWords()
{
    return scriptWords;
}

const TScriptWord *FindScriptWord(Tproc proc)
{
    // The first match wins, so in the table the entry with the routine's own name has to come
    // before its alias: ILIT is found here, ICONST only by mnemonic.
    for (const TScriptWord &w : scriptWords)
        if (w.proc == proc)
            return &w;
    return nullptr;
}

const TScriptWord *FindScriptWord(const char *mnemonic)
{
    // The comparison respects case, and aliases are found too.
    for (const TScriptWord &w : scriptWords)
        if (std::strcmp(w.mnemonic, mnemonic) == 0)
            return &w;
    return nullptr;
}

// A word fills one cell plus those of its two operands: FORTEST takes three, and CLIT also three,
// as its one operand has two cells. A new kind wider than one cell needs its own case, or code
// that steps by these counts gets out of step.
int OperandCells(TOperand kind)
{
    switch (kind) {
    case TOperand::none:
        return 0;
    case TOperand::complex:
        return 2;
    default:
        return 1;
    }
}

} // namespace qelt
