#include "shell/CaptureHooks.h"

#include "data/TouchstoneFile.h"
#include "instruments/InstrumentServices.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/capture/AquireForm.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/CommunicateForm.h"
#include "instruments/capture/LiveCapture.h"
#include "instruments/capture/TimedForm.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"
#include "chartpages/FileOpen.h"
#include "shell/DataFileImport.h"
#include "ui/HelpTopics.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ChartPageHost.h"
#include "ui/ModalDialog.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

#include <memory>

namespace {

// The trace selector's entries for an analyser.
const char *const AnalyserTraces[] = {"S11",          "S12",           "S21",           "S22",
                                      "2 port S parameters", "n port S parameters", "Screen snap",
                                      "Trace catalog", "Live TDR port1", "Live TDR port2"};

// Lives as long as the main window.
class TShellCaptureHost : public QObject, public TCaptureHost {
public:
    explicit TShellCaptureHost(TMainForm &form) : QObject(&form), FForm(form) { SetCaptureHost(this); }
    ~TShellCaptureHost() override
    {
        if (&CaptureHost() == this)
            SetCaptureHost(nullptr);
    }

    // Looked up once: the capture buttons ask for the box at every change of
    // their actions, and a search of the window's whole tree each time was a
    // millisecond of the start.
    QComboBox *Box() const
    {
        if (!FBox)
            FBox = FForm.findChild<QComboBox *>(QStringLiteral("InstrumentBox"));
        return FBox;
    }

    QString CaptureInstrumentName() const override { return Box() ? Box()->currentText() : QString(); }
    void SetStopEnabled(bool on) override
    {
        if (QAction *stop = FForm.Action(QStringLiteral("CaptureToolBar/Stop live trace")))
            stop->setEnabled(on);
    }
    TChartFrame *ActiveChart() const override
    {
        if (TPageFrame::ActiveFrame)
            return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
        if (FForm.Pages() && FForm.Pages()->count() > 0)
            return qobject_cast<TChartFrame *>(FForm.Pages()->widget(0));
        return nullptr;
    }
    // A second capture does not hide the first: "Captured", "Captured_1", ...
    void AddDataFile(std::unique_ptr<TtouchstoneFile> dataset) override { ::AddDataFile(std::move(dataset)); }
    int ExecModal(QDialog &dialog) override { return ::ExecModal(dialog); }

private:
    TMainForm &FForm;
    mutable QPointer<QComboBox> FBox;
};

void Bind(TMainForm &form, const QString &name, std::function<void()> command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, [command] { ReportCaptureErrors(command); });
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

} // namespace

