// A JavaScript page's source through the JavaScript engine and its bridge to
// the automation objects: the text is added as the page's code with the
// application object as "Trellin" (members global), over a shell whose
// chart pages are made as the scripts ask, and its Main is called. The run
// is bounded by the engine's stop question on a clock, so that a loop ends
// with "Script stopped". Whatever the text, each call ends normally or with
// reported errors placed inside the code (or the statement); nothing escapes
// and nothing asks a person.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "automation/ClassFactory.h"
#include "automation/ScriptEngines.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

int FuzzJs(const std::uint8_t *data, std::size_t size)
{
    TRecordingShell shell;
    std::vector<std::unique_ptr<TChartFrame>> pages;
    shell.MakePage = [&](const QString &name, TpageType type) -> TPageFrame * {
        pages.push_back(std::make_unique<TChartFrame>(nullptr, name, type == ptsmith ? gtSmith : gtXY));
        return pages.back().get();
    };
    const TShellScope scope(&shell);
    TScriptedPrompt prompt;
    const TPromptScope prompting(&prompt);
    const QString code = fuzz::InputLines(data, size).join(u'\n');
    const int lines = int(code.count(u'\n')) + 1;

    std::unique_ptr<TScriptEngine> engine;
    try {
        engine = MakeScriptEngine(1);
    } catch (const EAutoError &e) {
        fuzz::Require(false, "the JavaScript engine's program is beside the program");
    }
    int reported = 0;
    engine->OnError = [&](const TScriptError &e) {
        ++reported;
        fuzz::Require(e.Line >= -1 && e.Line < lines && e.Column >= 0, "an error is placed inside the code");
        fuzz::Require(!e.Description.isEmpty(), "an error has a description");
    };
    QElapsedTimer clock;
    engine->ShouldStop = [&] { return clock.elapsed() > 300; };
    engine->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
    clock.start();
    const bool added = engine->AddCode(code);
    fuzz::Require(added == (reported == 0), "AddCode fails exactly when it reports");
    if (added) {
        clock.restart();
        const int before = reported;
        const bool ran = engine->ExecuteStatement(QStringLiteral("Main()"));
        fuzz::Require(ran == (reported == before), "a statement fails exactly when it reports");
    }
    engine.reset();
    for (const auto &page : pages) {
        if (page->Smith())
            fuzz::PaintAll(*page->Smith());
        else
            fuzz::PaintAll(*page->XY());
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzJs)
