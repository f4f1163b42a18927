#pragma once
// The IBIS data set's property dialog: version, manufacturer, package
// parasitics, each model's type, polarity, enable and input thresholds, and
// "Plot IV" / "Plot VT" of the chosen model onto new XY chart pages.

#include "datapages/DataFileDialog.h"

class QComboBox;
class QLineEdit;
class QTableWidget;
class TIbisFile;

class TIBISpropsForm : public TDataFileDialog {
    Q_OBJECT
public:
    explicit TIBISpropsForm(QWidget *parent = nullptr);
    int execute(TIbisFile &Afile);
    void ModelsBoxChange();
    void PlotIVBtnClick();
    void PlotVTBtnClick();

    QLineEdit *IBISver, *Manufacturer;
    QTableWidget *RLCgrid;
    QComboBox *ModelsBox;
    QLineEdit *IOtype, *Polarity, *Enable, *Vinl, *Vinh;
    QPushButton *PlotIVButton, *PlotVTButton;

private:
    TIbisFile *D = nullptr;
};
