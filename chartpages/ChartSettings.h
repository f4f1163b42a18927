#pragma once
// The "Chart Settings" dialog: the look of one chart page on six tabs
// (colours, curve table, scales, titles, fonts, misc). The controls are
// loaded from a TChartLook and read back into one; Apply checks every field
// first and then puts the whole look on the chart. Everything the dialog
// does to the chart while it is open is one undo step, and Cancel takes that
// step back, so the chart is left exactly as it was.

#include "chartpages/ChartLook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TChartFrame;
class TFloatEdit;

class TChartForm : public QDialog {
    Q_OBJECT
public:
    explicit TChartForm(QWidget *parent = nullptr);

    // Tabs in the order execute takes them.
    enum { tabColours, tabCurves, tabScales, tabTitles, tabFonts, tabMisc };
    // Columns of the curve table.
    enum { colLegend, colEnable, colColour, colStyle, colMarker, colScale, colXUnits, colYUnits, colInfo };

    // Shows the dialog on tab Aindex with curve Acurve's row selected; with
    // no page, the main window's active chart page. The modal result.
    int execute(TChartFrame *Achart, int Aindex, int Acurve);

    // The dialog's steps, also driven by tests.
    void Activate();
    // Checks every field and applies; false (with the error shown, nothing
    // changed) when a field is no number.
    bool ApplyClick();
    void PortRuleClick(TPortRule rule);
    void AllEnabled(bool on);
    void MoveClick(int delta);
    void DeleteClick();
    void WhiteScheme();
    void DefScheme();
    void ExportClick();
    // The whole look as the controls hold it; false with a message when a
    // number field holds no number.
    bool ReadControls(TChartLook &look, QString &error) const;
    // The working copy of the curve table.
    const std::vector<TcurveInfo> &curveinfo() const { return FLook.Curves; }
    void SetCurveColour(int row, TColor colour);
    void SetFont(int which, const TChartFont &font);

    TChartFrame *Chartframe = nullptr;
    int Activecurve = 0;

    QTabWidget *Tabs = nullptr;
    QPushButton *ApplyButton = nullptr;
    // Colours
    QComboBox *GridStyle = nullptr;
    QSpinBox *TraceWidth = nullptr;
    QPushButton *ColourButtons[3] = {}; // border, background, graph
    QCheckBox *BWmarkers = nullptr, *ShowLegend = nullptr, *ShowTitle = nullptr, *ShowStartStop = nullptr,
              *ShowMarkers = nullptr, *ShowSegNames = nullptr;
    // Curves
    QTableWidget *Curves = nullptr;
    // Scales: left max, left min, right max, right min, X min, X max
    TFloatEdit *Scale[6] = {};
    QCheckBox *LeftVisible = nullptr, *RightVisible = nullptr, *LogY = nullptr, *LogX = nullptr;
    QSpinBox *Horiz = nullptr, *Vert = nullptr, *PolarScale = nullptr;
    // Titles: title, left, right, X; units: left, right, X
    QLineEdit *Titles[4] = {};
    QLineEdit *Units[3] = {};
    // Misc
    QSpinBox *MarkerResolution = nullptr;
    QCheckBox *Normalised = nullptr, *IncludeScales = nullptr, *IncludeAnnotations = nullptr;

protected:
    void done(int r) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void LoadControls();
    void LoadTable();
    void ReadTable(std::vector<TcurveInfo> &rows) const;
    void Changed();
    void ShowColour(int which);
    void PickColour(int which);
    void PickFont(int which);
    void CellClicked(int row, int col);
    // Opens the dialog's undo step before its first change to the chart.
    void BeginChange();
    void UpdateLogControls();
    void ShowHelp();

    TChartLook FLook;
    TColor FColours[3] = {};
    TChartFont FFonts[5];
    bool FLoading = false;
    bool FStepOpen = false;
    int FUndoCount = 0;
    bool FChartChanged = false, FPageChanged = false;
};
