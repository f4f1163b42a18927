#pragma once
// "New S-parameter set": a new Smith page "Newfile" holding an empty data
// set, one curve per S-parameter of the chosen port count with points of
// value 0 at evenly spaced frequencies, ready to be edited and saved.

#include <QDialog>
#include <QString>

class QComboBox;
class QRadioButton;
class QSpinBox;
class QLineEdit;
class TChartFrame;
class TFloatSpinEdit;

struct TNewFileSpec {
    int ports = 2;
    int dataFormat = 0; // 0 magnitude/angle, 1 dB/angle, 2 real/imaginary
    QString z0 = QStringLiteral("50");
    double start = 0;
    double stop = 10;
    int points = 11;
    QString units = QStringLiteral("GHZ");
};

// Makes and fills the page. A Z0 that is no number raises EConvertError
// before any page is made.
TChartFrame *MakeNewDataPage(const TNewFileSpec &spec);

class TNewForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewForm(QWidget *parent = nullptr);

    int Execute();
    // Makes the page; false (the dialog stays, the error shown) on a bad value.
    bool OKButtonClick();
    TNewFileSpec Spec() const;

    QRadioButton *FileType[4]{}; // "S1P", "S2P", "S3P", "SNP"
    QSpinBox *Ports = nullptr;
    QRadioButton *DataFormat[3]{};
    QLineEdit *Z0 = nullptr;
    TFloatSpinEdit *Start = nullptr;
    TFloatSpinEdit *Stop = nullptr;
    QSpinBox *Points = nullptr;
    QComboBox *Units = nullptr;
    // The page the last OK made (the main window owns it).
    TChartFrame *Page = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
};
