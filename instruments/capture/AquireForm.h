#pragma once
// "Multiport S-Parameter Capture ": measures every S[i,j] of an N-port device
// under test with a network analyser that may have fewer ports, telling the
// user which analyser port goes to which DUT port. The result goes into a
// Smith chart page "Captured" (one curve per parameter) or into a Touchstone
// data set "Captured" added to the project. The form also carries the entry
// points of the capture toolbar for analysers and the quick two-port capture.
//
// Whatever ends a capture (success, Cancel, Stop, an error), the analyser is
// returned to continuous sweep and local control.

#include "chartpages/ChartFrame.h"
#include "instruments/drivers/VNA.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TSmithChart;
class TtouchstoneFile;
class TCaptureMatrices;

class TAquireForm : public QDialog {
    Q_OBJECT
public:
    explicit TAquireForm(QWidget *parent = nullptr);
    ~TAquireForm() override;

    // ---- Toolbar entry points (item: the trace selector's text)
    void SingleShot(const QString &item);
    void VNAsnap(const QString &item);
    // Always refused for an analyser.
    void GoLiveTrace(const QString &item);
    // A chart capture of PortCount ports without connection questions where
    // the analyser has the ports; false when it was stopped.
    bool Quickload();

    // ---- The form's commands
    void FormActivate();
    void FillAnalyserList();
    void InstListChange();
    void GuidedCaptureClick();
    void DatafileCaptureClick();
    // Start: raises "No VNA selected." without an analyser, and whatever the
    // capture raises; a stop ends it silently.
    void OKbuttonClick();
    void CancelButtonClick();
    void HelpButtonClick();

    // ---- The captures
    void PrepareCaptureChart(bool vector);
    bool CaptureToChart(int N, bool prompts, bool clear);
    std::unique_ptr<TtouchstoneFile> CaptureToDataFile(int N, bool prompts);

    bool Capturing() const { return FCapturing; }

    QPointer<TVNA> VNA1;
    QPointer<TChartFrame> ThisForm;
    TSmithChart *Smith = nullptr;
    bool Abortflag = false;
    // Raised by no capture of this form; the automation capture object sets it.
    std::function<void()> OnNewData;

    QSpinBox *PortCount = nullptr;
    QDoubleSpinBox *SystemZ0 = nullptr;
    QComboBox *InstList = nullptr;
    QCheckBox *DatafileCapture = nullptr;
    QCheckBox *GuidedCapture = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QLabel *Status = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Runs the connection plan; read receives each parameter read (a, b).
    void RunPlan(int N, bool prompts, const std::function<void(int a, int b)> &read);
    void SetIdle();
    void SetCapturing();
    // The end steps of every capture; released is false after an error the
    // analyser may have caused.
    void EndCapture();
    TVNA &Analyser();
    // The page command that measures one parameter (or the current trace) and draws it.
    void SnapToPage(TChartFrame &page, const QString &name, int from, int to);
    std::unique_ptr<TtouchstoneFile> MakeDataset(const TCaptureMatrices &m, int N) const;
    void GuidedCaptureRun(int N);

    bool FCapturing = false;
};

// The application's one capture form; made on first use with the main window as parent.
TAquireForm &AquireForm(QWidget *parent = nullptr);
