// The layout page's editing: the Edit menu of the main window and the tool
// bar's menu of commands on the selection.

#include "layout/LayoutPage.h"

#include "layout/CopyList.h"
#include "layout/LayoutCommandMenu.h"
#include "layout/LayoutControl.h"
#include "layout/LayoutWidget.h"

#include <QToolBar>
#include <QToolButton>

void TLayoutFrame::AddEditing(QToolBar *bar)
{
    FLayout->OnRepaint = [this] { FView->update(); };
    FLayout->OnDataChanged = [this] { EditStateChanged(); };
    FLayout->OnStateChange = [this] { EditStateChanged(); };
    bar->addSeparator();
    bar->addWidget(LayoutCommandButton(*FLayout, this, [this] {
        FView->update();
        EditStateChanged();
    }));
}

bool TLayoutFrame::CanUndo() const
{
    return FLayout->CanUndo();
}

bool TLayoutFrame::CanRedo() const
{
    return FLayout->CanRedo();
}

bool TLayoutFrame::CanCut() const
{
    return FLayout->Selcount() > 0;
}

bool TLayoutFrame::CanPaste() const
{
    return !CopyList().empty();
}

void TLayoutFrame::Undo()
{
    FLayout->Undo();
    FView->update();
}

void TLayoutFrame::Redo()
{
    FLayout->Redo();
    FView->update();
}

void TLayoutFrame::CutSelected()
{
    FLayout->CutItems();
    FView->update();
}

void TLayoutFrame::CopySelected()
{
    FLayout->CopyItems();
}

void TLayoutFrame::Paste()
{
    FLayout->PasteItems();
    FView->setFocus();
}

void TLayoutFrame::DeleteSelected()
{
    FLayout->DeleteSelected();
    FView->update();
}

void TLayoutFrame::SelectAll()
{
    FLayout->Selectall(true);
}

void TLayoutFrame::CopyToClipboard()
{
    FLayout->CopyToClipBoard();
}
