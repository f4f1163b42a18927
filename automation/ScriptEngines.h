#pragma once
// The engine of each page language: 0 VBScript, 1 JavaScript. The
// JavaScript engine comes with the program (its module is loaded with the
// first JavaScript engine); the VBScript engine is registered at
// start-up by whoever links it, so a program or test without it says so
// instead of running the page through the wrong language.

#include "automation/ScriptEngine.h"

// A new engine for the language; raises EAutoError ("VBScript engine not
// available", "Unknown script language 7") when there is none.
std::unique_ptr<TScriptEngine> MakeScriptEngine(int lang);
// Installs the VBScript engine's factory; an empty one removes it.
void RegisterVbsEngineFactory(TScriptEngineFactory factory);
