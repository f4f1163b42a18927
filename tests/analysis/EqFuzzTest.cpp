// Random token strings fed to the compiler: every one compiles and runs or
// fails with a clean error of the program; nothing crashes or hangs.
#include "analysis/EqParser.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Whole tokens are mixed with broken ones, such as a lone quote, "1e" and a number beyond 32 bits,
// so that both the scanner and the grammar meet bad input.
const char *const tokens[] = {
    "X",     "S",       "N",    "B",     "Y",      "pi",    "Sin",   "ATan2", "Power", "Cmag",  "Round",
    "Clog10", "LogN",   "Real", "and",   "or",     "xor",   "not",   "mod",   "div",   "Float", "integer",
    "Bool",  "PTnone",  "0",    "1",     "2",      "7",     "-1",    "0.5",   "1e308", "3i",    "2.5i",
    "99999999999", "1.", "1e", "2147483647", "+", "-",   "*",     "/",     "^",     "(",     ")",
    ",",     "?",       ":",    ":=",    "<",      ">",     "<=",    ">=",    "<>",    "!=",    "=",
    "!",     "&",       ";",    ".",     "[",      "]",     "\"s\"", "\"",    "'q'",   "'",     "#",
    " ",     "\n",      "\t",   "\x01",  "\xff",   "_v",    "'S[2,1]'",
};

} // namespace

TEST(EqFuzz, RandomTokenStringsFailCleanly)
{
    // The fixed seed repeats the same strings on each run with a given standard library; the
    // distributions may differ between libraries.
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_real_distribution<double> value(-3.0, 3.0);

    TEQparser eq("fuzz");
    // Names outside this list leave type as it was handed in.
    eq.OnGetVariable = [](const std::string &name, TNumtype &type) {
        if (name == "X" || name == "_v")
            type = NTfloat;
        else if (name == "S" || name == "S[2,1]")
            type = NTcomplex;
        else if (name == "N")
            type = NTint;
        else if (name == "B")
            type = NTbool;
    };
    int reported = 0;
    std::string line;
    // Positions count from 1, and end may lie one past the text for errors found at its end. The
    // handler reads line by reference, so line must hold the text being compiled.
    eq.OnError = [&](const std::string &err, int start, int end) {
        ++reported;
        EXPECT_FALSE(err.empty());
        EXPECT_GE(start, 1);
        EXPECT_LE(start, end);
        EXPECT_LE(end, static_cast<int>(line.size()) + 1);
    };

    int compiled = 0;
    int ran = 0;
    for (int round = 0; round < 5000; ++round) {
        line.clear();
        const int n = length(rng);
        for (int k = 0; k < n; ++k) {
            line += tokens[pick(rng)];
            // Without the space neighbours can fuse into new tokens: "1" and "2" become 12, "<"
            // and "=" become "<=".
            if (rng() % 2)
                line += ' ';
        }
        SCOPED_TRACE(line);
        try {
            eq.Compile(line);
            // Compile can return normally with nothing to run, so the flag decides whether to go
            // on.
            if (!eq.Compiled)
                continue;
            ++compiled;
            // The variables are set whether or not the text uses them, and the integer and the
            // boolean also get fractional values.
            for (const char *name : {"X", "_v", "N", "B"})
                eq.SetVarF(name, value(rng));
            eq.SetVarC("S", Tcomplex{value(rng), value(rng)});
            eq.SetVarC("S[2,1]", Tcomplex{value(rng), value(rng)});
            eq.EvaluateC();
            ++ran;
        } catch (const ETrellinError &) {
            // Compile errors (the silent abort included), conversion and run faults.
        } catch (const std::exception &e) {
            ADD_FAILURE() << "unexpected exception: " << e.what();
        }
    }
    // The random strings reach every outcome.
    EXPECT_GT(compiled, 50);
    // Without these lower bounds the test would still pass if every string failed at its first
    // token.
    EXPECT_GT(ran, 50);
    EXPECT_GT(reported, 1000);
}
