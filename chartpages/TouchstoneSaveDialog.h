#pragma once
// The options asked before a Smith chart page is saved as a Touchstone file:
// parameter kind, number format, ports, decimals, frequency unit, point
// count, reference impedance and the comment lines.

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QSpinBox;
class TChartFrame;

class TTouchstoneSaveDialog : public QDialog {
    Q_OBJECT
public:
    // Raises "No Data in chart" for a page without curves.
    TTouchstoneSaveDialog(TChartFrame &page, const QString &fileName, QWidget *parent = nullptr);

    QComboBox *ParameterType = nullptr; // S, Y, Z, H
    QComboBox *DataFormat = nullptr;    // MA, DB, RI
    QSpinBox *PortCount = nullptr;
    QSpinBox *Digits = nullptr;
    QComboBox *FreqUnits = nullptr;
    QSpinBox *Points = nullptr; // 0: the frequencies as stored
    QDoubleSpinBox *Impedance = nullptr;
    QPlainTextEdit *Comments = nullptr;

    // Shows the dialog; on OK writes the file (asking before replacing one)
    // and returns the name written, else an empty name. Write failures raise.
    QString Execute();

private:
    TChartFrame &FPage;
    QString FFileName;
};
