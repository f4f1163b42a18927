#pragma once
// Where a solve puts what it makes: the auxiliary elements and the tables of
// their nets, the join plan, the closed forms' table, and the sweep's
// results. Made one by one on the heap, a set-up takes fresh small pages, a
// fault each (dear on a virtual machine: some 15 us a page), where a huge
// page is zeroed whole at its first touch (0.15 ms, and some 4 ms when the
// host has to back it). So:
// - a set-up of less than a huge page alone stays on small pages;
// - a sweep whose results fill a good part of a huge page but not all puts
//   them on one, and the set-up takes the room they leave on it as far as
//   it fits: the results' part is taken first, so that they always fit;
// - the set-up's rooms follow one another on the page, each trimmed to what
//   it used, so that together they take the fewest pages;
// - tables that live only while the auxiliaries go in take the room the
//   results will fill (the sweep writes them much later): its pages are
//   touched for them once.
// Whatever does not fit goes to a block of its own, and a request beyond a
// room goes to the heap: placement never changes what is computed.

#include "numeric/Cmatrix.h"
#include "numeric/MemoryBlock.h"

#include <cstddef>
#include <memory>

// What a sweep's results hold: M frequencies of P ports, both lists with
// noise, solved in blocks of `lanes` frequencies.
struct TresultsShape {
    std::size_t M = 0, P = 0;
    bool noise = false;
    std::size_t lanes = 1;
    // The port matrices of a block of `size` frequencies: each block takes
    // them as one piece of the results' block, so that the threads write
    // apart (whole cache lines each).
    std::size_t BlockBytes(std::size_t size) const;
    // The lists' headers and every port matrix, each block's piece on a cache line.
    std::size_t Bytes() const;
    // Whether they take a part of the set-up's huge page: they fill only a part of one.
    bool OnSetupPage() const;
};

// A sweep's results: the lists and every port matrix in one block, a piece
// for each block of frequencies. A block of its own would cost a further
// thread fresh pages (a huge page's first touch costs milliseconds, and
// more while other threads take theirs), where the lists' block is taken
// once however many threads fill it.
class TresultsBlock {
public:
    TresultsBlock() = default;
    explicit TresultsBlock(std::shared_ptr<TMemoryBlock> block) : FBlock(std::move(block)) {}
    // A block of its own, its pages taken now when touch is set (for a
    // thread with nothing else to do meanwhile).
    static TresultsBlock Own(const TresultsShape &shape, bool touch);
    // Lists of M (with noise, of M as well) in the block.
    void MakeLists(const TresultsShape &shape, TCmatrixList &S, TCmatrixList &N) const;
    // The storage of the port matrices of a block of size frequencies: its
    // piece of the block (the heap when the block has no room left).
    TMatrixAllocator Piece(const TresultsShape &shape, std::size_t size) const;
    explicit operator bool() const { return bool(FBlock); }

private:
    std::shared_ptr<TMemoryBlock> FBlock;
};

// A room for one purpose of the set-up: a part of the page where it has
// room, else a block of its own. When the room goes, what it did not use
// goes back to the page for the next room (see TMemoryBlock::Trim).
class TsetupRoom {
public:
    TsetupRoom(const std::shared_ptr<TMemoryBlock> &page, std::size_t bytes);
    ~TsetupRoom();
    TsetupRoom(const TsetupRoom &) = delete;
    TsetupRoom &operator=(const TsetupRoom &) = delete;
    template <typename T> TBlockAllocator<T> For() const { return TBlockAllocator<T>(FBlock); }

private:
    std::shared_ptr<TMemoryBlock> FBlock;
};

class TsetupArena {
public:
    // Readies the page of a solve of a netlist of that many pins and
    // elements, whose results are of that shape. Lets go of the last one's.
    void Open(std::size_t pins, std::size_t elements, const TresultsShape &results);
    // Lets go of the page; the results keep their part, and so the page.
    void Close();

    // The auxiliaries of a netlist of that many pins, with their pins and
    // matrices, and the tables of their nets.
    TsetupRoom Auxiliaries(int pins) const;
    // The join plan's tables of that many bytes (TjoinPlan::Room).
    TsetupRoom Plan(std::size_t bytes) const;
    // Tables that live only while the auxiliaries go in: the results' part
    // when there is one, else the room they go with. NetTablesDone once
    // they are gone.
    TMatrixAllocator NetTables(const TsetupRoom &otherwise) const;
    void NetTablesDone();
    // A table of count T that lives as long as the sweep.
    template <typename T> TBlockAllocator<T> SweepTable(std::size_t count) const
    {
        return TBlockAllocator<T>(TMemoryBlock::Part(FPage, count * sizeof(T)));
    }
    // The results' block of the sweep: the results' part of the page when it
    // has one (once), else a block of its own.
    TresultsBlock TakeResults(const TresultsShape &shape);

private:
    std::shared_ptr<TMemoryBlock> FPage, FResults;
};
