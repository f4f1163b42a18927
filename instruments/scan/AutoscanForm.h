#pragma once
// "Scan for instruments": the options (which transports, the LAN range), the
// log of the search, the grid of what answered with a tick each, and Add,
// which hands the ticked rows to the main window to become instruments.

#include "instruments/scan/InstrumentScan.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TGPIB;
class TIPEdit;

class TAutoscan2Form : public QDialog {
    Q_OBJECT
public:
    explicit TAutoscan2Form(TGPIB *gpib, QWidget *parent = nullptr);

    int Execute();
    // Runs the chosen searches; an error that ends the scan is shown.
    void StartButtonClick();
    void StopBtnClick();
    void AddBtnClick();
    void SetAllMarks(bool selected);
    // The rows found, with their ticks.
    std::vector<TScanRow> Rows() const;

    // Takes the ticked rows (the main window makes instruments of them).
    std::function<void(const std::vector<TScanRow> &rows)> OnaddBtn;
    // The SCPI port of the LAN search (a test's simulated instrument).
    int LanPort = 5025;

    QTabWidget *Pages = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QTableWidget *Found = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QCheckBox *SearchGPIB = nullptr;
    QCheckBox *SearchLAN = nullptr;
    QCheckBox *SearchVISA = nullptr;
    QCheckBox *SearchUSB = nullptr;
    QCheckBox *SearchIVI = nullptr;
    TIPEdit *IPaddress1 = nullptr;
    TIPEdit *IPaddress2 = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *ExitButton = nullptr;
    QPushButton *StopBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *SelAllBtn = nullptr;
    QPushButton *DeSelAllBtn = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void AddRow(const TScanRow &row);
    TGPIB *FGpib;
    TInstrumentScan *FScan = nullptr; // while a scan runs
};
