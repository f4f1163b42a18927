// The VBScript engine over made-up source: the text is added as a page's
// code with the application object as "Trellin" (members global) and its
// Main is called. The run is bounded in time by the engine's stop question
// (asked on the engine's clock), so that a loop ends with "Script stopped".
// Whatever the text, each call ends normally or with reported errors placed
// inside the code (or the statement); nothing escapes and nothing asks a
// person.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "automation/ClassFactory.h"
#include "automation/vbscript/VbsEngine.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QElapsedTimer>

int FuzzVbScript(const std::uint8_t *data, std::size_t size)
{
    static TRecordingShell shell;
    const TShellScope scope(&shell);
    TScriptedPrompt prompt;
    const TPromptScope prompting(&prompt);
    const QString code = fuzz::InputLines(data, size).join(u'\n');
    const int lines = int(code.count(u'\n')) + 1;

    auto engine = MakeVbsEngine();
    int reported = 0;
    engine->OnError = [&](const TScriptError &e) {
        ++reported;
        fuzz::Require(e.Line >= 0 && e.Line < lines && e.Column >= 0, "an error is placed inside the code");
        fuzz::Require(!e.Description.isEmpty(), "an error has a description");
    };
    QElapsedTimer clock;
    clock.start();
    engine->ShouldStop = [&] { return clock.elapsed() > 200; };
    engine->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
    const bool added = engine->AddCode(code);
    fuzz::Require(added == (reported == 0), "AddCode fails exactly when it reports");
    if (added) {
        clock.restart();
        const int before = reported;
        const bool ran = engine->ExecuteStatement(QStringLiteral("call Main"));
        fuzz::Require(ran == (reported == before), "a statement fails exactly when it reports");
    }
    shell.ClearMessages();
    shell.ClearOutput();
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzVbScript)
