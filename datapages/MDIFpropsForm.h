#pragma once
// The MDIF data set's property dialog: block count, the chosen block's value,
// points and frequency span, "Plot" of that block and "Plot All" of every
// block onto new Smith chart pages.

#include "datapages/DataFileDialog.h"

class QGroupBox;
class QLineEdit;
class QSpinBox;
class TmdifFile;

class TMDIFpropsForm : public TDataFileDialog {
    Q_OBJECT
public:
    explicit TMDIFpropsForm(QWidget *parent = nullptr);
    int execute(TmdifFile &Afile);
    void ShowBlock(int k); // counted from 0
    void PlotBtnClick();
    void PlotAllBtnClick();

    QGroupBox *Block;
    QLineEdit *BlockLabel, *NoPoints, *MinFreq, *MaxFreq, *BlockCount, *NoPorts;
    QSpinBox *BlockNo;
    QPushButton *PlotButton, *PlotAllButton;

private:
    TmdifFile *D = nullptr;
    QFormLayout *FBlockForm = nullptr;
};
