#pragma once
// The limit-line dialog: edits one limit line in place. Its points sit in a
// value grid, a range generator fills rows from a start, stop and step, and
// Apply (or OK) writes the sorted rows back into the limit line.

#include <QDialog>

#include <functional>

class QButtonGroup;
class QPushButton;
class QSpinBox;
class TFloatEdit;
class TLimit;
class Trange;
class Txygrid;

class TLimitForm : public QDialog {
    Q_OBJECT
public:
    explicit TLimitForm(QWidget *parent = nullptr);

    // Edits L in the modal dialog with its top-left corner at (X, Y); the modal result.
    int Execute(TLimit *L, int X, int Y);

    TLimit *Lim = nullptr;
    Txygrid *Grid = nullptr;
    QButtonGroup *Type = nullptr;
    TFloatEdit *Target = nullptr;
    TFloatEdit *Tol = nullptr;
    QSpinBox *Hashing = nullptr;
    Trange *Range = nullptr;
    QPushButton *OkButton = nullptr;

    // Copies the limit line's points into the charts' own limit lines of
    // the same name (installed by the chart pages).
    std::function<void(const TLimit &limit)> OnUpdateInstances;

    // The dialog's steps, also driven by tests.
    void Activate();
    void SetColumns(int kind);
    void AddClick();
    void ReplaceClick();
    void InsertClick();
    void DeleteClick();
    void ClearClick();
    void Sort();
    void ApplyClick();
    void UpdateInstancesClick();

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
};
