/*
 * Manages script pages and runs one script at a time. The children of ScriptsNode are the only
 * list of pages kept here: AddScriptPage makes a page together with its node, Remove takes both
 * away, and the lookups walk the tree. InstallScriptPages registers the page maker that
 * AddScriptPage relies on, so it comes first. RunScriptPage holds Running for the length of a run,
 * and StopScripts asks that run to end through the program-wide AbortRequested. UpdateCommands
 * brings the Run and Stop buttons in line after changes of the run or the active page.
 */
#include "shell/FilePages.h"
#include "shell/ScriptPages.h"

#include "automation/ScriptEngines.h"
#include "automation/ScriptFrame.h"
#include "automation/ScriptPageHost.h"
#include "automation/vbscript/VbsEngine.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "datapages/DataFileDialog.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "ui/ShellServices.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Both actions are nullptr until InstallScriptPages makes them and again once the form is
// destroyed, so UpdateCommands tests them.
QAction *RunAction = nullptr;
QAction *StopAction = nullptr;
// Covers the whole program and not one page: while it is set, no other script page can be started
// either.
bool Running = false;

// Turns a missing main window into an error that can be reported, instead of a null dereference in
// the callers.
TMainForm &Form()
{
    if (!MainForm)
        throw ETrellinError("No main window");
    return *MainForm;
}

// Searches the tree because a page holds no link to its node. The result is nullptr for an
// unlisted page or when the Scripts root is not set.
QTreeWidgetItem *NodeOf(const TScriptFrame *page)
{
    for (int i = 0; ScriptsNode && i < ScriptsNode->childCount(); ++i)
        if (ScriptOfNode(ScriptsNode->child(i)) == page)
            return ScriptsNode->child(i);
    return nullptr;
}

TScriptFrame *ActiveScript()
{
    return qobject_cast<TScriptFrame *>(TPageFrame::ActiveFrame.data());
}

// Run is offered on an idle script page, Stop while a script runs.
void UpdateCommands()
{
    if (RunAction)
        RunAction->setEnabled(!Running && ActiveScript());
    if (StopAction)
        StopAction->setEnabled(Running);
}

// The node goes first, while the page still exists to be compared with, so the tree never shows an
// entry for a freed page. A page without a node is fine, since deleting nullptr does nothing. The
// buttons come last because the active page may be the one that went.
void Remove(TScriptFrame *page)
{
    delete NodeOf(page);
    Form().FreePage(page);
    UpdateCommands();
}

// Serves as the "in use" test for both TProjectTree::Numbered and DefaultName, so proposed and
// numbered names follow the same rule.
bool NameTaken(const QString &name)
{
    return Form().Project().FindItem(name) != nullptr;
}

} // namespace

// Returns a separate list, so a caller may Remove pages while looping over it even though that
// deletes nodes from the tree.
QList<TScriptFrame *> ScriptPages()
{
    QList<TScriptFrame *> pages;
    for (int i = 0; ScriptsNode && i < ScriptsNode->childCount(); ++i)
        if (TScriptFrame *page = ScriptOfNode(ScriptsNode->child(i)))
            pages << page;
    return pages;
}

// Only direct children of the Scripts root qualify, so nodes of other lists give nullptr. The data
// is read back as the QWidget pointer that AddScriptPage stored and only then narrowed to the page
// class.
TScriptFrame *ScriptOfNode(const QTreeWidgetItem *node)
{
    if (!node || node->parent() != ScriptsNode)
        return nullptr;
    return qobject_cast<TScriptFrame *>(static_cast<QWidget *>(TProjectTree::NodeData(node)));
}

// The page is made before the node, so a failure to make it leaves no entry in the tree. Page and
// node get the same numbered name, which may differ from the one asked for.
TScriptFrame *AddScriptPage(const QString &name, int lang)
{
    TMainForm &form = Form();
    const QString unique = TProjectTree::Numbered(name, NameTaken);
    auto *page = qobject_cast<TScriptFrame *>(form.CreatePage(unique, ptscript));
    if (!page)
        throw ETrellinError("A script page could not be made");
    page->SetLang(lang);
    auto *node = new QTreeWidgetItem(ScriptsNode, {unique});
    TProjectTree::SetNodeData(node, static_cast<QWidget *>(page));
    ScriptsNode->setExpanded(true);
    return page;
}

