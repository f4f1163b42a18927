#pragma once
// JavaScript pages run through Qt's own engine, in a process of its own
// beside the program (automation/JsCore.h): the main thread keeps its input
// flowing while a script runs, so a Stop click reaches ShouldStop, which
// stops the engine even inside a loop that never calls the program, or
// inside one long call of the engine's own; and what the script holds is
// bounded by that process alone. Every member call of an automation object
// runs on the main thread, as a client's call would.
//
// Automation objects appear as JavaScript objects: a property without an
// index reads and writes as one ("chart.Title = 'x'"), a method or an
// indexed property is a function (an indexed property's put takes the value
// after the index: "curve.Points(3, p)"), a collection is iterable with
// for-of and callable for its default member ("Trellin.Charts(0)"). Names
// are found without regard to case; the global names of an object added
// with its members global are spelt as the type library spells them.
//
// The engine's process is the program "trellin_js" of the program folder;
// without it MakeJsEngine raises EAutoError ("JavaScript engine not
// available: ...").

#include "automation/ScriptEngine.h"

std::unique_ptr<TScriptEngine> MakeJsEngine();
