#pragma once
// The script page: an editor holding one script (VBScript or JavaScript)
// and its run. A run makes a fresh application object, hands it to the
// language's engine as "Trellin" (its members also global names), adds the
// objects of the script's ".ref" list (only classes of the program's own
// registry), loads the text and calls Main. Errors go to the Errors list as
// "<source line>: <description> At line N Col C" with the caret put there;
// "Script Ran to completion" follows only a run that succeeded. While it
// runs the engine asks the page, on its clock, to pump the main window's
// events and read the program's stop flag, so the window paints and a Stop
// click ends a runaway loop.

#include "automation/ScriptEditor.h"
#include "automation/ScriptEngine.h"
#include "ui/PageFrame.h"

#include <memory>
#include <optional>

class QLabel;
class QMenu;
class TScriptHighlighter;
class TScriptGutter;

// One line of a ".ref" list: the text before its first comma names the
// object, the text after it is the class; blanks stay part of both. A line
// without a comma is all class and no name.
struct TRefEntry {
    QString Name;
    QString ProgId;
};
TRefEntry ParseRefLine(const QString &line);

class TScriptFrame : public TPageFrame {
    Q_OBJECT
public:
    // lang: 0 VBScript, 1 JavaScript; any other value is VBScript.
    TScriptFrame(QWidget *parent, const QString &name, int lang);
    ~TScriptFrame() override;

    TScriptEditor *Editor() const { return SynEdit1; }
    QMenu *PopupMenu() const { return SynEdit1->PopupMenu(); }
    int Lang() const { return Flang; }
    // The page's language: its highlighter and the engine of its runs.
    void SetLang(int lang);
    QString Caption() const { return FCaption; }
    QString FileName() const { return filename; }
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    QString ErrorText() const { return ErrorTxt; }
    // The ".ref" list read with the file; nothing for a page that has none.
    const std::optional<QStringList> &RefList() const { return FRefList; }
    bool IsRunning() const { return FRunning; }

    // Reads a script file into the page: ".vbs" and ".js" choose the
    // language, a ".ref" file of the same name its objects (shown to the
    // user before the first run). Raises the file's error; the page keeps
    // its text then.
    void Openfile(const QString &fn);
    // Asks for a file name and saves there (the extension chooses the
    // language); nothing on Cancel. Raises when the file cannot be written.
    void Saveas();
    // Writes the page's file, or asks for one as Saveas when it has none or
    // when its name came from a project and the user has not confirmed it.
    void Save();
    // The line above the editor naming the file Save writes.
    QString FileShown() const;
    void Savetofile(const QString &fn) const;

    // The run. Runscript is false when the script failed, was stopped, did
    // not start, or the user refused its ".ref" objects.
    bool Runscript();
    // Calls one procedure of the connected script; false on failure.
    bool RunScriptProc(const QString &name);
    void Reset();

    // The bookmarks 0 to 9 at the caret; a bookmark follows its text.
    void ToggleBookmark(int n) { SynEdit1->ToggleBookmark(n); }
    void GotoBookmark(int n) { SynEdit1->GotoBookmark(n); }
    // The bookmark's 0-based line, or -1 when it is not set.
    int BookmarkLine(int n) const { return SynEdit1->BookmarkLine(n); }

    // The page contract.
    void SetActive() override;
    void SetCaption(const QString &name) override;
    QString OwnFile() const override { return filename; }
    // A file the project named is not the page's until the user confirms it.
    bool HasFile() const override { return !filename.isEmpty() && FFileConfirmed; }
    void WriteBlock(QStringList &F) const override;
    // Reads the lines after the "Script=" line, through "EndScript".
    void ReadBlock(TFileParser &F) override;
    bool CanUndo() const override;
    bool CanCut() const override;
    bool CanPaste() const override { return !SynEdit1->isReadOnly(); }
    void Undo() override { SynEdit1->undo(); }
    void Redo() override { SynEdit1->redo(); }
    void CutSelected() override { SynEdit1->cut(); }
    void CopySelected() override { SynEdit1->copy(); }
    void Paste() override { SynEdit1->paste(); }
    void DeleteSelected() override { SynEdit1->textCursor().removeSelectedText(); }
    void SelectAll() override { SynEdit1->selectAll(); }
    QString WhyNotPrinted() const override { return QStringLiteral("has nothing to print on a script page"); }
    bool IsModified() const override { return SynEdit1->document()->isModified(); }
    void SetModified(bool modified) override { SynEdit1->document()->setModified(modified); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TScriptGutter;
    bool ConnectScript();
    bool AcceptRefList();
    QString CallStatement(const QString &name) const;
    void Scriptcontrol1Error(const TScriptError &e);
    void ShowStatus();
    void SetFile(const QString &fn, bool confirmed);

    TScriptEditor *SynEdit1;
    TScriptGutter *FGutter;
    TScriptHighlighter *FHighlighter;
    std::unique_ptr<TScriptEngine> ScriptControl1;
    int Flang = 0;
    std::optional<QStringList> FRefList;
    bool FRefAccepted = false;
    QString filename;
    // False while filename is the one a project named: a project must not
    // choose, unseen, which file Save replaces with the lines it also chose.
    bool FFileConfirmed = false;
    QLabel *FFileLabel;
    QString ErrorTxt;
    QString FCaption;
    bool FRunning = false;
};
