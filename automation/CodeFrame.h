#pragma once
// The code page: the editor of a code module of the script language, with a
// gutter that numbers the lines and shows per line whether it holds code, a
// breakpoint or the point where a run stopped, and the language's colours.
// The page owns the module's compiler and a debugger state machine, keeps
// the compiler's line information in step with editing, and reports
// errors, breakpoint stops and printed lines in its message list (bounded
// as the main window's lists are, and filled as a run prints). Its
// toolbar compiles, runs an immediate command (a call of a routine, an
// assignment, an expression), steps, continues and stops a run, saves the
// module and shows the symbols window, which gives the values of the
// paused routine's parameters and locals. The buttons follow the run:
// while it runs only Stop is offered, and the window stays live.

#include "automation/ScriptFrame.h"
#include "scriptlang/Debugger.h"
#include "scriptlang/QeltParser.h"
#include "ui/PageFrame.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeGutter;
class TMessageMemo;
class TScriptHighlighter;

// The glyph of a line: -1 none, 0 executable line, 1 current line, 2
// current line with a breakpoint, 3 breakpoint on a line with code, 4
// breakpoint on a line without code.
int GutterGlyph(const qelt::Tlineinfo &info);

// The symbols window's texts of a symbol's kind and value type.
QString SymbolKindText(qelt::TsymbolTYpe kind);
QString ValueTypeText(TNumtype type);

// The symbol table of a compiler: name, kind, value type and value of each
// symbol; procedures, functions, records and modules unfold into their
// entries. While a run is paused the routine it stands in is unfolded and
// its parameters and locals show their values.
class TSymbolForm : public QWidget {
    Q_OBJECT
public:
    explicit TSymbolForm(QWidget *parent = nullptr);
    qelt::TQeltparser *eq = nullptr;
    // Fills the list from eq's root table.
    void Refresh();
    QTreeWidget *List() const { return Varlist; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowSymbol(QTreeWidgetItem *row, qelt::Tsymbol &symbol);
    void UnfoldPausedRoutine();
    void FitNames();
    QTreeWidget *Varlist;
};

class TCodeFrame : public TPageFrame {
    Q_OBJECT
public:
    TCodeFrame(QWidget *parent, const QString &Aname);
    ~TCodeFrame() override;

    // Loads a module file into the page; false when the user kept the
    // module of that name the page already has. Raises the file's error
    // (it cannot be opened, or it is larger than a module may be); the page
    // keeps its text then.
    bool Openfile(const QString &fn);
    // Writes the editor's text to Filename, or asks for a name when there
    // is none; false when the user cancelled. Raises ETrellinError when the
    // file cannot be written; the old file stays as it was.
    bool Save();
    bool SaveAs();

    TScriptEditor *Editor() const { return Syneditor; }
    // The immediate command line: Enter runs it.
    QLineEdit *CommandLine() const { return command; }
    QToolBar *ToolBar() const { return bar; }
    qelt::TQeltparser &Compiler() { return *eq; }
    qelt::TMXdebugger &Debugger() { return Fdebugger; }
    qelt::Tmodule *Module() const { return ActiveModule; }
    TSymbolForm &Symbols() { return *symbols; }
    QStringList Messages() const;
    QString StatusText() const;
    int CurrentLine() const { return fCurrentLine; }
    // A run is under way (not paused at a breakpoint).
    bool IsRunning() const { return eq->Running(); }
    QString Mname;
    QString Filename;

    // The page's commands. Compile and the run commands report through the
    // message list; none raises.
    bool Compile();
    void RunCommand(const QString &line);
    void Step();
    void Continue();
    // Ends a paused run at once, a running one at its next yield.
    void Stop();
    // A 1-based editor line.
    void ToggleBreakpoint(int line);
    void ShowSymbols();

    // Asked before the page goes: the question on unsaved edits (true when
    // the user cancelled); a page whose program runs is not closed.
    bool CheckChanged() override;
    // Asked as the program closes: the question on unsaved edits, asked
    // even while the program runs (the closing program then stops it). True
    // when the user cancelled.
    bool CheckChangedOnQuit() override { return AskToSave(); }
    // A code page is no project item: closing its tab frees it.
    bool FreedOnClose() const override { return true; }
    QString OwnFile() const override { return Filename; }
    bool IsModified() const override;
    void SetModified(bool modified) override;

    bool CanCut() const override;
    bool CanPaste() const override { return true; }
    void CutSelected() override { Syneditor->cut(); }
    void CopySelected() override { Syneditor->copy(); }
    void Paste() override { Syneditor->paste(); }
    void DeleteSelected() override { Syneditor->textCursor().removeSelectedText(); }
    void SelectAll() override { Syneditor->selectAll(); }
    QString WhyNotPrinted() const override { return QStringLiteral("has nothing to print on a code page"); }
    bool CanUndo() const override { return Syneditor->document()->isUndoAvailable(); }
    void Undo() override { Syneditor->undo(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TCodeGutter;
    void DoError(const std::string &err, int a, int b);
    void DoBreakpoint(const std::string &Modname, int Line);
    void DebuggerStateChange(qelt::TDebuggerState NewState);
    void SetCurrentLine(int line);
    void TextChange(int position, int removed, int added);
    void AfterRun();
    // Printed lines and command output join the messages as they come.
    void ShowOutput();
    void Resume(const std::function<void()> &go);
    void AddMessage(const QString &text);
    void ReportRunError(const std::exception &e);
    void UpdateCommands();
    void WriteModule(const QString &fn);
    void KeepAModule();
    // The question on unsaved edits: true when the user cancelled.
    bool AskToSave();
    // Save and Save As from a button: a failure is shown, not raised.
    void Report(bool (TCodeFrame::*save)());

    TScriptEditor *Syneditor;
    TCodeGutter *gutter;
    TScriptHighlighter *hlmx;
    QToolBar *bar;
    QLineEdit *command;
    TMessageMemo *messages;
    QLabel *status;
    QAction *compileAction, *runAction, *stepAction, *continueAction, *stopAction;
    std::unique_ptr<qelt::TQeltparser> eq;
    qelt::TMXdebugger Fdebugger;
    // A window of its own, owned by the page: it goes with the page and
    // never keeps the program running after the main window has closed.
    TSymbolForm *symbols;
    std::vector<std::string> output;
    qelt::Tmodule *ActiveModule = nullptr;
    bool Compiling = false;
    bool stopAsked = false;
    // The run's Continue said that its module changed while it was paused.
    bool changeSaid = false;
    int fCurrentLine = -1;
    int lineCount = 1;
    bool settingText = false;
};
