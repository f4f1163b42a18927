// The ".ref" object list beside a script file: a VBScript page (byte 0
// even) or a JavaScript page (odd) is opened from a file with the list of
// the other bytes beside it, the list is accepted and the script run, as
// one the user was sent. Each line names an object and its class; whatever
// the list holds, the run ends normally or with an error in the Errors list,
// and only classes of the program's own registry are made.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "automation/ScriptEngines.h"
#include "automation/ScriptFrame.h"
#include "automation/vbscript/VbsEngine.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

int FuzzRefList(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const bool registered = [] {
        RegisterVbsEngineFactory([] { return MakeVbsEngine(); });
        return true;
    }();
    (void)registered;
    TRecordingShell shell;
    const TShellScope scope(&shell);
    TScriptedPrompt prompt;
    const TPromptScope prompting(&prompt);

    const bool js = data[0] & 1;
    static const char vbs[] = "Sub Main\r\n  Print \"ran\"\r\nEnd Sub\r\n";
    static const char jss[] = "function Main() {\r\n  Print('ran');\r\n}\r\n";
    const char *code = js ? jss : vbs;
    const QString script = fuzz::InputFile(reinterpret_cast<const std::uint8_t *>(code), std::strlen(code),
                                           js ? QStringLiteral(".js") : QStringLiteral(".vbs"));
    fuzz::InputFile(data + 1, size - 1, QStringLiteral(".ref"));

    TScriptFrame page(nullptr, QStringLiteral("input"), 0);
    try {
        page.Openfile(script);
    } catch (const ETrellinError &) {
        return 0; // an object list that cannot be read
    }
    fuzz::Require(page.RefList().has_value(), "the list beside the script is read with it");
    prompt.answers = {pbOk};
    const bool ran = page.Runscript();
    fuzz::Require(prompt.asked.size() == 1, "the list is shown before the first run");
    const bool ranCode = shell.Lines[int(TMessageList::Output)].contains(QStringLiteral("ran"));
    fuzz::Require(!ran || ranCode, "a run that succeeded ran the script");
    fuzz::Require(ran || !shell.Lines[int(TMessageList::Errors)].isEmpty() || ranCode, "a run that failed says why");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzRefList)
