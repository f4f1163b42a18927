#pragma once
// A page of the main window that holds one geometry editor: a tool bar for
// its drawing tools, the active layer and saving, the editor below and the
// pointer's world position. Its file is the editor's own geometry file.

#include "ui/PageFrame.h"

class QComboBox;
class QLabel;
class TGeometryModel;
class TgeometryEdit;

class TGeometryFrame : public TPageFrame {
    Q_OBJECT
public:
    TGeometryFrame(QWidget *parent, const QString &name);

    TgeometryEdit *Editor() const { return FEditor; }
    QString Caption() const { return FCaption; }
    QString Filename;

    // Takes over a geometry read elsewhere, from the file fn.
    void Adopt(TGeometryModel &&geometry, const QString &fn);
    // Writes the file, asking for a name when the page has none; false when
    // the user cancelled. Failures raise ETrellinError.
    bool Save();
    bool SaveAs();

    void SetCaption(const QString &name) override;
    bool IsModified() const override;
    void SetModified(bool modified) override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool CanCut() const override;
    bool CanPaste() const override;
    void Undo() override;
    void Redo() override;
    void CutSelected() override;
    void CopySelected() override;
    void Paste() override;
    void DeleteSelected() override;
    void SelectAll() override;
    bool CanCopyToClipboard() const override { return true; }
    void CopyToClipboard() override;
    bool CheckChanged() override;

private:
    void FillLayers();
    // The tool bar's menu of commands on the selection, enabled by the selected count.
    void AddCommandMenu(class QToolBar *bar);
    // Runs a save command, showing a failure instead of passing it on.
    void Report(bool (TGeometryFrame::*command)());

    TgeometryEdit *FEditor;
    QComboBox *FLayers;
    QLabel *FPointer;
    QString FCaption;
};
