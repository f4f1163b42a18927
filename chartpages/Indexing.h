#pragma once
// "Curve Indexing": browses the segments of a swept curve one segment or
// one point at a time by switching the chart's index mode and choosing the
// segment (or point) shown. Closing the dialog returns the chart to normal.

#include <QDialog>
#include <QString>

class QButtonGroup;
class QLabel;
class QSpinBox;
class TChartModel;

// What a new "Index Number" does to the chart in a display mode.
struct TIndexChoice {
    bool pass = false;    // false: the chart has no curve or its first curve no segments
    int index = 0;        // the index the chart is given, clamped on a Smith chart
    bool labelled = false;
    QString label;        // what the index stands for (Smith charts only)
};
TIndexChoice IndexChoice(const TChartModel &chart, int mode, int value);

class TIndexform : public QDialog {
    Q_OBJECT
public:
    explicit TIndexform(QWidget *parent = nullptr);

    // Shows the dialog on the chart, modal; the chart is back to normal display afterwards.
    int Execute(TChartModel &chart);
    void ModeClick(int mode);
    void IndexChange(int value);

    QButtonGroup *DisplayMode = nullptr;
    QSpinBox *IndexNumber = nullptr;
    QLabel *IndexLabel = nullptr;

protected:
    void done(int r) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TChartModel *FChart = nullptr;
};
