/*
 * Captures S-parameters and single traces from a network analyser into a chart page or a
 * Touchstone data set. A full capture prepares the analyser, then RunPlan walks the connection
 * steps and hands each reading to a callback that draws a curve or stores it in matrices.
 * EndCapture then releases the analyser and resets the buttons, after success and error alike.
 * Snaps skip the plan and draw one trace. The paths share VNA1, ThisForm, Smith and Abortflag, so
 * VNA1 must be set first, and a chart capture needs PrepareCaptureChart before it. A stop travels
 * as the exception ECaptureAborted.
 */
#include "instruments/capture/AquireForm.h"

#include "chartpages/ChartPageKind.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "data/TouchstoneFile.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/AquireNportForm.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/MultiportCapture.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

void Pump() { QCoreApplication::processEvents(); }

// The frequency unit of a capture's curves.
struct TUnit {
    QString text;
    double divisor;
};

// The stop frequency picks one unit for the whole sweep. A stop of 3e9 gives GHZ, so a point at
// 2.4e9 is plotted at 2.4; a stop of exactly 1e9 stays in MHZ and its last point lands at 1000.
TUnit CaptureUnit(TVNA &vna)
{
    return vna.GetStop() > 1e9 ? TUnit{QStringLiteral("GHZ"), 1e9} : TUnit{QStringLiteral("MHZ"), 1e6};
}

} // namespace

TAquireForm &AquireForm(QWidget *parent)
{
    // If the parent deletes the form, the QPointer turns null and the next call builds a new one.
    // While the form lives, the parent argument is ignored.
    static QPointer<TAquireForm> form;
    if (!form)
        form = new TAquireForm(parent);
    return *form;
}

