#pragma once
// The geometry's set-up in a dialog: the box, the grid, the de-embedding
// length of each wall, the impedance of each port and the layers (name,
// thickness, colour, visibility, Er, loss tangent, conductivity). OK puts
// it into the geometry as one undo step; values that cannot be used are
// said and the dialog stays open on the refused field, its text selected.

#include "layout/GeometrySetup.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QTableWidget;
class QTabWidget;
class TLayerTable;

class TGeometrySetupDialog : public QDialog {
    Q_OBJECT
public:
    TGeometrySetupDialog(TGeometryModel &model, QWidget *parent = nullptr);

    QTabWidget *Tabs;
    QLineEdit *BoxWidth, *BoxHeight, *GridX, *GridY;
    std::array<QLineEdit *, 4> Deembed; // by wall: left, bottom, right, top
    QTableWidget *Ports;
    TLayerTable *Layers;
    QDialogButtonBox *Buttons;
    // What OK put into the model.
    bool Changed = false;

    void accept() override;

private:
    // The set-up as the fields give it; raises ESetupRefused naming a field that cannot be read.
    TGeometrySetup Read() const;
    // Shows the refused value's field, its text selected (its tab for a layer).
    void PointAt(ESetupRefused::TValue value, int index);

    TGeometryModel &FModel;
};

// The dialog on the page's geometry, at the tab given (0 the box, 1 the
// layers); true when OK changed the geometry.
bool EditGeometrySetup(TGeometryModel &model, QWidget *parent, int tab = 0);