void InstallCapture(TMainForm &form)
{
    RegisterVNAClass();
    RegisterSpecAnaClass();
    RegisterScalarClass();
    RegisterOscilloscopeClass();
    RegisterNFmeterClass();
    RegisterDmmClass();
    RegisterPowerMeterClass();
    auto *host = new TShellCaptureHost(form);

    Bind(form, QStringLiteral("Capture/Multiport S-parameters"), [&form] {
        if (ExecModal(AquireForm(&form)) == QDialog::Accepted)
            CaptureHost().SetStopEnabled(false);
    });

    // The instrument box lists the instruments that deliver a trace; it stays
    // enabled when the toolbar's commands are switched with the pages.
    QComboBox *box = host->Box();
    if (box && form.CaptureToolBar)
        for (QAction *a : form.CaptureToolBar->actions())
            if (form.CaptureToolBar->widgetForAction(a) == box)
                a->setProperty("trellinCommand", true);
    // The instrument the box names, while the project has it.
    const auto current = [] { return FindInstrument(CaptureHost().CaptureInstrumentName()); };
    // The trace selector: the entries of the instrument's kind (an analyser's
    // parameters and captures, another instrument's traces), the first chosen.
    static QString item = QString::fromLatin1(AnalyserTraces[0]);
    QAction *selector = form.Action(QStringLiteral("CaptureToolBar/Trace selector"));
    Bind(form, QStringLiteral("CaptureToolBar/Trace selector"), [selector, current] {
        QMenu menu;
        QStringList entries;
        TInstrument *inst = current();
        if (qobject_cast<TVNA *>(inst))
            for (const char *t : AnalyserTraces)
                entries << QString::fromLatin1(t);
        else
            entries = CaptureTraceNames(inst);
        for (const QString &t : entries) {
            QAction *a = menu.addAction(t);
            a->setCheckable(true);
            a->setChecked(item == t);
        }
        if (QAction *chosen = menu.exec(QCursor::pos())) {
            item = chosen->text();
            if (selector)
                selector->setToolTip("Trace selector: " + item);
        }
    });
    const auto analyser = [] { return qobject_cast<TVNA *>(FindInstrument(CaptureHost().CaptureInstrumentName())); };
    // Other instruments read the trace the selector names (counted from 1) onto a "Trace Capture" page.
    const auto traceInstrument = [] { return DeliversTrace(FindInstrument(CaptureHost().CaptureInstrumentName())); };
    const auto traceNumber = [] {
        return qMax(0, CaptureTraceNames(FindInstrument(CaptureHost().CaptureInstrumentName()))
                           .indexOf(item)) + 1;
    };
    Bind(form, QStringLiteral("CaptureToolBar/Single Shot"), [&form, analyser, traceInstrument, traceNumber] {
        if (analyser())
            AquireForm(&form).SingleShot(item);
        else if (traceInstrument())
            CaptureSingleShot(traceNumber());
    });
    Bind(form, QStringLiteral("CaptureToolBar/Capture selected measurement"), [&form, analyser, traceInstrument, traceNumber] {
        if (analyser())
            AquireForm(&form).VNAsnap(item);
        else if (traceInstrument())
            CaptureSnapshot(nullptr, traceNumber());
    });
    InstallChartPageHost(form, traceNumber);

    // Live capture and the timed test run from timers; Stop ends whichever
    // runs (and, through the stop flag, a bus wait under way).
    auto *live = new TLiveCapture(&form);
    auto *timed = new TTimedTest(&form);
    static const char *const OneShotButtons[] = {"CaptureToolBar/Start repetitive live trace capture",
                                                 "CaptureToolBar/Single Shot",
                                                 "CaptureToolBar/Capture selected measurement",
                                                 "CaptureToolBar/Trace selector"};
    // While a run goes its Stop stays enabled and Go disabled, also when a
    // page change sets the toolbar's buttons afresh; without an instrument in
    // the box there is nothing to capture.
    const auto buttons = [&form, live, timed, current] {
        const bool chosen = current() != nullptr;
        const bool idle = !live->Running() && chosen;
        for (const char *name : OneShotButtons) {
            QAction *a = form.Action(QString::fromLatin1(name));
            if (!a)
                continue;
            if (!idle)
                a->setEnabled(false);
            // The tip says what the button waits for.
            const QString why = QStringLiteral(" (needs an instrument chosen in the box)");
            if (!chosen && !a->toolTip().endsWith(why))
                a->setToolTip(a->text() + why);
            else if (chosen && a->toolTip().endsWith(why))
                a->setToolTip(a == form.Action(QStringLiteral("CaptureToolBar/Trace selector"))
                                  ? QStringLiteral("Trace selector: ") + item
                                  : a->text());
        }
        if (live->Running() || timed->Running())
            CaptureHost().SetStopEnabled(true);
    };
    for (const char *name : OneShotButtons)
        if (QAction *a = form.Action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::changed, &form, buttons);
    if (QAction *stop = form.Action(QStringLiteral("CaptureToolBar/Stop live trace")))
        QObject::connect(stop, &QAction::changed, &form, buttons);
    const auto settle = [&form, live, timed, buttons] {
        if (!live->Running())
            for (const char *name : OneShotButtons)
                if (QAction *a = form.Action(QString::fromLatin1(name)))
                    a->setEnabled(a->property("trellinCommand").toBool());
        CaptureHost().SetStopEnabled(live->Running() || timed->Running());
        buttons();
        if (!live->Running() && !timed->Running())
            AbortRequested = false;
    };
    Bind(form, QStringLiteral("CaptureToolBar/Start repetitive live trace capture"), [live, traceNumber, settle] {
        AbortRequested = false;
        live->Start(traceNumber());
        settle();
    });
    QObject::connect(live, &TLiveCapture::Finished, &form, [settle](const QString &error) {
        settle();
        if (!error.isEmpty())
            ReportInstrumentError(CaptureHost().CaptureInstrumentName(), error);
    });
    if (QAction *stop = form.Action(QStringLiteral("CaptureToolBar/Stop live trace"))) {
        QObject::connect(stop, &QAction::triggered, &form, [live, timed, settle] {
            AbortRequested = true;
            live->Stop();
            timed->Stop();
            settle();
        });
        stop->setProperty("trellinCommand", true);
        stop->setEnabled(false);
    }
    // An instrument chosen, added or deleted changes what can be captured.
    if (box)
        QObject::connect(box, &QComboBox::currentIndexChanged, &form, settle);
    settle();
    QObject::connect(timed, &TTimedTest::RunningChanged, &form, [&form, timed, settle](bool running) {
        form.Testing = running;
        settle();
        if (!running && !timed->Error().isEmpty())
            ReportInstrumentError(QStringLiteral("Timed measurement"), timed->Error());
    });
    // The dialog is made when first opened (the start shows none of it) and
    // keeps what was entered between openings.
    auto timedForm = std::make_shared<QPointer<TTimedForm>>();
    Bind(form, QStringLiteral("Capture/Timed Measurements"), [&form, timed, timedForm] {
        if (!*timedForm) {
            *timedForm = new TTimedForm(*timed, &form);
            (*timedForm)->ShowHelp = [](const QString &topic) { ShowHelpTopic(topic); };
        }
        ExecModal(**timedForm);
    });
}

void CommunicateWith(TInstrument &inst)
{
    TCommunicateForm form(MainForm);
    form.ShowHelp = [](const QString &topic) { ShowHelpTopic(topic); };
    form.execute(&inst);
}
