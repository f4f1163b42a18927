#include "data/NumberLines.h"

#include "data/ReadCancelled.h"
#include "numeric/HugePages.h"
#include "platform/ParallelFor.h"
#include "platform/ReadProgress.h"


#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Separators as the Touchstone items are split: blank, tab, comma and
// every control character.
bool IsSep(char c) { return c == ' ' || c == '\t' || c == ',' || static_cast<unsigned char>(c) < 0x20; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char *SkipSeps(const char *p, const char *e)
{
    while (p != e && IsSep(*p))
        ++p;
    return p;
}

// Below this many bytes the threads cost more than they save.
constexpr std::size_t MinParallelBytes = 4 << 20;

} // namespace

struct TNumberLines::TChunk {
    std::string_view text; // whole lines
    std::vector<double> values;
    std::vector<std::pair<std::size_t, int>> lines; // first value, count (-1: not plain numbers)

    void Parse(const std::atomic<bool> &stop)
    {
        const char *p = text.data();
        const char *e = p + text.size();
        values.reserve(text.size() / 16);
        AdviseHugePages(values.data(), values.capacity() * sizeof(double));
        while (p < e) {
            if (stop.load(std::memory_order_relaxed))
                return;
            // The line ends as TTextLines ends it: at LF, or at a CR before it.
            const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(e - p)));
            if (!nl)
                nl = e;
            const char *end = static_cast<const char *>(std::memchr(p, '\r', std::size_t(nl - p)));
            if (!end)
                end = nl;
            const char *next = end + 1;
            if (end < e && *end == '\r' && end + 1 < e && end[1] == '\n')
                ++next;
            const char *cut = static_cast<const char *>(std::memchr(p, '!', std::size_t(end - p)));
            if (!cut)
                cut = end;
            const std::size_t first = values.size();
            lines.emplace_back(first, ParseLine(p, cut));
            p = next;
        }
    }

    // The count of numbers of the line, or -1 with none kept.
    int ParseLine(const char *q, const char *e)
    {
        q = SkipSeps(q, e);
        if (q == e || *q == '#' || *q == '[')
            return -1;
        const std::size_t first = values.size();
        while (q != e) {
            double x = 0;
            // from_chars refuses a leading "+", which instruments and
            // "%+e" writers put before every positive number; "+-1" and
            // "+inf" stay refused.
            const char *at = q + 1 < e && *q == '+' && (IsDigit(q[1]) || q[1] == '.') ? q + 1 : q;
            const auto r = std::from_chars(at, e, x, std::chars_format::general);
            if (r.ec != std::errc() || (r.ptr != e && !IsSep(*r.ptr)) || r.ptr - q >= 128 || !std::isfinite(x)) {
                values.resize(first);
                return -1;
            }
            values.push_back(x);
            q = SkipSeps(r.ptr, e);
        }
        return int(values.size() - first);
    }
};

TNumberLines::TNumberLines() = default;
TNumberLines::~TNumberLines() = default;

bool TNumberLines::Parse(std::string_view text, qint64 done, qint64 total)
{
    const int threads = WorkThreads();
    if (threads < 2 || text.size() < MinParallelBytes)
        return false;
    // A few chunks a thread, cut after a line end, so that a slow thread
    // holds up little.
    const std::size_t want = std::max<std::size_t>(text.size() / std::size_t(4 * threads), 1 << 20);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(at + want, text.size());
        if (end < text.size()) {
            const void *nl = std::memchr(text.data() + end, '\n', text.size() - end);
            end = nl ? std::size_t(static_cast<const char *>(nl) - text.data()) + 1 : text.size();
        }
        auto c = std::make_unique<TChunk>();
        c->text = text.substr(at, end - at);
        FChunks.push_back(std::move(c));
        at = end;
    }
    std::atomic<bool> stop{false};
    const int n = int(FChunks.size());
    try {
        ParallelFor(
            n, [&](int k) { FChunks[std::size_t(k)]->Parse(stop); },
            [&](int ready) {
                if (!ReadProgress().Report(done * ready / n, total)) {
                    stop = true;
                    throw EReadCancelled();
                }
            });
    } catch (...) {
        FChunks.clear();
        throw;
    }
    std::size_t lineCount = 0;
    for (const auto &c : FChunks)
        lineCount += c->lines.size();
    FLines.reserve(lineCount);
    for (const auto &c : FChunks)
        for (const auto &[first, count] : c->lines)
            FLines.push_back({count > 0 ? c->values.data() + first : nullptr, count});
    return true;
}
