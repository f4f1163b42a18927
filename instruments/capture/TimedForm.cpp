/*
 * Builds the timed-measurement dialog and turns its widgets into the settings that a TTimedTest
 * runs on. Showing the dialog refills the instrument list, and that refills the function list for
 * the chosen instrument. OK collects the boxes through Settings and hands them to FTest.Start.
 * Whether a test runs is not stored here: ShowState asks FTest whenever it is called, among others
 * on RunningChanged. Several combo boxes are passed on by position, so the order of their items is
 * part of the contract with the test.
 */
#include "instruments/capture/TimedForm.h"

#include "instruments/Instrument.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/drivers/VNA.h"
#include "platform/UserPrompt.h"
#include "ui/BrowseForFolder.h"
#include "ui/LED.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Settings casts the chosen position to TTimedUnit, so the items must stand in the order of that
// enum. "Captures" comes last, which gives the first three items the same positions in both boxes;
// an interval cannot be counted in captures, so only the stop box offers it.
QComboBox *UnitBox(QWidget *parent, bool captures)
{
    auto *box = new QComboBox(parent);
    box->addItems({QStringLiteral("Secs"), QStringLiteral("Mins"), QStringLiteral("Hrs")});
    if (captures)
        box->addItem(QStringLiteral("Captures"));
    return box;
}

} // namespace

