#include "automation/vbscript/VbsEngine.h"

#include "automation/vbscript/VbsInterpreter.h"
#include "automation/vbscript/VbsLexer.h"

namespace {

class TVbsEngine : public TScriptEngine {
public:
    TVbsEngine() { Reset(); }

    void Reset() override
    {
        // A host may reset from inside ShouldStop: the running interpreter
        // is kept by its run, which stops at its next statement.
        if (FRun)
            FRun->Abandoned = true;
        FRun = std::make_shared<TVbsInterpreter>();
        FRun->ShouldStop = [this] { return ShouldStop && ShouldStop(); };
        FNext = 0;
    }

    void AddObject(const QString &name, TAutoRef object, bool globalMembers) override
    {
        FRun->AddObject(name, std::move(object), globalMembers);
    }

    bool AddCode(const QString &code) override { return Run(code); }
    bool ExecuteStatement(const QString &statement) override { return Run(statement); }

private:
    std::shared_ptr<TVbsInterpreter> FRun;
    int FNext = 0; // the chunk number of the next code

    // Parses and runs one piece of code; its errors go to OnError.
    bool Run(const QString &code)
    {
        std::unique_ptr<TVbsProgram> program;
        try {
            program = VbsParse(code, FNext);
        } catch (const EVbsSyntax &e) {
            Report({e.Line, e.Column, VbsLines(code).value(e.Line), e.Description});
            return false;
        }
        ++FNext;
        const std::shared_ptr<TVbsInterpreter> run = FRun;
        try {
            run->Run(std::move(program));
        } catch (const EVbsError &e) {
            const QString text = e.Chunk < run->Chunks() ? run->Lines(e.Chunk).value(e.Line) : QString();
            Report({e.Line, e.Column, text, e.Description});
            return false;
        }
        return true;
    }

    void Report(const TScriptError &error)
    {
        if (OnError)
            OnError(error);
    }
};

} // namespace

std::unique_ptr<TScriptEngine> MakeVbsEngine()
{
    return std::make_unique<TVbsEngine>();
}
