#pragma once
// The base of every document page of the main window: chart, script,
// schematic and code pages. The main window routes its Edit menu, activation
// and toolbars through these calls, so it never needs to know a page's class.

#include <QWidget>

enum TpageType { ptsmith, ptxy, ptscript, ptcode, ptschem };

class TPageFrame : public QWidget {
    Q_OBJECT
public:
    TPageFrame(TpageType kind, QWidget *parent);

    TpageType Kind() const { return FKind; }
    bool IsChart() const { return FKind == ptsmith || FKind == ptxy; }

    // Shows the page's tab or window and makes it the active page.
    virtual void SetActive();
    virtual void FrameDeactivate() {}

    // Edit menu, as each kind of page understands it.
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }
    virtual bool CanCut() const { return false; }
    virtual bool CanCopy() const { return CanCut(); }
    virtual bool CanPaste() const { return false; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void CutSelected() {}
    virtual void CopySelected() {}
    virtual void Paste() {}
    virtual void DeleteSelected() {}
    virtual void SelectAll() {}
    virtual void CopyToClipboard() {}
    // Whether the page has changes not yet saved (the window title marks them).
    virtual bool IsModified() const { return false; }

signals:
    // The page's data, selection or undo state changed: the main window
    // enables its Edit commands and marks its title again.
    void EditStateChanged();

private:
    TpageType FKind;
};