TTimedForm::TTimedForm(TTimedTest &test, QWidget *parent) : QDialog(parent), FTest(test)
{
    setObjectName(QStringLiteral("TimedForm"));
    setWindowTitle(QStringLiteral("Timed Measurements"));
    resize(379, 438);

    InstList = new QComboBox(this);
    MeasDrpDwn = new QComboBox(this);
    auto *what = new QFormLayout;
    what->addRow(QStringLiteral("Instrument"), InstList);
    what->addRow(QStringLiteral("Function"), MeasDrpDwn);

    // What a network analyser's tick adds; the other instruments always add their trace or reading.
    PlotType = new QGroupBox(QStringLiteral("Plot"), this);
    PlotTrace = new QRadioButton(QStringLiteral("Trace"), PlotType);
    PlotTrace->setChecked(true);
    PlotSignal = new QRadioButton(QStringLiteral("Signal v Time"), PlotType);
    auto *plotLayout = new QHBoxLayout(PlotType);
    plotLayout->addWidget(PlotTrace);
    plotLayout->addWidget(PlotSignal);

    auto *timing = new QGroupBox(QStringLiteral("Timing"), this);
    Time = new QDoubleSpinBox(timing);
    // The lower limit keeps the interval above zero, which Start would refuse: 0.1 with "Secs" is
    // 100 ms.
    Time->setRange(0.1, 100000);
    Time->setDecimals(1);
    Time->setValue(30);
    Units = UnitBox(timing, false);
    StartNow = new QCheckBox(QStringLiteral("Start Immediately"), timing);
    StartNow->setChecked(true);
    StopCond = new QComboBox(timing);
    // StopCondChange and Settings test for position 1, "After", not for the text.
    StopCond->addItems({QStringLiteral("Never"), QStringLiteral("After")});
    StopTime = new QDoubleSpinBox(timing);
    StopTime->setRange(0, 1000000);
    StopTime->setDecimals(1);
    StopTime->setValue(30);
    // With "Captures" the number beside it is a count, which the test rounds: 2.5 ends the test
    // after three captures, and 0 after the first.
    StopUnits = UnitBox(timing, true);
    ContSweeps = new QCheckBox(QStringLiteral("Continous sweeps"), timing);
    ContSweeps->setChecked(true);
    // The dialog's place for a script run after each tick; no script is
    // chosen anywhere, so it stays off and disabled.
    RunScript = new QCheckBox(QStringLiteral("Run script"), timing);
    RunScript->setEnabled(false);
    auto *every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("Every"), timing));
    every->addWidget(Time);
    every->addWidget(Units);
    auto *stop = new QHBoxLayout;
    stop->addWidget(new QLabel(QStringLiteral("Stop"), timing));
    stop->addWidget(StopCond);
    stop->addWidget(StopTime);
    stop->addWidget(StopUnits);
    auto *timingLayout = new QVBoxLayout(timing);
    timingLayout->addLayout(every);
    timingLayout->addWidget(StartNow);
    timingLayout->addLayout(stop);
    timingLayout->addWidget(ContSweeps);
    timingLayout->addWidget(RunScript);

    auto *filing = new QGroupBox(QStringLiteral("Filing"), this);
    CapPerChart = new QSpinBox(filing);
    CapPerChart->setRange(1, 1000);
    CapPerChart->setValue(5);
    Autosave = new QCheckBox(QStringLiteral("Auto save"), filing);
    Autosave->setChecked(true);
    Folder = new QLineEdit(filing);
    SetDirButton = new QPushButton(QStringLiteral("Directory"), filing);
    CloseChart = new QCheckBox(QStringLiteral("Close chart on save"), filing);
    CloseChart->setChecked(true);
    auto *perChart = new QHBoxLayout;
    perChart->addWidget(new QLabel(QStringLiteral("Captures per chart"), filing));
    perChart->addWidget(CapPerChart);
    auto *folder = new QHBoxLayout;
    folder->addWidget(Folder, 1);
    folder->addWidget(SetDirButton);
    auto *filingLayout = new QVBoxLayout(filing);
    filingLayout->addLayout(perChart);
    filingLayout->addWidget(Autosave);
    filingLayout->addLayout(folder);
    filingLayout->addWidget(CloseChart);

    OKbutton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    StopButton = new QPushButton(QStringLiteral("&Stop"), this);
    LED1 = new TLEDLabel(this);
    LED1->setObjectName(QStringLiteral("LED1"));
    LED1->SetLit(true);
    // The caption beside the lamp is read, not squeezed away by the buttons.
    LED1->setMinimumSize(LED1->sizeHint());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LED1);
    buttons->addStretch(1);
    for (QPushButton *b : {StopButton, OKbutton, CancelButton, HelpButton})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(what);
    layout->addWidget(PlotType);
    layout->addWidget(timing);
    layout->addWidget(filing);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Connected only after the boxes are filled and all widgets exist. Filling StopCond changes
    // its current index, and StopCondChange would then use StopTime before it was created. The
    // first call is therefore made by hand at the end.
    connect(InstList, &QComboBox::currentIndexChanged, this, &TTimedForm::InstListChange);
    connect(StopCond, &QComboBox::currentIndexChanged, this, &TTimedForm::StopCondChange);
    connect(SetDirButton, &QPushButton::clicked, this, [this] {
        TBrowseForFolder browse(this);
        browse.FolderName = Folder->text();
        // The text changes only when Execute returns true; otherwise the folder entered before
        // stays.
        if (browse.Execute())
            Folder->setText(browse.FolderName);
    });
    connect(OKbutton, &QPushButton::clicked, this, &TTimedForm::OKbuttonClick);
    // Closes the dialog only; a running test goes on.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(StopButton, &QPushButton::clicked, this, &TTimedForm::StopButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without an installed handler the button does
        // nothing.
        if (ShowHelp)
            ShowHelp(QStringLiteral("html\\Timed_Measurements.htm"));
    });
    connect(&FTest, &TTimedTest::RunningChanged, this, &TTimedForm::ShowState);
    StopCondChange();
    ShowState();
}

void TTimedForm::showEvent(QShowEvent *event)
{
    // Filled only while empty, so a folder chosen earlier survives reopening. The default is
    // itself empty when DataFolder is not set.
    if (Folder->text().isEmpty())
        Folder->setText(DefaultTimedFolder());
    // During a test the lists are left as they were, with their present choices.
    if (!FTest.Running())
        Populatelist();
    ShowState();
    QDialog::showEvent(event);
}

void TTimedForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // Goes through the button, so that F1 and a click share one handler.
        HelpButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TTimedForm::ShowState()
{
    const bool running = FTest.Running();
    StopButton->setEnabled(running);
    // Start would first end a test under way, so OK is offered only when none runs and there is an
    // instrument to choose.
    OKbutton->setEnabled(!running && InstList->count() > 0);
    LED1->SetColor(running ? lcRed : lcGreen);
    LED1->SetCaption(running ? QStringLiteral("Running!") : QStringLiteral("Idle!"));
}

void TTimedForm::Populatelist()
{
    const QString current = InstList->currentText();
    // clear and the first addItem each change the current index. Unblocked, they would run
    // InstListChange on a list still being filled, which empties the function box and loses the
    // function chosen. One call at the end replaces them.
    InstList->blockSignals(true);
    InstList->clear();
    for (const TInstrument *inst : InstrumentServices().Instruments())
        if (TimedMeasurable(inst))
            InstList->addItem(inst->Name);
    // findText gives -1 when the earlier instrument is gone, and the first one is taken instead.
    InstList->setCurrentIndex(std::max(0, InstList->findText(current)));
    InstList->blockSignals(false);
    InstListChange();
}

void TTimedForm::InstListChange()
{
    // The function chosen stays while the new list offers it (the dialog
    // reopened on the same instrument, or another of its kind).
    const QString chosen = MeasDrpDwn->currentText();
    MeasDrpDwn->clear();
    MeasDrpDwn->addItems(TimedFunctions(FindInstrument(InstList->currentText())));
    // "S21" stays chosen on moving to another analyser; on moving to a multimeter it is not found,
    // and position 0, "DC Volts", is taken.
    MeasDrpDwn->setCurrentIndex(std::max(0, MeasDrpDwn->findText(chosen)));
    PlotType->setEnabled(qobject_cast<const TVNA *>(FindInstrument(InstList->currentText())));
    ShowState();
}

void TTimedForm::StopCondChange()
{
    const bool after = StopCond->currentIndex() == 1;
    StopTime->setEnabled(after);
    StopUnits->setEnabled(after);
}

TTimedSettings TTimedForm::Settings() const
{
    TTimedSettings s;
    // A position in the list from TimedFunctions. The test uses it as an index into the same
    // tables, or plus one as a trace number. An empty list gives -1, raised to 0 here.
    s.function = std::max(0, MeasDrpDwn->currentIndex());
    // Passed on even while the group is disabled; the test looks at it only when it captures from
    // an analyser.
    s.plot = PlotSignal->isChecked() ? TTimedPlot::SignalVTime : TTimedPlot::Trace;
    s.every = Time->value();
    s.units = TTimedUnit(Units->currentIndex());
    s.startNow = StartNow->isChecked();
    s.stopAfter = StopCond->currentIndex() == 1;
    s.stopTime = StopTime->value();
    s.stopUnits = TTimedUnit(StopUnits->currentIndex());
    s.contSweeps = ContSweeps->isChecked();
    s.capPerChart = CapPerChart->value();
    s.autosave = Autosave->isChecked();
    s.closeChart = CloseChart->isChecked();
    s.folder = Folder->text();
    return s;
}

void TTimedForm::OKbuttonClick()
{
    // Looked up again by name, since the list may be older than the project's present instruments.
    // The dialog stays open when nothing is found.
    TInstrument *inst = FindInstrument(InstList->currentText());
    if (!inst) {
        UserPrompt().Show(TPromptKind::Error, QStringLiteral("Choose an instrument to measure"));
        return;
    }
    // Closed before Start, because with "Start Immediately" the first tick runs inside that call
    // and may wait for the instrument. A refusal by Start is therefore shown after the dialog has
    // gone.
    accept();
    try {
        FTest.Start(*inst, Settings());
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
    }
}

// While a tick is waiting for its instrument, Stop only notes the request, and the test ends when
// that tick returns. The lamp then follows through RunningChanged.
void TTimedForm::StopButtonClick() { FTest.Stop(); }
