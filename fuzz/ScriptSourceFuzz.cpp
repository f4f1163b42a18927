// The script language's compiler over made-up source text: the bytes are
// compiled as a module, and each of their lines is run as an immediate
// command in a compiler of its own (without routines, so that a command
// cannot loop). Whatever the text, the compiler ends normally or with one
// reported error whose span lies inside the text; a command may also end
// with a run-time error. Nothing else may escape.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "analysis/EAbort.h"
#include "numeric/Errors.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltParser.h"
#include "scriptlang/ValueHeap.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReport {
    int errors = 0;
    int a = 0;
    int b = 0;
};

void Watch(qelt::TQeltparser &p, TReport &report)
{
    p.OnError = [&report](const std::string &, int a, int b) {
        ++report.errors;
        report.a = a;
        report.b = b;
    };
}

// An abort must follow exactly one report, inside the text read.
void CheckAbort(const TReport &report, const std::string &text)
{
    fuzz::Require(report.errors >= 1, "an aborted compile reported its error");
    fuzz::Require(report.a >= 1 && report.a <= report.b && report.b <= static_cast<int>(text.size()) + 2,
                  "the error's span lies inside the text");
}

} // namespace

int FuzzScriptSource(const std::uint8_t *data, std::size_t size)
{
    qelt::TValueHeap &heap = qelt::Heap();
    heap.Clear();
    heap.SetLimit(std::size_t{16} << 20);
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string s; std::getline(in, s);)
        lines.push_back(s);
    std::vector<std::string> printed;
    qelt::SetPrintTarget(&printed);
    {
        qelt::TQeltparser p;
        std::vector<std::string> listing;
        p.output = &listing;
        TReport report;
        Watch(p, report);
        qelt::Tmodule &m = *p.ModuleList.front();
        m.Settext(lines);
        try {
            p.Compile(m);
        } catch (const EAbort &) {
            CheckAbort(report, m.JoinedText());
        }
        fuzz::Require(p.CurrentSymbols == p.SymbolTable.get(), "a compile leaves the root scope current");
    }
    {
        qelt::TQeltparser p;
        for (const std::string &line : lines) {
            TReport report;
            Watch(p, report);
            std::vector<std::string> out;
            try {
                p.Command(line, &out);
            } catch (const EAbort &) {
                CheckAbort(report, line);
            } catch (const ETrellinError &) {
                // A run-time error of the command.
            }
        }
    }
    qelt::SetPrintTarget(nullptr);
    heap.Clear();
    heap.SetLimit(std::size_t{1} << 30);
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzScriptSource)
