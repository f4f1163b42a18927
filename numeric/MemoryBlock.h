#pragma once
// One large buffer handed out in pieces to many containers filled at once
// (the matrices of a file's frequencies, the points of its curves), with an
// allocator that takes from it. A big buffer lies on huge pages (see
// HugePages.h), so its first touch costs a few faults where thousands of
// small allocations cost one fault each page. A piece is never given back
// on its own: the buffer goes when the last allocator that knows it does.
//
// The allocator without a block is the ordinary heap; a request the block
// cannot serve goes there too. A copy of a container goes to the heap
// (select_on_container_copy_construction); a move and a swap carry the
// block with the storage, so storage always goes back to an allocator of
// the block it came from.

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

class TMemoryBlock {
public:
    // A buffer of bytes (reserved; pages are taken as they are touched).
    // Null when the system refuses the reservation. Its first smallFirst
    // bytes stay on small pages and the rest starts on a huge page's
    // boundary: a block that may be filled little or much (a netlist's
    // elements) costs a small fill a few small pages, where a huge page is
    // zeroed whole at its first touch, and a large fill few faults.
    static std::shared_ptr<TMemoryBlock> Make(std::size_t bytes, std::size_t smallFirst = 0);
    // A block of bytes inside whole, taken from it as one piece (null when
    // whole is null or has no room left): containers of different lifetimes
    // can share one huge page, each with room of its own. A part keeps whole
    // alive.
    static std::shared_ptr<TMemoryBlock> Part(const std::shared_ptr<TMemoryBlock> &whole, std::size_t bytes);
    ~TMemoryBlock();
    TMemoryBlock(const TMemoryBlock &) = delete;
    TMemoryBlock &operator=(const TMemoryBlock &) = delete;

    // The next piece of bytes aligned to align (a power of two up to 64),
    // or null when the block has no room left. Safe from several threads.
    void *Take(std::size_t bytes, std::size_t align);
    // Takes the faults of the pages of its first bytes now (capped at its
    // size), so that their first use does not: for a thread with nothing
    // else to do while another readies the work. Only before anything is
    // taken from that part.
    void Touch(std::size_t bytes);
    // Gives the room a part has not handed out back to its whole, when the
    // part is the whole's last piece: the next part then starts where this
    // one's use ends, on the pages it touched, where a part reserved for the
    // most it might need would leave them partly unused. Past it the part
    // hands out nothing more (its containers go to the heap). By the one
    // thread that takes from the whole, before another reads the part.
    void Trim();
    // Hands its room out again from its start, for a scratch that is done
    // with: only when nothing taken from it is in use any more, and no other
    // thread takes from it meanwhile.
    void Rewind() { FUsed.store(0, std::memory_order_relaxed); }
    // How much has been handed out.
    std::size_t Used() const { return FUsed.load(std::memory_order_relaxed); }
    bool Holds(const void *p) const
    {
        const char *c = static_cast<const char *>(p);
        return c >= FBegin && c < FBegin + FSize;
    }

private:
    TMemoryBlock(char *mapped, std::size_t mappedSize, char *begin, std::size_t size)
        : FMapped(mapped), FMappedSize(mappedSize), FBegin(begin), FSize(size)
    {
    }
    char *FMapped; // what the system gave, FBegin rounded up inside it; null for a part
    std::size_t FMappedSize;
    std::shared_ptr<TMemoryBlock> FWhole; // of a part
    char *FBegin;
    std::size_t FSize;
    std::atomic<std::size_t> FUsed{0};
};

template <typename T>
class TBlockAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_copy_assignment = std::false_type;
    using is_always_equal = std::false_type;

    TBlockAllocator() noexcept = default;
    explicit TBlockAllocator(std::shared_ptr<TMemoryBlock> block) noexcept : FBlock(std::move(block)) {}
    template <typename U>
    TBlockAllocator(const TBlockAllocator<U> &other) noexcept : FBlock(other.Block())
    {
    }

    T *allocate(std::size_t n)
    {
        if (FBlock && n <= std::size_t(-1) / sizeof(T))
            if (void *p = FBlock->Take(n * sizeof(T), alignof(T)))
                return static_cast<T *>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (!FBlock || !FBlock->Holds(p))
            std::allocator<T>().deallocate(p, n);
    }
    TBlockAllocator select_on_container_copy_construction() const { return {}; }

    const std::shared_ptr<TMemoryBlock> &Block() const noexcept { return FBlock; }
    template <typename U>
    bool operator==(const TBlockAllocator<U> &other) const noexcept
    {
        return FBlock == other.Block();
    }

private:
    std::shared_ptr<TMemoryBlock> FBlock;
};
