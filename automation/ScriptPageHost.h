#pragma once
// What a script page asks of the main window: running it for F9, which the
// shell does with the Stop button offered and the stop flag cleared around
// the run. The shell installs its host for the main window's lifetime; until
// then (and in tests that install none) F9 runs the script directly.

#include "platform/Seam.h"

class TScriptFrame;

class TScriptPageHost {
public:
    virtual ~TScriptPageHost() = default;
    virtual void Run(TScriptFrame &page);
};

template <>
TScriptPageHost &TSeam<TScriptPageHost>::Default();
inline TScriptPageHost &ScriptPageHost() { return TSeam<TScriptPageHost>::Get(); }
using TScriptPageHostScope = TSeamScope<TScriptPageHost>;
