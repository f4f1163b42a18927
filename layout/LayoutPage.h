#pragma once
// A page of the main window that shows the layout of a schematic page: a
// footprint per element that names one, connected as the wires are, snapped
// together; a tool bar to fit the view, snap again, show it in 3-D and
// export the layout as a DXF file for the board house.

#include "ui/PageFrame.h"

#include <QPointer>

#include <memory>

class QLabel;
class TLayerStack;
class TcellLibrary;
class TLayout;
class TLayoutWidget;
class TSchemFrame;
class TDiagramModel;
class TlayoutItem;

// What the hint over a layout item says: its kind, cell or element, its
// layer, and the port under the pixel.
QString LayoutItemHint(const TlayoutItem *item, int X, int Y);

class TLayoutFrame : public TPageFrame {
    Q_OBJECT
public:
    TLayoutFrame(QWidget *parent, const QString &name);
    // Lets go of the schematic's symbols and wires.
    ~TLayoutFrame() override;

    TLayout &Layout() { return *FLayout; }
    TLayoutWidget *View() const { return FView; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &name) override;
    // Not in the project: closing the tab frees the page and its links.
    bool FreedOnClose() const override { return true; }

    // Builds the layout of the schematic, linked to its symbols and wires
    // for as long as both pages live. Only once per page; raises
    // ETrellinError when the schematic is shown as a layout already.
    void ShowSchematic(TDiagramModel &diagram, QObject *schematicPage);
    // Asks for a cell library file whose cells give the elements still
    // without a footprint theirs; false when the user cancelled. A broken
    // file raises ETrellinError and changes nothing.
    bool LoadCells();
    // Asks for a name and makes a cell of that name in the page's cell
    // library from the layout (sized to the selection), so that elements
    // naming it as their footprint get it; false when the user cancelled.
    // A name the library has already raises ETrellinError.
    bool MakeCell();
    // Asks for a ".dxf" name and writes the layout there; false when the
    // user cancelled. Failures raise ETrellinError.
    bool ExportDXF();

    // The Edit menu on the layout (LayoutPageEdit.cpp).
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

private:
    // The commands on the selection, their menu in the tool bar, and the
    // repaints and Edit menu updates they ask for.
    void AddEditing(class QToolBar *bar);
    // A menu to make a cell and to place the layout's and the library's cells.
    void AddCellMenu(class QToolBar *bar);
    void Unlink();
    // Links what is not yet linked and says what the layout holds.
    void Relink();

    std::unique_ptr<TLayerStack> FStack;
    std::unique_ptr<TLayout> FLayout;
    std::unique_ptr<TcellLibrary> FCells;
    TLayoutWidget *FView;
    QLabel *FStatus;
    QString FCaption;
    TDiagramModel *FDiagram = nullptr;
    QPointer<QObject> FSchematicPage;
};