TAquireForm::TAquireForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AquireForm"));
    setWindowTitle(QStringLiteral("Multiport S-Parameter Capture "));
    PortCount = new QSpinBox;
    PortCount->setRange(1, 99);
    PortCount->setValue(2);
    SystemZ0 = new QDoubleSpinBox;
    SystemZ0->setRange(1, 1000);
    SystemZ0->setSingleStep(1);
    SystemZ0->setValue(50);
    InstList = new QComboBox;
    InstList->setMinimumWidth(140);
    DatafileCapture = new QCheckBox(QStringLiteral("Capture to data file"));
    GuidedCapture = new QCheckBox(QStringLiteral("Use Guided capture"));
    OKbutton = new QPushButton(QStringLiteral("Start"));
    OKbutton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    HelpButton = new QPushButton(QStringLiteral("Help"));
    Status = new QLabel;
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setTextVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("N Port count")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("System Impedance")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Network Analyser")), 0, 2);
    grid->addWidget(PortCount, 1, 0);
    grid->addWidget(SystemZ0, 1, 1);
    grid->addWidget(InstList, 1, 2);
    grid->addWidget(DatafileCapture, 2, 0, 1, 2);
    grid->addWidget(GuidedCapture, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Status, 1);
    buttons->addWidget(OKbutton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(ProgressBar1);

    // Start is the button that runs a capture, and an exception must not escape from a Qt slot
    // into the event loop.
    connect(OKbutton, &QPushButton::clicked, this, [this] { ReportCaptureErrors([this] { OKbuttonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { HelpButtonClick(); });
    connect(InstList, &QComboBox::currentIndexChanged, this, [this] { InstListChange(); });
    connect(DatafileCapture, &QCheckBox::clicked, this, [this] { DatafileCaptureClick(); });
    connect(GuidedCapture, &QCheckBox::clicked, this, [this] { GuidedCaptureClick(); });
}

TAquireForm::~TAquireForm() = default;

void TAquireForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TAquireForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        HelpButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Form commands

void TAquireForm::FormActivate()
{
    FillAnalyserList();
    SetIdle();
    Abortflag = false;
}

void TAquireForm::FillAnalyserList()
{
    // The first addItem would select itself and signal InstListChange halfway through the fill.
    // With signals blocked, the method calls InstListChange itself once the list is complete.
    const QSignalBlocker block(InstList);
    InstList->clear();
    for (TInstrument *inst : InstrumentServices().Instruments())
        if (qobject_cast<TVNA *>(inst))
            InstList->addItem(inst->Name);
    if (InstList->count() == 0) {
        VNA1 = nullptr;
        return;
    }
    InstList->setCurrentIndex(0);
    InstListChange();
}

void TAquireForm::InstListChange()
{
    VNA1 = qobject_cast<TVNA *>(FindInstrument(InstList->currentText()));
}

void TAquireForm::GuidedCaptureClick()
{
    // A guided capture always captures to a data file.
    if (GuidedCapture->isChecked())
        DatafileCapture->setChecked(true);
}

// Clearing the data file box while guided capture is ticked sets it straight back. setChecked does
// not emit clicked, so the two handlers cannot trigger each other in a loop.
void TAquireForm::DatafileCaptureClick() { GuidedCaptureClick(); }

void TAquireForm::HelpButtonClick() { ShellServices().ShowHelp(QStringLiteral("html\\VNACapture.htm")); }

// Closes the dialog when idle. During a capture it only sets Abortflag, which RunPlan tests after
// the read in progress, so the abort does not take effect at once.
void TAquireForm::CancelButtonClick()
{
    if (!FCapturing) {
        reject();
        return;
    }
    CancelButton->setEnabled(false);
    Status->setText(QStringLiteral("Aborting....."));
    Abortflag = true;
}

void TAquireForm::SetIdle()
{
    FCapturing = false;
    OKbutton->show();
    HelpButton->show();
    CancelButton->setText(QStringLiteral("Cancel"));
    CancelButton->setEnabled(true);
    Status->clear();
    OKbutton->setFocus();
}

void TAquireForm::SetCapturing()
{
    FCapturing = true;
    OKbutton->hide();
    HelpButton->hide();
    CancelButton->setText(QStringLiteral("Abort"));
    CancelButton->setEnabled(true);
}

// VNA1 is a guarded pointer, so this also raises when the chosen instrument has been deleted
// since.
TVNA &TAquireForm::Analyser()
{
    if (!VNA1)
        throw ETrellinError("No VNA selected.");
    return *VNA1;
}

// Picks one of three routes. The guided wizard runs only when the analyser has fewer ports than
// the device, such as 2 for a 4-port device; with enough ports, a ticked guided box comes down to
// a data file capture. An exception skips the accept at the end, so the dialog stays open.
void TAquireForm::OKbuttonClick()
{
    TVNA &vna = Analyser();
    const int N = PortCount->value();
    if (vna.Ports() < N && GuidedCapture->isChecked()) {
        GuidedCaptureRun(N);
        return;
    }
    if (DatafileCapture->isChecked()) {
        if (std::unique_ptr<TtouchstoneFile> d = CaptureToDataFile(N, true))
            CaptureHost().AddDataFile(std::move(d));
    } else {
        PrepareCaptureChart(true);
        if (!Smith)
            throw ETrellinError("The page \"" + ThisForm->Caption.toStdString() + "\" is no Smith chart");
        Smith->Loading = true;
        bool done = false;
        try {
            done = CaptureToChart(N, true, true);
        } catch (...) {
            Smith->Loading = false;
            throw;
        }
        Smith->Loading = false;
        if (done)
            Smith->AutoUpdate = true;
    }
    SetIdle();
    Abortflag = false;
    accept();
}

// A State above 0 means the wizard has prepared the analyser, which is then released after Finish,
// Cancel or an error. On a result other than Accepted the readings are dropped and no data set is
// added.
void TAquireForm::GuidedCaptureRun(int N)
{
    TVNA &vna = Analyser();
    TAquireNportForm &wizard = AquireNportForm(this);
    int result = QDialog::Rejected;
    try {
        result = wizard.Execute(N, &vna);
    } catch (...) {
        if (wizard.State > 0)
            ReleaseAnalyser(vna);
        throw;
    }
    if (wizard.State > 0)
        ReleaseAnalyser(vna);
    if (result != QDialog::Accepted)
        return;
    CaptureHost().AddDataFile(MakeDataset(wizard.Results, wizard.DUTports));
}

// Writes the matrices as Touchstone text and hands that to the data set to translate. Nothing is
// rescaled here: SystemZ0 only supplies the impedance. The text and port count are set before
// Translate, and InitPorts comes last.
std::unique_ptr<TtouchstoneFile> TAquireForm::MakeDataset(const TCaptureMatrices &m, int N) const
{
    auto d = std::make_unique<TtouchstoneFile>();
    d->Name = QStringLiteral("Captured");
    d->impedance = SystemZ0->value();
    d->filename = CapturedFileName(N);
    d->Ports = N;
    d->text = BuildTouchstoneText(m.Frequencies, m.Values);
    d->changed = true;
    d->Translate(false);
    d->InitPorts(d->impedance);
    return d;
}

// ---- Captures

void TAquireForm::PrepareCaptureChart(bool vector)
{
    // An abort left over from an earlier capture would stop this one after its first read.
    Abortflag = false;
    // The active page is reused only if it has a Smith chart and a caption starting with
    // "Captured". Otherwise a page is added, an XY one when vector is false, so callers that need
    // Smith must test it for null.
    TChartFrame *page = CaptureHost().ActiveChart();
    if (!page || !page->Smith() || !page->Caption.startsWith(QLatin1String("Captured")))
        page = AddChart(QStringLiteral("Captured"), vector ? gtSmith : gtXY);
    ThisForm = page;
    Smith = page->Smith();
    if (Smith) {
        Smith->AutoUpdate = false;
        Smith->Impedance = SystemZ0->value();
    }
    SetCapturing();
}

void TAquireForm::RunPlan(int N, bool prompts, const std::function<void(int a, int b)> &read)
{
    // A and B name the device's parameter, P and Q the analyser ports that measure it under the
    // present connections. Each read leaves its trace in vna.Screen, and the callback has to take
    // it before the next read.
    TVNA &vna = Analyser();
    for (const TCaptureStep &step : ConnectionPlan(vna.Ports(), N, prompts)) {
        switch (step.Kind) {
        case TCaptureStep::Ask:
            // Refusing a connection question ends the capture the same way as a stop.
            if (UserPrompt().Ask(TPromptKind::Confirmation, step.Text, pbOk | pbCancel) != pbOk)
                throw ECaptureAborted();
            break;
        case TCaptureStep::Sweep:
            vna.TakeSweep();
            break;
        case TCaptureStep::Read:
            Status->setText("Loading S[" + QString::number(step.A) + "," + QString::number(step.B) + "] data");
            Pump();
            ReadSParameter(vna, step.P, step.Q);
            read(step.A, step.B);
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            // Tested after the callback, so a chart capture that is stopped has already drawn the
            // parameter just read.
            if (ShellServices().AbortRequested() || Abortflag)
                throw ECaptureAborted();
            Pump();
            break;
        }
    }
}

void TAquireForm::EndCapture()
{
    ProgressBar1->setValue(0);
    if (ThisForm)
        ThisForm->DataChanged = true;
    // Continuous sweep and local control again, however the capture ended.
    if (VNA1)
        ReleaseAnalyser(*VNA1);
    SetIdle();
}

bool TAquireForm::CaptureToChart(int N, bool prompts, bool clear)
{
    TVNA &vna = Analyser();
    if (!ThisForm || !Smith)
        throw ETrellinError("No Smith chart page to capture into");
    try {
        PrepareAnalyser(vna);
        const TUnit unit = CaptureUnit(vna);
        if (clear)
            Smith->ClearGraph();
        Smith->SetXTitle(QStringLiteral("Freq "));
        Smith->XUnits = unit.text;
        ProgressBar1->setRange(0, N * N);
        ProgressBar1->setValue(0);
        TColor colour = clRed;
        RunPlan(N, prompts, [&](int a, int b) {
            const QString name = "S[" + QString::number(a) + "," + QString::number(b) + "]";
            // A curve of this name stays as it is, so a parameter read twice, or one left from
            // before when clear is false, is neither doubled nor replaced.
            if (Smith->Findcurve(name) >= 0)
                return;
            const int curve = Smith->Addcurve(name, unit.text, colour);
            for (const Tvpoint &p : vna.Screen.Fpoints)
                Smith->Addpoint(curve, p.Frequency / unit.divisor, p.Data.r, p.Data.i);
            Smith->Repaint();
            colour = TSmithChart::GetNextColor(colour);
        });
    } catch (...) {
        EndCapture();
        throw;
    }
    EndCapture();
    ThisForm->fileloaded(QString(), N, false);
    ThisForm->DataChanged = true;
    return true;
}

std::unique_ptr<TtouchstoneFile> TAquireForm::CaptureToDataFile(int N, bool prompts)
{
    if (!VNA1)
        return nullptr;
    TVNA &vna = *VNA1;
    TCaptureMatrices m;
    SetCapturing();
    try {
        PrepareAnalyser(vna);
        m.Reset(N, vna.GetPoints());
        ProgressBar1->setRange(0, N * N);
        ProgressBar1->setValue(0);
        RunPlan(N, prompts, [&](int a, int b) { m.Store(a, b, vna.Screen); });
    } catch (...) {
        EndCapture();
        throw;
    }
    // The analyser is released before the text is built, so a failure in MakeDataset cannot leave
    // it held.
    EndCapture();
    return MakeDataset(m, N);
}

// A stop is swallowed here and shows only as false; other errors pass on after the chart and
// buttons are restored.
bool TAquireForm::Quickload()
{
    // Called for its exception alone: without an analyser it raises before a chart page is added.
    Analyser();
    bool done = false;
    try {
        PrepareCaptureChart(true);
        done = CaptureToChart(PortCount->value(), false, true);
    } catch (const ECaptureAborted &) {
    } catch (...) {
        if (Smith)
            Smith->AutoUpdate = true;
        SetIdle();
        Abortflag = false;
        throw;
    }
    if (Smith)
        Smith->AutoUpdate = true;
    SetIdle();
    Abortflag = false;
    return done;
}

// ---- Toolbar entry points

void TAquireForm::SingleShot(const QString &item)
{
    VNA1 = qobject_cast<TVNA *>(FindInstrument(CaptureHost().CaptureInstrumentName()));
    TVNA &vna = Analyser();
    try {
        vna.SingleSweep();
        vna.TakeSweep();
    } catch (...) {
        // VNAsnap is not reached after a failed sweep, so the release has to happen here.
        ReleaseAnalyser(vna);
        throw;
    }
    VNAsnap(item);
}

void TAquireForm::SnapToPage(TChartFrame &page, const QString &name, int from, int to)
{
    TVNA &vna = Analyser();
    try {
        // A from of 0 means the trace already on the analyser, so neither the measurement nor the
        // sweep is touched.
        if (from > 0) {
            vna.SetMeasure(from, to);
            vna.TakeSweep();
        }
        if (page.Kind().Row.Vectors)
            vna.GetVectorScreen(0);
        else
            vna.GetGridScreen(0);
        const TUnit unit = CaptureUnit(vna);
        const int curve = page.AddCurve(name, unit.text);
        for (const Tvpoint &p : vna.Screen.Fpoints)
            page.AddPoint(curve, p.Frequency / unit.divisor, p.Data.r, p.Data.i);
        page.SetXUnits(unit.text);
        page.RescaleX();
        page.RescaleLeft();
        page.DataChanged = true;
        page.PaintChart();
    } catch (...) {
        // A failed snap must not leave the front panel locked on a held sweep.
        ReleaseAnalyser(vna);
        SetIdle();
        throw;
    }
    SetIdle();
    vna.Cont();
    vna.Local();
}

void TAquireForm::VNAsnap(const QString &item)
{
    VNA1 = qobject_cast<TVNA *>(FindInstrument(CaptureHost().CaptureInstrumentName()));
    const QString u = item.toUpper();
    // Its destructor disables Stop on each way out, including the early return and an exception.
    struct TStopOff {
        ~TStopOff() { CaptureHost().SetStopEnabled(false); }
    } stopOff;
    if (u == QLatin1String("N PORT S PARAMETERS")) {
        CaptureHost().ExecModal(*this);
        return;
    }
    TVNA &vna = Analyser();
    PrepareCaptureChart(vna.IsvectorChart());
    static const QStringList params = {"S11", "S12", "S21", "S22"};
    // The digits of the name are the ports: "S21" gives from 2 and to 1.
    if (params.contains(u))
        SnapToPage(*ThisForm, u, u.at(1).digitValue(), u.at(2).digitValue());
    else if (u == QLatin1String("2 PORT S PARAMETERS"))
        Quickload();
    else if (u == QLatin1String("SCREEN SNAP"))
        SnapToPage(*ThisForm, QStringLiteral("Snap"), 0, 0);
    else
        SetIdle();
}

// Raises when an analyser is found and otherwise returns without doing anything.
void TAquireForm::GoLiveTrace(const QString &)
{
    if (!VNA1)
        VNA1 = qobject_cast<TVNA *>(FindInstrument(CaptureHost().CaptureInstrumentName()));
    if (VNA1)
        throw ETrellinError("Live trace not supported for this instrument");
}
