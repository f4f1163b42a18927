#pragma once
// "Guided N-port capture": a step-by-step wizard that measures the full
// S-matrix of a device under test with more ports than the analyser has. Each
// step tells the user which analyser port goes to which DUT port, waits for
// "Next", measures what that connection allows and marks it in a grid of DUT
// ports (column j, row i for S[i,j]).

#include "instruments/capture/MultiportCapture.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TVNA;

class TAquireNportForm : public QDialog {
    Q_OBJECT
public:
    explicit TAquireNportForm(QWidget *parent = nullptr);

    // Raises "No source VNA selected" and "Guided capture requires min 2 port
    // VNA"; otherwise shows the wizard modally and returns its result.
    int Execute(int Noports, TVNA *AVNA);
    // Start, Next and Finish: one step; a stop ends the step quietly, other
    // failures pass on after the buttons are updated.
    void NextBtnClick();
    void BackBtnClick();

    bool IsMarked(int row, int col) const;
    int MarkCount() const;
    QStringList MemoLines() const;

    int DUTports = 0;
    int VNAports = 0;
    int Fpoints = 0;
    int L = 0;
    int N = 0;
    int State = 0;
    // One DUTports x DUTports matrix per sweep point, with the frequencies.
    TCaptureMatrices Results;
    QPointer<TVNA> VNA1;

    QTableWidget *DrawGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *BackBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void Step();
    void ReadParameter(int i, int j, int p, int q);
    void SetMark(int i, int j, bool on);
    void ShowMove();
    void UpdateButtons();
    void LayOut();
};

// The application's one wizard; made on first use.
TAquireNportForm &AquireNportForm(QWidget *parent = nullptr);
