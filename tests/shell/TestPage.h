#pragma once
// A page that records what the main window asks of it.

#include "ui/PageFrame.h"

#include <QStringList>

class TTestPage : public TPageFrame {
    Q_OBJECT
public:
    using TPageFrame::TPageFrame;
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
template <std::size_t N>
inline void InstallTestPages(std::array<std::function<TPageFrame *(QWidget *, const QString &)>, N> &makers)
{
    for (int k = 0; k < int(N); ++k)
        makers[k] = [k](QWidget *sheet, const QString &) { return new TTestPage(TpageType(k), sheet); };
}
