// The Edit menu: every command goes to the active page, which does what its
// kind understands by it; with no active page nothing happens.
#include "shell/MainForm.h"

#include "shell/ShellGlobals.h"

#include <QAction>

void TMainForm::Edit1Click()
{
    TPageFrame *f = ActiveFrame;
    Action("Edit/Undo")->setEnabled(f && f->CanUndo());
    Action("Edit/Redo")->setEnabled(f && f->CanRedo());
    Action("Edit/Cut")->setEnabled(f && f->CanCut());
    Action("Edit/Copy")->setEnabled(f && f->CanCopy());
    Action("Edit/Delete")->setEnabled(f && f->CanCopy());
    Action("Edit/Paste")->setEnabled(f && f->CanPaste());
    Action("Edit/Select All")->setEnabled(true);
    Action("Edit/Copy to Clipboard")->setEnabled(true);
}

void TMainForm::Undo1Click()
{
    if (ActiveFrame)
        ActiveFrame->Undo();
}

void TMainForm::Redo1Click()
{
    if (ActiveFrame)
        ActiveFrame->Redo();
}

void TMainForm::Cut1Click()
{
    if (ActiveFrame)
        ActiveFrame->CutSelected();
}

void TMainForm::Copy1Click()
{
    if (ActiveFrame)
        ActiveFrame->CopySelected();
}

void TMainForm::Paste1Click()
{
    if (ActiveFrame)
        ActiveFrame->Paste();
}

void TMainForm::Delete1Click()
{
    if (ActiveFrame)
        ActiveFrame->DeleteSelected();
}

void TMainForm::SelectAll1Click()
{
    if (ActiveFrame)
        ActiveFrame->SelectAll();
}

void TMainForm::CopytoClipboard1Click()
{
    if (ActiveFrame)
        ActiveFrame->CopyToClipboard();
}
