/*
 * Supplies the default host, one shared static object that runs the page directly.
 */
#include "automation/ScriptPageHost.h"

#include "automation/ScriptFrame.h"

void TScriptPageHost::Run(TScriptFrame &page) { page.Runscript(); }

template <>
TScriptPageHost &TSeam<TScriptPageHost>::Default()
{
    static TScriptPageHost direct;
    return direct;
}