// The buttons are updated after SetActive, because Run depends on which page is active.
void ShowScriptPage(TScriptFrame &page)
{
    Form().ShowPage(&page);
    page.SetActive();
    page.Editor()->setFocus();
    UpdateCommands();
}

// The page is shown only once its file has been read. If reading fails, Remove undoes both page
// and node and the error goes on to the caller.
TScriptFrame *OpenScriptFile(const QString &fn)
{
    TScriptFrame *page = AddScriptPage(NameForFilePage(Form(), fn, nullptr), 0);
    try {
        page->Openfile(fn);
    } catch (...) {
        Remove(page);
        throw;
    }
    ShowScriptPage(*page);
    return page;
}

// A taken name typed by the user is not refused: AddScriptPage numbers it, whereas RenameScript
// throws.
void NewScript(int lang)
{
    TProjectTree &project = Form().Project();
    QString name = project.DefaultName(QStringLiteral("Script"), NameTaken);
    if (project.InputQuery && !project.InputQuery(QStringLiteral("New Script"), QStringLiteral("Enter Script name"), name))
        return;
    TScriptFrame *page = AddScriptPage(name, lang);
    // Language 1 starts with an empty Main function, four lines with a blank one before it and one
    // inside; language 0 starts without text from here.
    if (lang == 1)
        page->SetLines({QString(), QStringLiteral("function Main() {"), QString(), QStringLiteral("}")});
    // The template is not the user's work, so a new page does not count as changed.
    page->SetModified(false);
    ShowScriptPage(*page);
}

void ImportScript()
{
    const QString fn = UserPrompt().AskOpenFileName(
        QStringLiteral("Import Script"),
        QStringLiteral("Script files (*.vbs;*.js)|*.vbs;*.js|VBscript files (*.vbs)|*.vbs|Jscript files (*.js)|*.js"));
    if (!fn.isEmpty())
        OpenScriptFile(fn);
}

void RunScriptPage(TScriptFrame &page)
{
    // A Stop click can only arrive while Runscript is still on the stack, and so can another Run
    // or F9; this test turns such a nested start away.
    if (Running || page.IsRunning())
        return;
    Running = true;
    // A stop request left over from other long work would otherwise end the new script at once.
    AbortRequested = false;
    UpdateCommands();
    page.Runscript();
    // The flag served this run; other long work starts without it.
    AbortRequested = false;
    Running = false;
    UpdateCommands();
}

// AbortRequested is shared with other long operations, so it is left alone when no script is
// running.
void StopScripts()
{
    if (Running)
        AbortRequested = true;
}

void RenameScript(QTreeWidgetItem *node)
{
    TScriptFrame *page = ScriptOfNode(node);
    TProjectTree &project = Form().Project();
    if (!page || !project.InputQuery)
        return;
    QString name = node->text(0);
    if (!project.InputQuery(QStringLiteral("Rename Script"), QStringLiteral("Enter new name"), name))
        return;
    // Trimming comes before the comparison: "  Script1 " typed for the node "Script1" becomes the
    // same name and ends quietly, instead of being reported as taken by itself.
    name = TrimLine(name);
    if (name.isEmpty() || name == node->text(0))
        return;
    if (NameTaken(name))
        throw ETrellinError(("The name \"" + name + "\" is taken already").toStdString());
    // The name is held in several places, so the node, the page and the shell's own displays are
    // told one after another.
    node->setText(0, name);
    page->SetCaption(name);
    ShellServices().PageRenamed(page, name);
}

void DeleteScript(QTreeWidgetItem *node)
{
    TScriptFrame *page = ScriptOfNode(node);
    if (!page)
        return;
    // Checked before the question is asked. Freeing a running page would destroy the object whose
    // Runscript is still on the call stack.
    if (page->IsRunning())
        throw ETrellinError("The script is running: stop it first");
    if (UserPrompt().Ask(TPromptKind::Confirmation, "Delete script \"" + node->text(0) + "\" ?", pbYes | pbNo) != pbYes)
        return;
    Remove(page);
}

