#pragma once
// What a script page asks of a script engine: reset it, hand it named
// objects, give it the page's code, run a statement. The VBScript
// interpreter and the JavaScript engine both answer it, so the page runs
// either language the same way. An engine reports its errors through
// OnError (syntax errors while code is added, run-time errors while a
// statement runs) and then returns false; it never throws to the page.

#include "automation/AutoTypes.h"

#include <QString>

#include <functional>
#include <memory>

struct TScriptError {
    int Line = 0;          // 0-based line of the code added; -1 when the
                           // engine cannot place the error in it (a stop,
                           // an error of the statement run itself)
    int Column = 0;        // 0-based character position in that line
    QString SourceText;    // the text of that line
    QString Description;
};

class TScriptEngine {
public:
    virtual ~TScriptEngine() = default;

    // Drops the code and the named objects; the engine is as new.
    virtual void Reset() = 0;
    // A named object the script reaches by its name (case-insensitive in
    // VBScript); with globalMembers its members are also plain global names
    // (the application object's "Print" as well as "Trellin.Print").
    virtual void AddObject(const QString &name, TAutoRef object, bool globalMembers) = 0;
    // Parses and keeps the code (declarations run, top-level statements run
    // in order). False after a syntax or run-time error reported to OnError.
    virtual bool AddCode(const QString &code) = 0;
    // Runs one statement ("call Main") in the code added. False after an
    // error reported to OnError, or when the run was stopped.
    virtual bool ExecuteStatement(const QString &statement) = 0;

    // Where errors go; the page writes them to the Errors list.
    std::function<void(const TScriptError &)> OnError;
    // Asked while a script runs, every few tens of milliseconds (an engine
    // keeps its own clock: pumping events at every statement would cost
    // more than the statements): true stops the run with the error "Script
    // stopped". The host pumps its events in it, so the window paints and a
    // Stop button can be pressed while a script loops.
    std::function<bool()> ShouldStop;
    // MsgBox and InputBox go through the program's prompt; engines call
    // platform/UserPrompt themselves, so nothing is needed here.
};

// The engine of a page language: 0 VBScript, 1 JavaScript (JScript pages).
using TScriptEngineFactory = std::function<std::unique_ptr<TScriptEngine>()>;
