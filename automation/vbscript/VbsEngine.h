#pragma once
// The VBScript engine of script pages: a tree-walking interpreter of the
// language's subset that scripts use (VbsInterpreter.h).

#include "automation/ScriptEngine.h"

#include <memory>

std::unique_ptr<TScriptEngine> MakeVbsEngine();
