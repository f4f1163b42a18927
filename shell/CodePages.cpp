#include "shell/CodePages.h"

#include "automation/CodeFrame.h"
#include "numeric/Errors.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"

void InstallCodePages(TMainForm &form)
{
    form.PageMakers[ptcode] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TCodeFrame(sheet, name);
    };
}

void OpenCodeModule(const QString &fn)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    auto *page = static_cast<TCodeFrame *>(MainForm->CreatePage(BareFileName(fn), ptcode));
    if (!page->Openfile(fn))
        throw ETrellinError(("The module could not be read: " + fn).toStdString());
}
