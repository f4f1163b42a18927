#pragma once
// A page of the main window that holds one geometry editor: a tool bar for
// its drawing tools, the active layer and saving, the editor below and the
// pointer's world position. Its file is the editor's own geometry file.

#include "ui/PageFrame.h"

#include <QPointer>

class QComboBox;
class QPainter;
class QLabel;
class TGeometryModel;
class TgeometryEdit;
class TLayout3DView;

class TGeometryFrame : public TPageFrame {
    Q_OBJECT
public:
    TGeometryFrame(QWidget *parent, const QString &name);

    TgeometryEdit *Editor() const { return FEditor; }
    // The layer chooser: the drawing tools draw on the layer it shows.
    QComboBox *LayerChooser() const { return FLayers; }
    // The 3-D window of the geometry, made when first shown; nothing before.
    TLayout3DView *View3D() const;
    // Shows the 3-D window with the geometry as it stands.
    void Show3D();
    QString Caption() const { return FCaption; }
    QString Filename;

    // Takes over a geometry read elsewhere, from the file fn.
    void Adopt(TGeometryModel &&geometry, const QString &fn);
    // Writes the file, asking for a name when the page has none; false when
    // the user cancelled. Failures raise ETrellinError.
    bool Save();
    bool SaveAs();
    // The geometry on a sheet of that size with margins, as vectors: the
    // whole drawing fitted inside them, without the editor's marks.
    void Print(QPainter &p, QSize size, const QMargins &m);

    void SetCaption(const QString &name) override;
    QString OwnFile() const override { return Filename; }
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
    // The project does not keep a geometry: closing its tab frees the page
    // after the question on unsaved edits, and quitting asks the same.
    bool FreedOnClose() const override { return true; }
    bool CheckChangedOnQuit() override { return CheckChanged(); }

private:
    // The chooser lists the geometry's layers and shows the active one.
    void FillLayers();
    // After a change: the chooser and an open 3-D window follow the geometry.
    void FollowGeometry();
    // The tool bar's menu of commands on the selection, enabled by the selected count.
    void AddCommandMenu(class QToolBar *bar);
    // Runs a save command, showing a failure instead of passing it on.
    void Report(bool (TGeometryFrame::*command)());

    TgeometryEdit *FEditor;
    QComboBox *FLayers;
    QLabel *FPointer;
    QPointer<TLayout3DView> F3D;
    QString FCaption;
};
