#pragma once
// The heap values of the script language: strings and vectors. A stack word
// or a variable's storage holds a 32-bit handle of one (0 is nil: the empty
// string, or a vector with no elements). Each handle owns one string, or one
// reference of a vector block (analysis/DynBlock.h), so copying a value makes
// a new handle and dropping a value releases its handle.
//
// Every use checks the handle: a word that is no live handle of the wanted
// kind raises ERangeError and never reaches memory, so that code made any
// other way than by the compiler cannot corrupt the program. The heap also
// keeps a bound on the bytes it holds, so that a runaway script fails with a
// message instead of taking the machine's memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qelt {

using Thandle = std::uint32_t;

// A vector's data and byte size; nil gives no data and 0 bytes.
struct TVectorData {
    void *data = nullptr;
    std::size_t bytes = 0;
};

class TValueHeap {
public:
    TValueHeap() = default;
    ~TValueHeap();
    TValueHeap(const TValueHeap &) = delete;
    TValueHeap &operator=(const TValueHeap &) = delete;

    // Strings. The empty text is nil.
    Thandle NewString(std::u16string text);
    Thandle CopyString(Thandle h);
    // The left text followed by the right; both handles are consumed.
    Thandle Concat(Thandle left, Thandle right);
    // The text; empty for nil.
    const std::u16string &String(Thandle h);

    // Vectors. A new block of zeroed bytes; no size is nil.
    Thandle NewVector(std::size_t bytes);
    // Another reference of h's block (nil stays nil).
    Thandle Share(Thandle h);
    TVectorData Vector(Thandle h);
    // Copy on write: h's block made private to h.
    TVectorData UniqueVector(Thandle h);

    // Frees the string or drops the block reference; nil is nothing.
    void Release(Thandle h);

    // Bytes of strings and vector blocks the heap may hold at once.
    void SetLimit(std::size_t bytes) { limit = bytes; }
    std::size_t Limit() const { return limit; }
    std::size_t HeldBytes() const { return held; }
    // Handles in use.
    std::size_t Live() const { return live; }
    // Frees every value (between runs of a fuzzer, at the end of a test).
    void Clear();

private:
    enum class TKind : std::uint8_t { free, string, vector };
    struct TEntry {
        TKind kind = TKind::free;
        void *ptr = nullptr; // std::u16string * or block data
    };

    TEntry &Entry(Thandle h, TKind kind);
    Thandle Place(TKind kind, void *ptr);
    void Account(std::size_t bytes);
    void Unaccount(std::size_t bytes) { held -= bytes; }
    void Free(TEntry &e);

    std::vector<TEntry> entries;
    std::vector<Thandle> freeHandles;
    std::size_t live = 0;
    std::size_t held = 0;
    std::size_t limit = std::size_t{1} << 30;
};

// The heap of this thread: the script language runs on the user-interface
// thread, and tests and fuzzers use theirs.
TValueHeap &Heap();

} // namespace qelt
