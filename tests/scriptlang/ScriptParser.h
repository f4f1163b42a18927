#pragma once
// A compiler with its error, listing and print output captured, and helpers
// that compile a module's text or evaluate a line.
#include "analysis/EAbort.h"
#include "scriptlang/QeltBuiltins.h"
#include "scriptlang/QeltParser.h"
#include "scriptlang/ValueHeap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace scripttest {

inline std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string s; std::getline(in, s);)
        lines.push_back(s);
    return lines;
}

struct Script {
    Script()
    {
        p.OnError = [this](const std::string &e, int a, int b) {
            errors.push_back(e);
            span = {a, b};
        };
        p.output = &listing;
        qelt::SetPrintTarget(&printed);
    }
    ~Script() { qelt::SetPrintTarget(nullptr); }

    qelt::TQeltparser p;
    std::vector<std::string> listing;
    std::vector<std::string> printed;
    std::vector<std::string> errors;
    std::pair<int, int> span{0, 0};

    std::string Error() const { return errors.empty() ? std::string() : errors.back(); }

    // Compiles the text into the first module; false on an error.
    bool Compile(const std::string &text, qelt::Tmodule *m = nullptr)
    {
        if (m == nullptr)
            m = p.ModuleList.front().get();
        m->Settext(SplitLines(text));
        listing.clear();
        p.output = &listing;
        try {
            p.Compile(*m);
            return true;
        } catch (const EAbort &) {
            return false;
        }
    }

    // Evaluates an expression; false on a compile error.
    bool Eval(const std::string &line)
    {
        listing.clear();
        try {
            p.execute(line, &listing);
            return true;
        } catch (const EAbort &) {
            return false;
        }
    }

    bool Command(const std::string &line)
    {
        try {
            p.Command(line, &listing);
            return true;
        } catch (const EAbort &) {
            return false;
        }
    }
};

} // namespace scripttest
