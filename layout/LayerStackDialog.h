#pragma once
// The layer stack of a layout in a dialog: each layer's name, z offset,
// thickness, colour and visibility (LayerTable.h). OK puts the rows into the
// stack as one undo step of the layout; the layers keep their objects, so
// that what is drawn on them stays, and a layer that items stand on cannot
// be deleted.

#include "layout/LayerTable.h"

#include <QDialog>

class QDialogButtonBox;
class TLayerStack;
class TLayout;
class Tlayer;

// The rows of a layout's stack, in stack order; InUse for the layers items stand on.
std::vector<TLayerRow> LayoutLayerRows(TLayout &layout);
// The rows put into the layout's stack (rows of Origin -1 are new layers)
// as one undo step, and the layout told of the change; false when nothing
// changed.
bool ApplyLayerRows(TLayout &layout, const std::vector<TLayerRow> &rows);

class TLayerStackDialog : public QDialog {
    Q_OBJECT
public:
    TLayerStackDialog(const std::vector<TLayerRow> &rows, QWidget *parent = nullptr);
    // The rows as accepted.
    std::vector<TLayerRow> Result;
    TLayerTable *Table;
    QDialogButtonBox *Buttons;

    // Reads the rows; one that cannot be read is said and the dialog stays.
    void accept() override;
};

// The dialog on the layout's stack; true when OK changed it.
bool EditLayerStack(TLayout &layout, QWidget *parent);
