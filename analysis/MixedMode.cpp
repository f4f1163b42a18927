/*
 * Turns single-ended S-matrices into mixed-mode ones and handles the names of their terms. A port
 * map, read from text cells or made by default, gives the transform M; each matrix is brought to
 * the wanted reference impedance and then multiplied by M on the left and its inverse on the
 * right. The row and column layout that M sets, differential ports first and common ones after
 * them, is the one MixedTermValue relies on to find a term.
 */
#include "analysis/MixedMode.h"

#include "numeric/NetworkParams.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>

namespace {

// Accepts blanks around the number and a leading plus, which from_chars itself refuses. The whole
// text must be used up, so "2x" fails, though value may already hold 2 by then; callers must not
// use value after a false result.
bool ReadInt(const std::string &text, int &value)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char *b = text.data() + first;
    const char *e = text.data() + last + 1;
    if (*b == '+')
        ++b;
    const auto [p, ec] = std::from_chars(b, e, value);
    return ec == std::errc() && p == e;
}

const char *BlockLetters(TModeBlock b)
{
    switch (b) {
    case TModeBlock::dd:
        return "dd";
    case TModeBlock::dc:
        return "dc";
    case TModeBlock::cd:
        return "cd";
    case TModeBlock::cc:
        return "cc";
    }
    return "dd";
}

} // namespace

// The column loop is the outer one, which decides the error reported first: with the rows ("1",
// "x") and ("1", "2") it is the duplicate 1 in row 1, not the "x" in row 0.
std::vector<TDiffPort> ReadPortMap(const std::vector<std::array<std::string, 2>> &cells, int ports)
{
    std::vector<TDiffPort> map(cells.size());
    std::set<int> seen;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < int(cells.size()); ++row) {
            int port = 0;
            if (!ReadInt(cells[std::size_t(row)][std::size_t(col)], port))
                throw EPortMapError("Invalid numeric in port mapping", row, col);
            // M is indexed by these numbers: one outside the network would write past it.
            if (port < 1 || port > ports)
                throw EPortMapError("Port number out of range in port mapping", row, col);
            // One set serves both columns, so a port cannot be positive in one pair and negative
            // in another.
            if (!seen.insert(port).second)
                throw EPortMapError("Duplicate value in port mapping", row, col);
            (col == 0 ? map[std::size_t(row)].plus : map[std::size_t(row)].minus) = port;
        }
    return map;
}

std::vector<TDiffPort> DefaultPortMap(int ports)
{
    std::vector<TDiffPort> map;
    for (int r = 1; r <= ports / 2; ++r)
        map.push_back({2 * r - 1, 2 * r});
    return map;
}

// Expects ports / 2 pairs that use every port once; otherwise M has no inverse. With ports 3 and 4
// as the second of two pairs, row 1 holds h and -h in columns 2 and 3, and row 3 holds h in both.
TCmatrix MixedModeTransform(int ports, const std::vector<TDiffPort> &map)
{
    TCmatrix M(ports);
    const double h = 1 / std::numbers::sqrt2;
    const int dports = int(map.size());
    for (int d = 0; d < dports; ++d) {
        const int p = map[std::size_t(d)].plus - 1;
        const int n = map[std::size_t(d)].minus - 1;
        M(d, p) = Tcomplex(h, 0);
        M(d, n) = Tcomplex(-h, 0);
        M(dports + d, p) = Tcomplex(h, 0);
        M(dports + d, n) = Tcomplex(h, 0);
    }
    return M;
}

std::vector<TCmatrix> MixedModeMatrices(const TMixedModeSource &source, const std::vector<TDiffPort> &map,
                                        double refImp)
{
    // M depends only on the map, so it is inverted once for all frequencies.
    const TCmatrix M = MixedModeTransform(source.ports, map);
    const TCmatrix Minv = MatInverse(M);
    std::vector<TCmatrix> out;
    out.reserve(source.matrices.size());
    for (const TCmatrix &S : source.matrices) {
        // Renormalised from the reference the matrices are stored at, which
        // need not be the reference the data came with.
        const TCmatrix Sz = refImp == source.matrixZ ? S : StoS(S, Tcomplex(source.matrixZ, 0), Tcomplex(refImp, 0));
        out.push_back(M * Sz * Minv);
    }
    return out;
}

std::string MixedTermName(const TMixedTerm &term)
{
    return std::string("S") + BlockLetters(term.block) + "[" + std::to_string(term.i) + "," + std::to_string(term.j) +
           "]";
}

bool ParseMixedTerm(const std::string &name, TMixedTerm &term)
{
    // Eight characters is the shortest term, as in "Sdd[2,1]"; testing the size first keeps the
    // fixed indexes below in range.
    if (name.size() < 8 || (name[0] != 'S' && name[0] != 's') || name[3] != '[' || name.back() != ']')
        return false;
    const std::string letters{char(std::tolower(name[1])), char(std::tolower(name[2]))};
    const std::pair<const char *, TModeBlock> blocks[] = {
        {"dd", TModeBlock::dd}, {"dc", TModeBlock::dc}, {"cd", TModeBlock::cd}, {"cc", TModeBlock::cc}};
    const auto b = std::find_if(std::begin(blocks), std::end(blocks), [&](auto &x) { return letters == x.first; });
    const auto comma = name.find(',');
    if (b == std::end(blocks) || comma == std::string::npos)
        return false;
    // Filled apart from the caller's term, which therefore stays unchanged when a number fails to
    // read.
    TMixedTerm t;
    t.block = b->second;
    if (!ReadInt(name.substr(4, comma - 4), t.i) || !ReadInt(name.substr(comma + 1, name.size() - comma - 2), t.j))
        return false;
    term = t;
    return true;
}

std::vector<TMixedTerm> MixedModeTerms(int dports)
{
    // Gives 4 * dports * dports terms: 16 for two differential ports, starting Scc[1,1], Sdc[1,1],
    // Scd[1,1], Sdd[1,1], Scc[1,2].
    std::vector<TMixedTerm> terms;
    for (int r = 1; r <= dports; ++r)
        for (int c = 1; c <= dports; ++c)
            for (TModeBlock b : {TModeBlock::cc, TModeBlock::dc, TModeBlock::cd, TModeBlock::dd})
                terms.push_back({b, r, c});
    return terms;
}

Tcomplex MixedTermValue(const TCmatrix &Smm, int dports, const TMixedTerm &term)
{
    // The first block letter picks the row half and the second the column half. With dports = 2,
    // Sdc[2,1] is element (1, 2). Both term numbers must lie in 1 .. dports.
    const bool commonRow = term.block == TModeBlock::cd || term.block == TModeBlock::cc;
    const bool commonCol = term.block == TModeBlock::dc || term.block == TModeBlock::cc;
    return Smm(term.i - 1 + (commonRow ? dports : 0), term.j - 1 + (commonCol ? dports : 0));
}
