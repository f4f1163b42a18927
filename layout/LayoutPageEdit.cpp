// The layout page's editing: the Edit menu of the main window, the tool
// bar's menu of commands on the selection, the right button's menus and the
// hint for the item under the mouse.

#include "layout/LayoutPage.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CopyList.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/LayoutCommandMenu.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutText.h"
#include "layout/LayoutWidget.h"
#include "layout/SchematicLayout.h"
#include "layout/Track.h"
#include "schematic/DiagramItems.h"

#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <optional>

QString LayoutItemHint(const TlayoutItem *item, int X, int Y)
{
    if (!item)
        return {};
    static const char *const shapes[] = {"Shape", "Rectangle", "Ellipse", "Polygon", "Path", "Arc"};
    QString text;
    if (auto *f = dynamic_cast<const TFootprint *>(item))
        text = QStringLiteral("Footprint ") + (f->Cell() ? f->Cell()->Name() : f->Name);
    else if (auto *p = dynamic_cast<const TportedItem *>(item))
        text = p->TypeName.isEmpty() ? QStringLiteral("Footprint") : p->TypeName;
    // A footprint standing for an element is known by its designator first.
    if (const auto *p = dynamic_cast<const TportedItem *>(item); p && p->Symbol)
        text = static_cast<const schem::Tsymbol *>(p->Symbol)->RefDesig() + QStringLiteral(": ") + text;
    else if (auto *b = dynamic_cast<const TbasicShape *>(item))
        text = QString::fromLatin1(b->Shape() < int(std::size(shapes)) ? shapes[b->Shape()] : shapes[0]);
    else if (dynamic_cast<const Ttrack *>(item))
        text = QStringLiteral("Track");
    else if (auto *port = dynamic_cast<const TlayoutPort *>(item))
        text = QStringLiteral("Port %1").arg(port->PortNum);
    else if (auto *t = dynamic_cast<const Tlayouttext *>(item))
        text = QStringLiteral("Text \"%1\"").arg(t->Text());
    else if (dynamic_cast<const TDrillHole *>(item))
        text = QStringLiteral("Drill hole");
    else if (text.isEmpty()) // a footprint of no element keeps its cell's name
        text = QStringLiteral("Item");
    if (item->Layer)
        text += QStringLiteral(" on ") + item->Layer->Name;
    if (auto *p = dynamic_cast<const TportedItem *>(item))
        if (const TlayoutPort *port = p->OverPort(X, Y))
            text += QStringLiteral(", port %1").arg(p->NodeIndex(port) + 1);
    // What the copper check marks the item for, the worst first.
    if (item->parent) {
        std::optional<TCopperFault> worst;
        for (const TCopperMark &m : item->parent->CopperMarks())
            if (m.Item == item && (!worst || int(m.Fault) < int(*worst)))
                worst = m.Fault;
        if (worst == TCopperFault::Stray)
            text += QStringLiteral(", joining pads the schematic does not join");
        else if (worst == TCopperFault::Touching)
            text += QStringLiteral(", touching copper of another net");
        else if (worst == TCopperFault::Joining)
            text += QStringLiteral(", joining copper of two nets");
    }
    return text;
}

void TLayoutFrame::AddEditing(QToolBar *bar)
{
    FLayout->OnRepaint = [this] {
        ShowGrid(); // a zoom changes the shown grid's step
        FView->update();
    };
    FLayout->OnDataChanged = [this] {
        // The layout's own placing clears the flag again (Relink, Restore).
        FModified = true;
        // A track drawn, deleted, undone or redone pairs the connections
        // anew, as the sheet's next edit would: a track joining two pads
        // of one net realises a link at once, its ratsnest line gone.
        if (FDiagram && !FLinking) {
            const QScopedValueRollback<bool> linking(FLinking, true);
            FollowSchematicNets(*FDiagram, *FLayout);
        }
        ShowStatus(); // a track drawn or deleted may be marked or not
        EditStateChanged();
    };
    FLayout->OnStateChange = [this] { EditStateChanged(); };
    bar->addSeparator();
    const auto done = [this] {
        FView->update();
        EditStateChanged();
    };
    bar->addWidget(LayoutCommandButton(*FLayout, this, done));
    // The right button: over the selection its commands, over empty space
    // the view's.
    auto *itemMenu = new QMenu(this);
    itemMenu->setObjectName(QStringLiteral("LayoutItemMenu"));
    AddCommandRows(itemMenu, LayoutEditCommands, *FLayout, this, LayoutCommandHooks(done));
    itemMenu->addSeparator();
    AddCommandRows(itemMenu, LayoutCommands, *FLayout, this, LayoutCommandHooks(done));
    itemMenu->addSeparator();
    AddCommandRows(itemMenu, LayoutCellCommands, *FLayout, this, LayoutCommandHooks(done));
    // The selection's layer, one of the stack's, as the stack stands when the menu opens.
    QMenu *layers = itemMenu->addMenu(QStringLiteral("Layer"));
    layers->setObjectName(QStringLiteral("LayoutItemLayer"));
    connect(layers, &QMenu::aboutToShow, this, [this, layers, done] {
        layers->clear();
        const std::vector<TlayoutItem *> sel = FLayout->SelectedItems(false);
        for (int i = 0; FLayout->Layers && i < FLayout->Layers->Count(); ++i) {
            Tlayer *layer = FLayout->Layers->GetlayerF(i);
            QAction *a = layers->addAction(layer->Name, this, [this, layer, done] {
                FLayout->SetLayerOfSelected(layer);
                done();
            });
            a->setCheckable(true);
            a->setChecked(!sel.empty() && std::ranges::all_of(sel, [layer](const TlayoutItem *it) {
                return it->Layer == layer;
            }));
        }
    });
    auto *spaceMenu = new QMenu(this);
    spaceMenu->setObjectName(QStringLiteral("LayoutSpaceMenu"));
    const auto follow = LayoutCommandHooks([this, done] {
        FView->FollowPointer();
        done();
    });
    AddCommandRows(spaceMenu, LayoutSpaceCommands, *FLayout, this, follow);
    spaceMenu->addSeparator();
    AddCommandRows(spaceMenu, LayoutPlaceCommands, *FLayout, this, follow);
    FView->SetMenus(itemMenu, spaceMenu);
    FLayout->OnOverItem = [this](int X, int Y, TlayoutItem *item) {
        const QString hint = LayoutItemHint(item, X, Y);
        FView->setToolTip(hint);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(FView->mapToGlobal(QPoint(X, Y + 16)), hint, FView);
    };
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
    FView->FollowPointer();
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