namespace {

// F9 on a page runs it as the Run button does.
class TShellScriptPageHost : public TScriptPageHost {
public:
    void Run(TScriptFrame &page) override { RunScriptPage(page); }
};

} // namespace

void InstallScriptPages(TMainForm &form)
{
    RegisterVbsEngineFactory([] { return MakeVbsEngine(); });
    form.PageMakers[ptscript] = [](QWidget *sheet, const QString &name) -> TPageFrame * {
        return new TScriptFrame(sheet, name, 0);
    };
    static TShellScriptPageHost host;
    TSeam<TScriptPageHost>::Set(&host);
    QObject::connect(&form, &QObject::destroyed, [] {
        // The host is withdrawn only if it is still the installed one, so a host set by other code
        // in the meantime stays in place.
        if (TSeam<TScriptPageHost>::Installed() == &host)
            TSeam<TScriptPageHost>::Set(nullptr);
        // The toolbar owns these actions and goes with the form, so the pointers must not outlive
        // it.
        RunAction = StopAction = nullptr;
    });

    // Two passes make it all or nothing: if the third of three scripts is running, the error comes
    // before the first is removed.
    form.Project().DeleteAllScripts = [] {
        for (TScriptFrame *page : ScriptPages())
            if (page->IsRunning())
                throw ETrellinError("A script is running: stop it first");
        for (TScriptFrame *page : ScriptPages())
            Remove(page);
    };
    form.ProjectFile().AddBlockKind({
        QStringLiteral("SCRIPT"),
        TBlockPlace::Scripts,
        [](TFileParser &F, TProjectReading &) {
            // A block gives the name and then the language, and the page reads the remainder
            // itself. If that fails, only the page of this block is removed.
            const QString name = TrimLine(F.GetString());
            const int lang = F.GetInt();
            TScriptFrame *page = AddScriptPage(name, lang);
            try {
                page->ReadBlock(F);
            } catch (...) {
                Remove(page);
                throw;
            }
        },
        [](QStringList &F) {
            for (const TScriptFrame *page : ScriptPages())
                page->WriteBlock(F);
        },
        [] {
            for (TScriptFrame *page : ScriptPages())
                Remove(page);
        },
        {},
        // The project holds the script's text as a read gives it back.
        [] {
            for (TScriptFrame *page : ScriptPages())
                page->SetModified(false);
        },
    });

    if (QAction *a = form.Action(QStringLiteral("New/Script"))) {
        a->setProperty("trellinCommand", true);
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &form, [] { RunReporting([] { NewScript(0); }); });
    }
    // Save and Save As of a script page save its file; other pages answer the commands themselves.
    if (QAction *a = form.Action(QStringLiteral("File/Save")))
        QObject::connect(a, &QAction::triggered, &form, [] {
            if (TScriptFrame *page = ActiveScript())
                RunReporting([page] { page->Save(); });
        });
    if (QAction *a = form.Action(QStringLiteral("File/Save As")))
        QObject::connect(a, &QAction::triggered, &form, [] {
            if (TScriptFrame *page = ActiveScript())
                RunReporting([page] { page->Saveas(); });
        });

    RunAction = form.SystemToolBar->addAction(QStringLiteral("\u25B6"));
    RunAction->setObjectName(QStringLiteral("Run script"));
    RunAction->setToolTip(QStringLiteral("Run script (F9)"));
    QObject::connect(RunAction, &QAction::triggered, &form, [] {
        if (TScriptFrame *page = ActiveScript())
            RunScriptPage(*page);
    });
    StopAction = form.SystemToolBar->addAction(QStringLiteral("\u25A0"));
    StopAction->setObjectName(QStringLiteral("Stop script"));
    StopAction->setToolTip(QStringLiteral("Stop script"));
    QObject::connect(StopAction, &QAction::triggered, &form, [] { StopScripts(); });
    // The active page can change by tab or by window, so both signals refresh the buttons.
    QObject::connect(form.Pages(), &QTabWidget::currentChanged, &form, [] { UpdateCommands(); });
    QObject::connect(form.MdiArea(), &QMdiArea::subWindowActivated, &form, [] { UpdateCommands(); });
    // New actions start enabled, so the buttons are set to the real state once here.
    UpdateCommands();
}
