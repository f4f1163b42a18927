#pragma once
// The "Curve Editor": the points of one XY curve as a table of X and Y
// values, with its legend, colour and Y scale. OK checks every cell first:
// a cell that is no number keeps the dialog open and changes nothing; a
// curve with segments is written only after the user agrees to lose them;
// the whole change is one undo step.

#include "numeric/Vorntypes.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class Tcurve;
class Txygrid;

// The value rows of the grid as points. Rows whose cells are both empty are
// left out; any other cell that is no number is an error naming its row.
bool ReadCurveRows(const Txygrid &grid, std::vector<Tfpoint> &points, QString &error);

class TCurveEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TCurveEditForm(QWidget *parent = nullptr);

    // Shows the curve's points under the captions; the modal result.
    int execute(const QString &Xcap, const QString &Ycap, Tcurve *AData);
    // Loads the grid and the fields from the curve; clears `changed`.
    void CopyData(const Tcurve &curve);
    void InsertRowClick();
    void DeleteRowClick();
    void ClearAllClick();
    // Writes the table into the curve when anything changed; false (the
    // dialog stays open) on a bad cell or a refused loss of segments.
    bool OkClick();

    Tcurve *Data = nullptr;
    bool changed = false;
    Txygrid *DataValues = nullptr;
    QLineEdit *Legend = nullptr;
    QComboBox *Colour = nullptr;
    QButtonGroup *Scale = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
};
