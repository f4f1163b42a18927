#pragma once
// A page of the main window that shows the layout of a schematic page: a
// footprint per element that names one, connected as the wires are, snapped
// together; a tool bar to fit the view, snap again, show it in 3-D and
// export the layout as a DXF file for the board house. Symbols and wires
// added to the schematic later join the layout; what the user made of it
// (StateLines) is kept with the project when the user says so.

#include "ui/PageFrame.h"

#include <QPointer>

#include <memory>

class QComboBox;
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
    // Closing the tab frees the page and its links; what the project keeps
    // of the layout is what the user kept (KeepRequested).
    bool FreedOnClose() const override { return true; }

    // Builds the layout of the schematic, linked to its symbols and wires
    // for as long as both pages live. Only once per page; raises
    // ETrellinError when the schematic is shown as a layout already.
    // Symbols and wires the schematic gains later get their footprints and
    // connections as the schematic page reports its changes; what the user
    // placed stays where it is.
    void ShowSchematic(TDiagramModel &diagram, QObject *schematicPage);
    // ShowSchematic, then the page's library, the layout's cells, where the
    // user left every footprint, the loose items, tracks and view as
    // StateLines wrote them. Raises ETrellinError on broken lines, before
    // anything is linked.
    void Restore(TDiagramModel &diagram, QObject *schematicPage, const QStringList &state);
    // What the user made of the layout, as lines for the project (two
    // blanks in): the page's cell library with its file name, and the
    // layout's state (LayoutState.h).
    QStringList StateLines() const;

    // Changes since the layout was made, restored or kept.
    bool IsModified() const override { return FModified; }
    void SetModified(bool modified) override;
    // Asks whether to keep the changed layout with the project: Yes keeps
    // it (KeepRequested), No lets the changes go; true for Cancel.
    bool CheckChanged() override;
    bool CheckChangedOnQuit() override { return CheckChanged(); }
    // The layout as it stands is to be kept with the project.
    void Keep();
    // The user let the changes go (No to CheckChanged): the project keeps
    // what was kept before.
    bool Discarded() const { return FDiscarded; }
    // A close cancelled after the No (a later page's Cancel) takes it back.
    void TakeBackNo() { FDiscarded = false; }
    // Asks for a cell library file whose cells give the elements still
    // without a footprint theirs; false when the user cancelled. A broken
    // file raises ETrellinError and changes nothing.
    bool LoadCells();
    // Asks for a name and makes a cell of that name in the page's cell
    // library from the layout (sized to the selection, centred on it), so
    // that elements naming it as their footprint get it; then the cell
    // follows the pointer and each click places it. False when the user
    // cancelled. A name the library has already is refused in the question,
    // which stays open for another.
    bool MakeCell();
    // Writes the page's cell library (the cells made on the page included)
    // to its file, or to a file asked for when as or when it has none;
    // false when there is no library or the user cancelled. Failures raise
    // ETrellinError and keep the old file.
    bool SaveCells(bool as);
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

signals:
    // The user keeps the layout (Keep): the project takes StateLines.
    void KeepRequested();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The layer chooser shows the stack's layers and the one drawn on.
    void ShowLayers();
    // The grid's buttons and step show the layout's grid.
    void ShowGrid();
    // The user changed the grid: shown, and kept with the layout.
    void GridChanged();
    // The commands on the selection, their menu in the tool bar, and the
    // repaints and Edit menu updates they ask for.
    void AddEditing(class QToolBar *bar);
    // A menu to make a cell and to place the layout's and the library's cells.
    void AddCellMenu(class QToolBar *bar);
    void Unlink();
    // Links what is not yet linked and says what the layout holds; the
    // view is fitted when fit. Placing footprints is the program's doing,
    // no change of the user's.
    void Relink(bool fit = true);
    // The schematic changed: symbols or wires it gained join the layout.
    void FollowSchematic();
    // The status line: what the layout holds, the tracks it marks, what is missing.
    void ShowStatus();

    std::unique_ptr<TLayerStack> FStack;
    std::unique_ptr<TLayout> FLayout;
    std::unique_ptr<TcellLibrary> FCells;
    // False while the library's file is the one a project named: Save
    // Library asks before writing it.
    bool FCellsFileConfirmed = true;
    TLayoutWidget *FView;
    QLabel *FStatus;
    QComboBox *FLayerBox = nullptr;
    class QAction *FGridShown = nullptr;
    class QAction *FGridSnap = nullptr;
    QLabel *FGridLabel = nullptr;
    QString FCaption;
    TDiagramModel *FDiagram = nullptr;
    QPointer<QObject> FSchematicPage;
    bool FModified = false;
    bool FLinking = false; // the connections are being brought in line with the nets
    bool FDiscarded = false;
    // What Restore could not put back, said on the status line.
    QStringList FMissed;
};
