#pragma once
// Where a netlist's elements are made: memory blocks (MemoryBlock.h) that
// take each element whole, its pins, matrices, property list and
// properties beside it. Made one by one on the heap, every element of a
// large netlist takes a kilobyte of fresh small pages, a fault each, which
// on a virtual machine costs several times the making; in a block they are
// dense, and past the block's first small pages they lie on huge pages.
// The memory goes with the block, when the last thing in it goes: an
// element taken out of its netlist, or outliving it, keeps its block.
//
// A netlist's builder makes its elements while a TelementScope of the
// netlist's arena lives (Tnet::ElementArena); the elements' and the
// properties' own operator new consult it.

#include "numeric/MemoryBlock.h"

#include <cstddef>
#include <memory>
#include <vector>

class TelementArena {
public:
    // Room for about that many elements more: a netlist that will be large
    // goes onto huge pages from its first element.
    void Reserve(int elements);
    // bytes for an object, or null when no block can be had.
    void *Take(std::size_t bytes, std::size_t align);
    // The block that holds at, or null.
    std::shared_ptr<TMemoryBlock> BlockHolding(const void *at) const;

private:
    std::vector<std::shared_ptr<TMemoryBlock>> FBlocks;
    bool FLarge = false;
};

// While one lives, the elements and properties made on this thread (with
// new, make_unique, clone or a factory) are made in arena's blocks.
class TelementScope {
public:
    explicit TelementScope(TelementArena &arena);
    ~TelementScope();
    TelementScope(const TelementScope &) = delete;
    TelementScope &operator=(const TelementScope &) = delete;

private:
    TelementArena *FPrevious;
};

// bytes from the arena of the scope alive on this thread, or null (no
// scope, or no room): the caller then takes them from the heap.
void *TakeFromElementArena(std::size_t bytes);
// The block of the arena of the scope alive on this thread that holds at,
// or null: where the parts of an object being made there go too.
std::shared_ptr<TMemoryBlock> ElementArenaBlock(const void *at);

// A member that keeps the block its object was made in (by the arena),
// for a deleting operator delete to know: null for an object on the heap,
// the stack or inside another. A copy finds its own.
class TarenaHome {
public:
    TarenaHome() : FBlock(ElementArenaBlock(this)) {}
    TarenaHome(const TarenaHome &) : TarenaHome() {}
    TarenaHome &operator=(const TarenaHome &) { return *this; }
    const std::shared_ptr<TMemoryBlock> &Block() const { return FBlock; }

private:
    std::shared_ptr<TMemoryBlock> FBlock;
};
