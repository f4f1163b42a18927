/*
 * Carries a layout's layers out of the stack into plain rows, through a modal dialog, and back as
 * one undoable change. EditLayerStack runs the whole path: LayoutLayerRows makes the rows, the
 * dialog's accept stores the edited ones in Result, and ApplyLayerRows turns them into an
 * arrangement that Put writes into the stack. A row finds its layer again by Origin, an index into
 * the stack's order, so that order must not change between making the rows and applying them.
 */
#include "layout/LayerStackDialog.h"

#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "ui/Undo.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace {

// The stack's layers in order with their values, and its active and
// default layers, as a step leaves them.
struct TArrangement {
    // The pointer says which layer it is and is not owned; the clone beside it holds that layer's
    // values at the time of the step.
    std::vector<std::pair<Tlayer *, std::unique_ptr<Tlayer>>> Layers;
    Tlayer *Active = nullptr, *Default = nullptr, *Default2 = nullptr;
};

// The values are cloned, so later edits of the live layers leave a recorded arrangement as it was.
TArrangement Arrangement(const TLayerStack &stack)
{
    TArrangement out;
    for (Tlayer *l : stack.Order())
        out.Layers.emplace_back(l, l->clone());
    out.Active = stack.ActiveLayer();
    out.Default = stack.DefaultLayer;
    out.Default2 = stack.DefaultLayer2;
    return out;
}

void Put(TLayerStack &stack, const TArrangement &a)
{
    std::vector<Tlayer *> order;
    for (const auto &[layer, values] : a.Layers) {
        // Values go into the existing object, so items that point at the layer need no update.
        layer->AssignValues(*values);
        order.push_back(layer);
    }
    // These are set before Arrange, which clears whichever of them designate a layer left out of
    // the order.
    stack.SetActiveLayer(a.Active);
    stack.DefaultLayer = a.Default;
    stack.DefaultLayer2 = a.Default2;
    // Arrange lets go of the references to layers that are no longer listed.
    stack.Arrange(order);
}

// The stack before and after a change in the dialog. The layers themselves
// stay with the stack (Arrange keeps those it lets go).
class TLayerStackUndo final : public TUndo {
public:
    TLayerStackUndo(TLayout &layout, TArrangement before, TArrangement after)
        : FLayout(layout), FBefore(std::move(before)), FAfter(std::move(after))
    {
    }
    void Undo() override { Apply(FBefore); }
    void Redo() override { Apply(FAfter); }

private:
    void Apply(const TArrangement &a)
    {
        if (FLayout.Layers)
            Put(*FLayout.Layers, a);
        FLayout.LayersChanged();
        FLayout.DoDataChanged();
    }
    TLayout &FLayout;
    TArrangement FBefore, FAfter;
};

// Compares just the values a row can change here. Fill, freeze and export settings come along
// unchanged in the clone, so they need no test.
bool Same(const Tlayer &a, const Tlayer &b)
{
    return a.Name == b.Name && a.color() == b.color() && a.Offset == b.Offset && a.Depth == b.Depth &&
           a.visible == b.visible;
}

} // namespace

std::vector<TLayerRow> LayoutLayerRows(TLayout &layout)
{
    std::vector<TLayerRow> rows;
    if (!layout.Layers)
        return rows;
    const std::vector<Tlayer *> order = layout.Layers->Order();
    for (int k = 0; k < int(order.size()); ++k) {
        const Tlayer *l = order[std::size_t(k)];
        TLayerRow r;
        r.Name = l->Name;
        r.Offset = l->Offset;
        r.Thickness = l->Depth;
        r.Colour = l->color();
        r.Visible = l->visible;
        // Survives reordering in the table: the row made from the third layer keeps Origin 2
        // wherever it is moved.
        r.Origin = k;
        for (int i = 0; i < layout.Count() && !r.InUse; ++i)
            r.InUse = layout.Item(i)->Layer == l;
        rows.push_back(r);
    }
    return rows;
}

bool ApplyLayerRows(TLayout &layout, const std::vector<TLayerRow> &rows)
{
    if (!layout.Layers)
        return false;
    TLayerStack &stack = *layout.Layers;
    const std::vector<Tlayer *> was = stack.Order();
    TArrangement before = Arrangement(stack);
    TArrangement after;
    for (const TLayerRow &r : rows) {
        // With six layers, Origin 0 to 5 selects an existing layer; -1 or anything past the end
        // yields null and leads to a new one.
        Tlayer *l = r.Origin >= 0 && r.Origin < int(was.size()) ? was[std::size_t(r.Origin)] : nullptr;
        if (!l) {
            l = stack.NewLayer(r.Name, r.Colour);
            l->filled = true;
        }
        // The edits go into a clone, so the live layer still has its old values if nothing turns
        // out to have changed, and what the row doesn't carry is kept.
        auto values = l->clone();
        values->Name = r.Name;
        values->SetColor(r.Colour);
        values->Offset = r.Offset;
        values->Depth = r.Thickness;
        values->visible = r.Visible;
        after.Layers.emplace_back(l, std::move(values));
    }
    bool changed = after.Layers.size() != before.Layers.size();
    // Indexing before by k is sound because the loop is entered only when both lists have the same
    // length. Swapping two rows counts as a change, since the pointers at those positions differ.
    for (std::size_t k = 0; k < after.Layers.size() && !changed; ++k)
        changed = after.Layers[k].first != before.Layers[k].first ||
                  !Same(*after.Layers[k].second, *before.Layers[k].second);
    if (!changed)
        return false;
    // The drawing tools fall back on the default layer: a layer deleted as
    // the one to draw on or as a default gives way to the first layer left.
    const auto listed = [&after](const Tlayer *l) {
        for (const auto &entry : after.Layers)
            if (entry.first == l)
                return true;
        return false;
    };
    Tlayer *first = after.Layers.empty() ? nullptr : after.Layers.front().first;
    // Losing the active layer leaves none active, while a default falls back to the first layer,
    // which is null only when no rows are left.
    after.Active = listed(before.Active) ? before.Active : nullptr;
    after.Default = listed(before.Default) ? before.Default : first;
    after.Default2 = listed(before.Default2) ? before.Default2 : first;
    Put(stack, after);
    // Recorded after Put, because the arrangements are moved into the undo step here. While the
    // layout is loading, the change is made without one.
    if (!layout.Loading)
        layout.UndoBuffer().Record<TLayerStackUndo>(layout, std::move(before), std::move(after));
    // The page's layer chooser follows, and the layout repaints.
    layout.LayersChanged();
    layout.DoDataChanged();
    return true;
}

TLayerStackDialog::TLayerStackDialog(const std::vector<TLayerRow> &rows, QWidget *parent)
    : QDialog(parent), Table(new TLayerTable({lcName, lcOffset, lcThickness, lcColour, lcVisible}, rows)),
      Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setWindowTitle(QStringLiteral("Layer Stack"));
    auto *box = new QVBoxLayout(this);
    box->addWidget(Table, 1);
    box->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TLayerStackDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TLayerStackDialog::reject);
    resize(560, 320);
}

// Result is assigned only if every row could be read. On an error the base class accept is not
// reached, so the dialog stays open with the user's entries.
void TLayerStackDialog::accept()
{
    try {
        Result = Table->Rows();
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return;
    }
    QDialog::accept();
}

bool EditLayerStack(TLayout &layout, QWidget *parent)
{
    TLayerStackDialog dialog(LayoutLayerRows(layout), parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    return ApplyLayerRows(layout, dialog.Result);
}
