#pragma once
// The language's built-in functions and constants, one row each.

#include "automation/vbscript/VbsValue.h"

#include <random>
#include <vector>

using TVbsArgs = std::vector<TVbsValue>;

// What the functions keep between calls of one engine.
struct TVbsBuiltinState {
    std::mt19937 Random{12345};
    float LastRandom = 0;
};

struct TVbsBuiltin {
    const char *Name;
    int MinArgs;
    int MaxArgs;
    TVbsValue (*Run)(TVbsBuiltinState &state, const TVbsArgs &args);
};

// The function of that lower-cased name, or null.
const TVbsBuiltin *FindVbsBuiltin(const QString &key);
// The constant of that lower-cased name (vbCrLf, vbYesNo ...), if there is one.
bool FindVbsConstant(const QString &key, TVbsValue &value);
