#pragma once
// "Default Chart Settings": the look every new chart page starts from
// (colours, trace width, grid style, fonts, what is shown, the first view of
// a Smith page). OK puts the controls into the program's defaults, which the
// settings file keeps between runs ([ChartSettings]); Cancel leaves the
// defaults as they were.

#include "chartpages/ChartDefaults.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class TChartOptions : public QDialog {
    Q_OBJECT
public:
    explicit TChartOptions(QWidget *parent = nullptr);

    // Shows the defaults; OK stores what was changed. The modal result.
    int Execute();
    // The controls from the defaults, and back.
    void Show(const TChartDefaults &d);
    TChartDefaults Edited() const;

    // The font buttons ask here; a test answers without a dialog.
    std::function<bool(TFont &font)> ChooseFont;

    QSpinBox *TraceWidth = nullptr;
    QButtonGroup *GridStyle = nullptr;
    QComboBox *Border = nullptr;
    QComboBox *Background = nullptr;
    QComboBox *Graph = nullptr;
    QPushButton *TitleFontBtn = nullptr;
    QPushButton *AnnFontBtn = nullptr;
    QPushButton *MarkerFontBtn = nullptr;
    QPushButton *SubFontBtn = nullptr;
    QCheckBox *BWmarkers = nullptr;
    QCheckBox *ShowLegend = nullptr;
    QCheckBox *ShowTitle = nullptr;
    QCheckBox *ShowStartStop = nullptr;
    QCheckBox *ShowMarkers = nullptr;
    QCheckBox *ShowSegNames = nullptr;
    QButtonGroup *VectorView = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    // The fonts being edited (the buttons show them).
    TFont FTitle, FAnn, FMarker, FSub;
    void ShowFonts();
};
