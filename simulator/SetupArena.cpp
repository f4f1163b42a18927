#include "simulator/SetupArena.h"

#include "simulator/Circuit.h"
#include "simulator/JoinPlan.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The bytes of a block of port matrices and headers: blocks of less than a
// quarter of a huge page (a short sweep) stay on small pages, since a huge
// page is zeroed whole at its first touch; others take whole huge pages.
std::size_t SweepBlockBytes(std::size_t need)
{
    return need < kHugePage / 4 ? std::max(need, std::size_t(4096)) : std::max(kHugePage, need);
}

// What the auxiliaries of a netlist of that many pins and the tables of its
// nets may take at most: a tee a pin with its pins and matrices, a net's
// name and pins, and a rename's entry in the log.
std::size_t AuxiliaryBytes(int pins)
{
    constexpr std::size_t kAuxiliaryBytes = sizeof(Ttee) + 3 * sizeof(Tnode) + 2 * 9 * sizeof(Tcomplex) + 256;
    constexpr std::size_t kNetBytes = sizeof(QString) + 64 + 2 * sizeof(std::pair<Tnode *, QString>) + 6 * sizeof(int);
    return std::size_t(std::max(pins, 0)) * (kAuxiliaryBytes + kNetBytes);
}

} // namespace

std::size_t TresultsShape::BlockBytes(std::size_t size) const
{
    return size * P * P * sizeof(Tcomplex) * (noise ? 2 : 1);
}

std::size_t TresultsShape::Bytes() const
{
    const std::size_t blocks = (M + lanes - 1) / lanes;
    return M * sizeof(TCmatrix) * (noise ? 2 : 1) + BlockBytes(M) + (blocks + 2) * 64;
}

bool TresultsShape::OnSetupPage() const
{
    const std::size_t bytes = Bytes();
    return SweepBlockBytes(bytes) == kHugePage && bytes < kHugePage;
}

TresultsBlock TresultsBlock::Own(const TresultsShape &shape, bool touch)
{
    const std::size_t bytes = shape.Bytes();
    std::shared_ptr<TMemoryBlock> block = TMemoryBlock::Make(SweepBlockBytes(bytes));
    if (block && touch)
        block->Touch(bytes);
    return TresultsBlock(std::move(block));
}

void TresultsBlock::MakeLists(const TresultsShape &shape, TCmatrixList &S, TCmatrixList &N) const
{
    S = TCmatrixList(TBlockAllocator<TCmatrix>(FBlock));
    S.resize(shape.M);
    N = TCmatrixList(TBlockAllocator<TCmatrix>(FBlock));
    N.resize(shape.noise ? shape.M : 0);
}

TMatrixAllocator TresultsBlock::Piece(const TresultsShape &shape, std::size_t size) const
{
    return TMatrixAllocator(TMemoryBlock::Part(FBlock, shape.BlockBytes(size)));
}

TsetupRoom::TsetupRoom(const std::shared_ptr<TMemoryBlock> &page, std::size_t bytes)
    : FBlock(TMemoryBlock::Part(page, bytes))
{
    if (!FBlock)
        FBlock = TMemoryBlock::Make(bytes);
}

TsetupRoom::~TsetupRoom()
{
    if (FBlock)
        FBlock->Trim();
}

void TsetupArena::Open(std::size_t pins, std::size_t elements, const TresultsShape &results)
{
    const std::size_t resultBytes = results.Bytes();
    const bool onPage = results.OnSetupPage();
    // With the auxiliaries (a tee's three pins at most a pin): the plan's
    // room and the closed forms' table, a pointer's room a leaf.
    const std::size_t all = elements + pins;
    const std::size_t setup =
        AuxiliaryBytes(int(pins)) + TjoinPlan::Room(4 * pins, all) + 64 + all * sizeof(Tcircuit::TlanesSP) + 64;
    Close();
    // A set-up of less than a huge page alone stays on small pages (see
    // TMemoryBlock::Make).
    FPage = TMemoryBlock::Make(onPage ? std::max(resultBytes + setup, kHugePage) : setup);
    if (onPage)
        FResults = TMemoryBlock::Part(FPage, resultBytes);
}

void TsetupArena::Close()
{
    FPage.reset();
    FResults.reset();
}

TsetupRoom TsetupArena::Auxiliaries(int pins) const
{
    return TsetupRoom(FPage, AuxiliaryBytes(pins));
}

TsetupRoom TsetupArena::Plan(std::size_t bytes) const
{
    return TsetupRoom(FPage, bytes);
}

TMatrixAllocator TsetupArena::NetTables(const TsetupRoom &otherwise) const
{
    return FResults ? TMatrixAllocator(FResults) : otherwise.For<Tcomplex>();
}

void TsetupArena::NetTablesDone()
{
    if (FResults)
        FResults->Rewind();
}

TresultsBlock TsetupArena::TakeResults(const TresultsShape &shape)
{
    if (FResults)
        return TresultsBlock(std::move(FResults));
    return TresultsBlock::Own(shape, false);
}
