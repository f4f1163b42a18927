#pragma once
// JavaScript pages run through Qt's own engine. The script runs on a thread
// of its own so that the main thread keeps its input flowing: a Stop click
// reaches ShouldStop, which interrupts the engine even inside a loop that
// never calls the program. Every member call of an automation object is
// carried over to the main thread and runs there, as a client's call would.
//
// Automation objects appear as JavaScript objects: a property without an
// index reads and writes as one ("chart.Title = 'x'"), a method or an
// indexed property is a function (an indexed property's put takes the value
// after the index: "curve.Points(3, p)"), a collection is iterable with
// for-of and callable for its default member ("Trellin.Charts(0)"). Names
// are found without regard to case; the global names of an object added
// with its members global are spelt as the type library spells them.
//
// Qt's engine is the JavaScript module of the program folder
// (automation/JsModule.h), loaded with the first engine made; without it
// MakeJsEngine raises EAutoError ("JavaScript engine not available: ...").

#include "automation/ScriptEngine.h"

std::unique_ptr<TScriptEngine> MakeJsEngine();
