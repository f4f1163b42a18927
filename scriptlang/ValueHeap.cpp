/*
 * Keeps script strings and reference-counted vector blocks in a table of entries, and gives
 * callers handles that are an entry's index plus one. New values pass the handle limit, have their
 * bytes counted against the byte limit and then take a slot; Release undoes this and queues the
 * number for reuse. Live handles, held bytes and the free list must change together, or the limits
 * drift.
 */
#include "scriptlang/ValueHeap.h"

#include "analysis/DynBlock.h"
#include "numeric/Errors.h"

#include <cstring>
#include <limits>
#include <utility>

namespace qelt {

namespace {

// Handles in use at once; far above what a script holds in its variables
// and stack, low enough that leaking code fails long before memory does.
constexpr std::size_t MaxHandles = std::size_t{1} << 24;

std::size_t StringBytes(const std::u16string &s)
{
    return sizeof(std::u16string) + s.size() * sizeof(char16_t);
}

} // namespace

TValueHeap::~TValueHeap()
{
    Clear();
}

// The reference points into the entries vector, so it must not be used after Place, which may grow
// the vector and move them.
TValueHeap::TEntry &TValueHeap::Entry(Thandle h, TKind kind)
{
    if (h == 0 || h > entries.size() || entries[h - 1].kind != kind) [[unlikely]]
        throw ERangeError(std::string("Invalid ") + (kind == TKind::string ? "string" : "vector") +
                          " value " + std::to_string(h));
    return entries[h - 1];
}

void TValueHeap::Account(std::size_t bytes)
{
    // Compared by subtraction so that the sum cannot overflow; the first test keeps limit - bytes
    // from wrapping. With limit 100 and held 70, 30 bytes fit and 40 throw.
    if (bytes > limit || held > limit - bytes)
        throw ERangeError("Out of memory for strings and vectors: a script may hold at most " +
                          std::to_string(limit >> 20) + " MB");
    held += bytes;
}

Thandle TValueHeap::Place(TKind kind, void *ptr)
{
    Thandle h;
    if (!freeHandles.empty()) {
        h = freeHandles.back();
        freeHandles.pop_back();
    } else {
        entries.emplace_back();
        h = static_cast<Thandle>(entries.size());
    }
    entries[h - 1] = TEntry{kind, ptr};
    ++live;
    return h;
}

Thandle TValueHeap::NewString(std::u16string text)
{
    if (text.empty())
        return 0;
    if (live >= MaxHandles)
        throw ERangeError("Too many strings and vectors");
    Account(StringBytes(text));
    return Place(TKind::string, new std::u16string(std::move(text)));
}

Thandle TValueHeap::CopyString(Thandle h)
{
    if (h == 0)
        return 0;
    return NewString(String(h));
}

Thandle TValueHeap::Concat(Thandle left, Thandle right)
{
    // Entry is called only for its check: a bad handle throws even when the other side is nil.
    if (right == 0)
        return left == 0 ? 0 : (Entry(left, TKind::string), left);
    if (left == 0)
        return (Entry(right, TKind::string), right);
    if (left == right) {
        // One handle on both sides (never compiled, but possible in made-up code).
        const std::u16string copy = String(right);
        // Releasing right as below would free the result, since both are one handle.
        Account(copy.size() * sizeof(char16_t));
        static_cast<std::u16string *>(Entry(left, TKind::string).ptr)->append(copy);
        return left;
    }
    auto *l = static_cast<std::u16string *>(Entry(left, TKind::string).ptr);
    const std::u16string &r = String(right);
    // Only the added characters are counted; Release(right) then gives back right's whole share.
    // For "ab" and "cde", the count ends at one string object plus 10 bytes.
    Account(r.size() * sizeof(char16_t));
    l->append(r);
    Release(right);
    return left;
}

const std::u16string &TValueHeap::String(Thandle h)
{
    static const std::u16string empty;
    if (h == 0)
        return empty;
    return *static_cast<std::u16string *>(Entry(h, TKind::string).ptr);
}

Thandle TValueHeap::NewVector(std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    if (live >= MaxHandles)
        throw ERangeError("Too many strings and vectors");
    Account(bytes);
    void *block;
    try {
        block = DynAlloc(bytes);
    } catch (...) {
        // The bytes were counted before the allocation, so a failed one has to give them back.
        Unaccount(bytes);
        throw;
    }
    return Place(TKind::vector, block);
}

Thandle TValueHeap::Share(Thandle h)
{
    if (h == 0)
        return 0;
    if (live >= MaxHandles)
        throw ERangeError("Too many strings and vectors");
    // No bytes are counted: a block counts once, however many handles share it.
    void *block = Entry(h, TKind::vector).ptr;
    DynAddRef(block);
    return Place(TKind::vector, block);
}

TVectorData TValueHeap::Vector(Thandle h)
{
    if (h == 0)
        return {};
    void *block = Entry(h, TKind::vector).ptr;
    return {block, static_cast<std::size_t>(DynSize(block))};
}

TVectorData TValueHeap::UniqueVector(Thandle h)
{
    if (h == 0)
        return {};
    TEntry &e = Entry(h, TKind::vector);
    const auto bytes = static_cast<std::size_t>(DynSize(e.ptr));
    if (DynRefCount(e.ptr) >= 2) {
        // The private copy is a second block. Two handles on 80 bytes hold 80 before this and 160
        // after.
        Account(bytes);
        e.ptr = DynUnique(e.ptr);
    }
    return {e.ptr, bytes};
}

void TValueHeap::Free(TEntry &e)
{
    if (e.kind == TKind::string) {
        auto *s = static_cast<std::u16string *>(e.ptr);
        Unaccount(StringBytes(*s));
        delete s;
    } else if (e.kind == TKind::vector) {
        // Only the last reference gives the bytes back; this must be read before DynRelease, which
        // may free the block.
        if (DynRefCount(e.ptr) <= 1)
            Unaccount(static_cast<std::size_t>(DynSize(e.ptr)));
        DynRelease(e.ptr);
    }
    // Marks the slot free, so a second release of the handle throws until Place reuses the number.
    e = TEntry{};
}

void TValueHeap::Release(Thandle h)
{
    if (h == 0)
        return;
    if (h > entries.size() || entries[h - 1].kind == TKind::free) [[unlikely]]
        throw ERangeError("Invalid string or vector value " + std::to_string(h));
    Free(entries[h - 1]);
    freeHandles.push_back(h);
    --live;
}

void TValueHeap::Clear()
{
    for (TEntry &e : entries)
        Free(e);
    entries.clear();
    freeHandles.clear();
    live = 0;
    held = 0;
}

TValueHeap &Heap()
{
    thread_local TValueHeap heap;
    return heap;
}

} // namespace qelt
