/*
 * Adds code pages to the main window: a maker for new pages, the save commands, opening a module
 * file and stopping runs. InstallCodePages must come before OpenCodeModule, which relies on the
 * maker it registers.
 */
#include "shell/FilePages.h"
#include "shell/CodePages.h"

#include "automation/CodeFrame.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>

namespace {

// A save command on the active code page, its failure shown.
void OnActivePage(TMainForm &form, const QString &path, bool (TCodeFrame::*command)())
{
    QAction *a = form.Action(path);
    if (!a)
        return;
    a->setProperty("trellinCommand", true);
    a->setEnabled(true);
    // The page is looked up at each trigger, and pages of other kinds are ignored. Only
    // ETrellinError is caught here.
    QObject::connect(a, &QAction::triggered, &form, [command] {
        auto *page = qobject_cast<TCodeFrame *>(TPageFrame::ActiveFrame.data());
        if (!page)
            return;
        try {
            (page->*command)();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    });
}

} // namespace

void InstallCodePages(TMainForm &form)
{
    form.PageMakers[ptcode] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TCodeFrame(sheet, name);
    };
    OnActivePage(form, QStringLiteral("File/Save"), &TCodeFrame::Save);
    OnActivePage(form, QStringLiteral("File/Save As"), &TCodeFrame::SaveAs);
}

void OpenCodeModule(const QString &fn)
{
    if (!MainForm)
        throw ETrellinError("No main window");
    // The unchecked cast holds because the maker registered for ptcode returns a TCodeFrame.
    auto *page = static_cast<TCodeFrame *>(MainForm->CreatePage(NameForFilePage(*MainForm, fn, nullptr), ptcode));
    try {
        page->Openfile(fn);
    } catch (...) {
        // The page exists before the file is read, so a failed read must remove it before the
        // error goes on to the caller.
        MainForm->FreePage(page);
        throw;
    }
}

void StopCodePrograms(TMainForm &form)
{
    // A run ends as soon as control returns to its loop, which is before the
    // program's own loop can end.
    for (TPageFrame *frame : form.PageFrames())
        if (auto *page = qobject_cast<TCodeFrame *>(frame); page && page->IsRunning())
            page->Stop();
}
