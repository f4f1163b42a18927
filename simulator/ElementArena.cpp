#include "simulator/ElementArena.h"

#include <algorithm>

namespace {

// The arena of the TelementScope alive on this thread.
thread_local TelementArena *tArena = nullptr;

// A netlist's element with its parts takes about this much (a two-pin
// element with one property takes 800 to 900 bytes).
constexpr std::size_t kElementBytes = 1024;
// An arena's block: address space only, pages are taken as they are
// touched; its first part on small pages (about 250 elements).
constexpr std::size_t kArenaBytes = std::size_t(64) << 20;
constexpr std::size_t kArenaSmallPart = std::size_t(256) << 10;
// A netlist reserved for more than this goes onto a huge page at once: on a
// virtual machine a fresh small page's first touch costs some 15 us, a
// huge page's (zeroed whole) some 150 us, so about ten small pages pay one.
constexpr std::size_t kArenaSmallReserve = std::size_t(48) << 10;

} // namespace

void TelementArena::Reserve(int elements)
{
    if (std::size_t(std::max(elements, 0)) * kElementBytes <= kArenaSmallReserve)
        return;
    FLarge = true;
    // The small pages of the first block not yet used are passed over.
    if (FBlocks.size() == 1 && FBlocks.back()->Used() < kArenaSmallPart)
        FBlocks.back()->Take(kArenaSmallPart - FBlocks.back()->Used(), 1);
}

void *TelementArena::Take(std::size_t bytes, std::size_t align)
{
    if (!FBlocks.empty())
        if (void *at = FBlocks.back()->Take(bytes, align))
            return at;
    std::shared_ptr<TMemoryBlock> block =
        TMemoryBlock::Make(std::max(kArenaBytes, bytes), FBlocks.empty() && !FLarge ? kArenaSmallPart : 0);
    if (!block)
        return nullptr;
    FBlocks.push_back(std::move(block));
    return FBlocks.back()->Take(bytes, align);
}

std::shared_ptr<TMemoryBlock> TelementArena::BlockHolding(const void *at) const
{
    for (auto b = FBlocks.rbegin(); b != FBlocks.rend(); ++b)
        if ((*b)->Holds(at))
            return *b;
    return nullptr;
}

TelementScope::TelementScope(TelementArena &arena) : FPrevious(tArena)
{
    tArena = &arena;
}

TelementScope::~TelementScope()
{
    tArena = FPrevious;
}

void *TakeFromElementArena(std::size_t bytes)
{
    return tArena ? tArena->Take(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__) : nullptr;
}

std::shared_ptr<TMemoryBlock> ElementArenaBlock(const void *at)
{
    return tArena ? tArena->BlockHolding(at) : nullptr;
}
