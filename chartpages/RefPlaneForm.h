#pragma once
// The reference-plane dialog: moves the plane of one port of the Smith
// chart's S-parameter curves by a length of line of a given dielectric
// constant, applied at once while the values are edited, and shows the
// line's one-way delay. The chart keeps the offsets (refplane, olddk).

#include <QDialog>

class QSpinBox;
class TFloatSpinEdit;
class TSmithChart;

class TRefPlaneForm : public QDialog {
    Q_OBJECT
public:
    explicit TRefPlaneForm(QWidget *parent = nullptr);

    int Execute(TSmithChart *AChart);

    // The controls' handlers, also for tests.
    void PortNoChange();
    void DistanceChange();
    void DKChange();

    QSpinBox *PortNo = nullptr;
    TFloatSpinEdit *Distance = nullptr;
    TFloatSpinEdit *DK = nullptr;
    TFloatSpinEdit *Delay = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void ShowDelay();
    TSmithChart *Chart = nullptr;
    bool FUpdating = false;
};
