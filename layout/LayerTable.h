#pragma once
// A table of layers to edit in a dialog: one row per layer, the columns a
// list of the layer fields the editor has (a layout layer has a z offset, a
// geometry layer a permittivity), buttons to add, delete and move rows. A
// colour cell opens the colour chooser on a double click, a visible cell is
// a check box. Rows remember which layer they came from, so that the editor
// keeps its layers (and what is drawn on them) and knows which are new.

#include "numeric/Vorntypes.h"

#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QTableWidget;

enum TLayerColumn { lcName, lcOffset, lcThickness, lcColour, lcVisible, lcEr, lcTand, lcCond, lcMap };

struct TLayerRow {
    QString Name;
    double Offset = 0;    // z of the layer's bottom
    double Thickness = 0; // extent in z
    TColor Colour = 0;
    bool Visible = true;
    double Er = 1;
    double Tand = 0;
    double Cond = 0;
    QString Map;         // the layout layer a geometry layer's items go to when copied
    int Origin = -1;     // index of the editor's layer this row shows; -1 for a row added here
    bool InUse = false;  // items or ports stand on the layer: the row cannot be deleted
};

class TLayerTable : public QWidget {
    Q_OBJECT
public:
    TLayerTable(std::vector<TLayerColumn> columns, const std::vector<TLayerRow> &rows, QWidget *parent = nullptr);

    // The rows as edited; raises ETrellinError naming the row and column of
    // a number that cannot be read or a name left empty or given twice, or
    // when no row is left.
    std::vector<TLayerRow> Rows() const;

    QTableWidget *Table;
    QPushButton *AddButton, *DeleteButton, *UpButton, *DownButton;

private:
    void SetRow(int r, const TLayerRow &row);
    void AddRow();
    void DeleteRow();
    void MoveRow(int by);
    void PickColour(int r, int c);

    std::vector<TLayerColumn> FColumns;
    // The rows' layer data behind the cells, in table order.
    std::vector<TLayerRow> FRows;
};

// The text of a number for a user and its reading (the user's locale, or a point).
QString UserNumberText(double v);
bool ReadUserNumber(const QString &text, double &v);
