#pragma once
// A page that records what the main window asks of it.

#include "ui/PageFrame.h"

#include <QStringList>

class TTestPage : public TPageFrame {
    Q_OBJECT
public:
    using TPageFrame::TPageFrame;
    // Stands in for a chart page where it is made as one.
    bool IsChart() const override { return Kind() == ptsmith || Kind() == ptxy; }
    QStringList calls;
    bool undo = false, cut = false, paste = false, clipboard = false;

    void SetActive() override
    {
        calls << "SetActive";
        TPageFrame::SetActive();
    }
    bool CanUndo() const override { return undo; }
    bool CanCut() const override { return cut; }
    bool CanPaste() const override { return paste; }
    bool CanCopyToClipboard() const override { return clipboard; }
    void Undo() override { calls << "Undo"; }
    void Redo() override { calls << "Redo"; }
    void CutSelected() override { calls << "Cut"; }
    void CopySelected() override { calls << "Copy"; }
    void Paste() override { calls << "Paste"; }
    void DeleteSelected() override { calls << "Delete"; }
    void SelectAll() override { calls << "SelectAll"; }
    void CopyToClipboard() override { calls << "CopyToClipboard"; }
};

// Installs the test page as the maker of every page kind.
template <class Makers>
inline void InstallTestPages(Makers &makers)
{
    for (int k = 0; k <= ptlayout; ++k)
        makers[TpageType(k)] = [k](QWidget *sheet, const QString &) { return new TTestPage(TpageType(k), sheet); };
}
