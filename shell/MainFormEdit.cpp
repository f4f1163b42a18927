// The Edit menu: every command goes to the active page, which does what its
// kind understands by it; with no active page nothing happens. The commands'
// enabled state follows the active page as it changes (its EditStateChanged),
// so shortcuts and toolbar buttons agree with the menu.
#include "shell/MainForm.h"

#include "shell/ShellGlobals.h"

#include <QAction>

void TMainForm::Edit1Click()
{
    TPageFrame *f = TPageFrame::ActiveFrame;
    Action("Edit/Undo")->setEnabled(f && f->CanUndo());
    Action("Edit/Redo")->setEnabled(f && f->CanRedo());
    Action("Edit/Cut")->setEnabled(f && f->CanCut());
    Action("Edit/Copy")->setEnabled(f && f->CanCopy());
    Action("Edit/Delete")->setEnabled(f && f->CanCopy());
    Action("Edit/Paste")->setEnabled(f && f->CanPaste());
    Action("Edit/Select All")->setEnabled(f != nullptr);
    // Only the page kinds that copy a picture of themselves offer the command.
    const bool clipboard = f && f->CanCopyToClipboard();
    Action("Edit/Copy to Clipboard")->setEnabled(clipboard);
    Action("SystemToolBar/Copy view to clipboard")->setEnabled(clipboard);
}

void TMainForm::Undo1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->Undo();
    RefreshPageState();
}

void TMainForm::Redo1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->Redo();
    RefreshPageState();
}

void TMainForm::Cut1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->CutSelected();
    RefreshPageState();
}

void TMainForm::Copy1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->CopySelected();
    RefreshPageState();
}

void TMainForm::Paste1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->Paste();
    RefreshPageState();
}

void TMainForm::Delete1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->DeleteSelected();
    RefreshPageState();
}

void TMainForm::SelectAll1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->SelectAll();
    RefreshPageState();
}

void TMainForm::CopytoClipboard1Click()
{
    if (TPageFrame::ActiveFrame)
        TPageFrame::ActiveFrame->CopyToClipboard();
}
