#pragma once
// The numbers of a large text's lines parsed ahead on the threads of the
// global thread pool, for a reader that then walks the lines in order: a
// line whose items before any "!" are all plain numbers (as from_chars
// reads them, with or without a leading "+", finite) gets its values; any other line (blank, comment,
// option, keyword, words, a number from_chars does not take) is left to the
// reader's own rules. Lines are split as TTextLines splits the bytes.

#include <QtGlobal>

#include <string_view>

#include <memory>
#include <vector>

class TNumberLines {
public:
    TNumberLines();
    ~TNumberLines();
    TNumberLines(const TNumberLines &) = delete;
    TNumberLines &operator=(const TNumberLines &) = delete;

    // Parses text (the bytes after any byte-order mark) when that pays: on
    // more than one of the threads work should use now (WorkThreads) and
    // past a size. Reports through
    // ReadProgress as done of total, and raises EReadCancelled when the
    // user stops the read. False: nothing was parsed ahead.
    bool Parse(std::string_view text, qint64 done, qint64 total);
    // The values of line index (from 0), count of them; null when the
    // line is not plain numbers or nothing was parsed ahead.
    const double *Values(qsizetype line, int &count) const
    {
        if (line < 0 || line >= qsizetype(FLines.size()) || FLines[std::size_t(line)].count <= 0) {
            count = 0;
            return nullptr;
        }
        const TLine &l = FLines[std::size_t(line)];
        count = l.count;
        return l.values;
    }

private:
    struct TLine {
        const double *values = nullptr;
        int count = -1;
    };
    struct TChunk;
    std::vector<TLine> FLines;
    std::vector<std::unique_ptr<TChunk>> FChunks;
};
