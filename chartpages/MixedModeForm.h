#pragma once
// The mixed-mode dialog: picks a single-ended network of four or more
// ports (a Touchstone data set or a simulated schematic, listed by the main
// window), pairs its ports into differential ports, and draws the chosen
// mixed-mode terms on a new page: dB or angle on an XY page, complex values
// on a polar or Smith page.

#include "analysis/MixedMode.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QLabel;
class QTableWidget;
class TChartFrame;
class TFloatSpinEdit;

// The networks the dialog may convert, and the files it may import to have
// some, are asked of the chart-page host (ChartPageHost.h).

// The page drawing: chartType 0 "Grid dB-Mag", 1 "Grid Angle", 2 "Polar",
// 3 "Smith"; units the X unit text. The terms are named as MixedTermName
// gives them; a Smith or polar page takes refImp as its impedance.
TChartFrame *DrawMixedMode(const TMixedModeSource &source, const std::vector<TDiffPort> &map, double refImp,
                           const QStringList &terms, int chartType, const QString &units);

class TMixedModeForm : public QDialog {
    Q_OBJECT
public:
    explicit TMixedModeForm(QWidget *parent = nullptr);

    int Execute();
    void SourcesChange();
    // Reads the map, converts and draws; false (with the message shown and
    // the faulty cell selected) when the map cannot be used.
    bool StartButtonClick();
    // Checks or unchecks every term whose name holds the letters ("dd" ...).
    void CheckKind(const QString &letters, bool on);
    QStringList CheckedTerms() const;

    QComboBox *Sources = nullptr;
    QTableWidget *Pmap = nullptr;
    QListWidget *Curves = nullptr;
    QPushButton *AllDC = nullptr;
    QPushButton *ALLCC = nullptr;
    QPushButton *ALLCD = nullptr;
    QPushButton *ALLDD = nullptr;
    QComboBox *ChartType = nullptr;
    QComboBox *ChartUnits = nullptr;
    TFloatSpinEdit *RefImp = nullptr;
    QLineEdit *FilePoints = nullptr;
    QLineEdit *FileUnits = nullptr;
    QPushButton *StartButton = nullptr;
    // Without a source: why, and the import of the open pages' files.
    QLabel *SourceNote = nullptr;
    QPushButton *ImportButton = nullptr;
    // The page the last Start made.
    TChartFrame *Page = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

    // Imports the files the note names and lists the sources again.
    void ImportButtonClick();

private:
    void FillSources();
    QStringList FImportable;
    std::vector<TMixedModeSource> FSources;
    int FSource = -1;
};
