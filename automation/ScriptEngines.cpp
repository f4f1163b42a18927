/*
 * Picks the engine for a page's language: JavaScript is built directly, VBScript through a
 * replaceable factory kept in one static, which must be registered before the first request.
 */
#include "automation/ScriptEngines.h"

#include "automation/JsEngine.h"

namespace {

TScriptEngineFactory &VbsFactory()
{
    // Built on first use, so registering works even during static initialisation.
    static TScriptEngineFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<TScriptEngine> MakeScriptEngine(int lang)
{
    if (lang == 1)
        return MakeJsEngine();
    if (lang != 0)
        throw EAutoError(hrInvalidArg, QStringLiteral("Unknown script language %1").arg(lang));
    if (!VbsFactory())
        throw EAutoError(hrClassNotRegistered, QStringLiteral("VBScript engine not available"));
    return VbsFactory()();
}

void RegisterVbsEngineFactory(TScriptEngineFactory factory)
{
    VbsFactory() = std::move(factory);
}
