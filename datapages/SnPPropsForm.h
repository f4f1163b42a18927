#pragma once
// The Touchstone data set's property dialog: ports, points, frequency span,
// one row per port, and "Plot" onto a new Smith chart page.

#include "datapages/DataFileDialog.h"

class QLineEdit;
class QTableWidget;
class TtouchstoneFile;

class TSnPPropsForm : public TDataFileDialog {
    Q_OBJECT
public:
    explicit TSnPPropsForm(QWidget *parent = nullptr);
    int execute(TtouchstoneFile &Afile);
    // The Smith page "Plot" makes, filled with every S-parameter.
    void PlotBtnClick();

    QLineEdit *NoPorts, *NoPoints, *MinFreq, *MaxFreq;
    QTableWidget *PortProps;
    QPushButton *PlotButton;

private:
    TtouchstoneFile *D = nullptr;
};
