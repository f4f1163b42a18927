#pragma once
// The code page: the editor of a code module of the script language, with a
// gutter that shows per line whether it holds code, a breakpoint or the
// point where a run stopped. The page owns the module's compiler and a
// debugger state machine, keeps the compiler's line information in step
// with editing, and reports errors, breakpoint stops and printed lines in
// its message list. Its toolbar compiles, runs an immediate command (a
// call of a routine, an assignment, an expression), steps, continues and
// stops a run, and shows the symbols window.

#include "automation/ScriptFrame.h"
#include "scriptlang/Debugger.h"
#include "scriptlang/QeltParser.h"
#include "ui/PageFrame.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeGutter;

// The glyph of a line: -1 none, 0 executable line, 1 current line, 2
// current line with a breakpoint, 3 breakpoint on a line with code, 4
// breakpoint on a line without code.
int GutterGlyph(const qelt::Tlineinfo &info);

// The file name without its folders and without its extension.
QString BareFileName(const QString &path);

// The symbols window's texts of a symbol's kind and value type.
QString SymbolKindText(qelt::TsymbolTYpe kind);
QString ValueTypeText(TNumtype type);

// The symbol table of a compiler: name, kind and value type of each symbol;
// procedures, functions, records and modules unfold into their entries.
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
    QTreeWidget *Varlist;
};

class TCodeFrame : public TPageFrame {
    Q_OBJECT
public:
    TCodeFrame(QWidget *parent, const QString &Aname);
    ~TCodeFrame() override;

    // Loads a module file into the page; false when it could not be loaded
    // (or the user kept the existing module of that name).
    bool Openfile(const QString &fn);

    TScriptEditor *Editor() const { return Syneditor; }
    // The immediate command line: Enter runs it.
    QLineEdit *CommandLine() const { return command; }
    qelt::TQeltparser &Compiler() { return *eq; }
    qelt::TMXdebugger &Debugger() { return Fdebugger; }
    qelt::Tmodule *Module() const { return ActiveModule; }
    TSymbolForm &Symbols() { return *symbols; }
    QStringList Messages() const;
    QString StatusText() const;
    int CurrentLine() const { return fCurrentLine; }
    QString Mname;
    QString Filename;

    // The page's commands. Compile and the run commands report through the
    // message list; none raises.
    bool Compile();
    void RunCommand(const QString &line);
    void Step();
    void Continue();
    void Stop();
    // A 1-based editor line.
    void ToggleBreakpoint(int line);
    void ShowSymbols();

    bool CanCut() const override;
    bool CanPaste() const override { return true; }
    void CutSelected() override { Syneditor->cut(); }
    void CopySelected() override { Syneditor->copy(); }
    void Paste() override { Syneditor->paste(); }
    void SelectAll() override { Syneditor->selectAll(); }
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
    void Resume(const std::function<void()> &go);
    void AddMessage(const QString &text);
    void ReportRunError(const std::exception &e);
    void UpdateCommands();

    TScriptEditor *Syneditor;
    TCodeGutter *gutter;
    QLineEdit *command;
    QListWidget *messages;
    QLabel *status;
    QAction *compileAction, *runAction, *stepAction, *continueAction, *stopAction;
    std::unique_ptr<qelt::TQeltparser> eq;
    qelt::TMXdebugger Fdebugger;
    std::unique_ptr<TSymbolForm> symbols;
    std::vector<std::string> output;
    qelt::Tmodule *ActiveModule = nullptr;
    bool Compiling = false;
    int fCurrentLine = -1;
    int lineCount = 1;
    bool settingText = false;
};
