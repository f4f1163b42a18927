/*
 * Keeps the options dialog, the settings file and the running program in step through one table of
 * settings, FSettings. The constructor builds the controls, lists them in that table and loads
 * each from its default or the file; WriteOptions, Snapshot and Restore walk the same table.
 * Applying sends the readout settings to the main window and the marker settings to the active
 * chart page. Execute refreshes the controls from those two, takes a snapshot, runs the dialog and
 * restores the snapshot unless it was accepted. ApplyStoredOptions sets up the main window from
 * the file without making the dialog.
 */
#include "shell/OptionsForm.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "ui/FloatSpinEdit.h"
#include "ui/RangeSpinBox.h"
#include "ui/HelpTopics.h"
#include "shell/MainForm.h"
#include "shell/RecentFiles.h"
#include "ui/ModalDialog.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

// Set by TheOptionsForm and cleared by the destructor, so code that reads the controls through it
// has to allow for nullptr before the first request and after the main window has gone.
TOptionsForm *OptionsForm = nullptr;

namespace {

// The section that loading and writing share; both must use the same one or stored values would
// not be found again.
const QString Options = QStringLiteral("Options");

// The settings the main window shows, with their values before any is stored.
struct TShownOptions {
    // Used twice, by ReadShownOptions and by the FSettings table, so that the window and the
    // dialog fall back to the same values when the file has none.
    int freqRes = 4, dbRes = 2, otherRes = 3;
    bool normalised = true;
};

// Reads the same four keys as the FSettings table without needing the dialog; a key renamed here
// has to be renamed there too. The values are given by position, so their order must follow the
// members of TShownOptions.
TShownOptions ReadShownOptions(const TIniFile &ini)
{
    const TShownOptions d;
    return {ini.ReadInteger(Options, QStringLiteral("FreqRes"), d.freqRes),
            ini.ReadInteger(Options, QStringLiteral("dBres"), d.dbRes),
            ini.ReadInteger(Options, QStringLiteral("OtherRes"), d.otherRes),
            ini.ReadBool(Options, QStringLiteral("Normalised"), d.normalised)};
}

// A control's value as one variant, and back: a spin box's and a drop-down
// list's as a whole number, a check box's as a Boolean, a float edit's as
// its text.
QVariant ValueOf(const QWidget *w)
{
    // The range spin boxes made by Spin are found here as QSpinBox. A control of a kind not tested
    // for gives an invalid variant, and SetValueOf ignores such a control, so a new kind has to be
    // added to both.
    if (auto *s = qobject_cast<const QSpinBox *>(w))
        return s->value();
    if (auto *c = qobject_cast<const QCheckBox *>(w))
        return c->isChecked();
    if (auto *b = qobject_cast<const QComboBox *>(w))
        return b->currentIndex();
    if (auto *f = qobject_cast<const TFloatSpinEdit *>(w))
        return f->text();
    return {};
}

// A float edit is given either a number, its default from the table, or a string, its text from a
// snapshot: the default 1000 goes through SetValue, while a snapshot puts back the very text the
// user had. Setting a control can emit its change signal and so enable Apply; callers disable the
// button afterwards.
void SetValueOf(QWidget *w, const QVariant &v)
{
    if (auto *s = qobject_cast<QSpinBox *>(w))
        s->setValue(v.toInt());
    else if (auto *c = qobject_cast<QCheckBox *>(w))
        c->setChecked(v.toBool());
    else if (auto *b = qobject_cast<QComboBox *>(w))
        b->setCurrentIndex(v.toInt());
    else if (auto *f = qobject_cast<TFloatSpinEdit *>(w))
        v.typeId() == QMetaType::QString ? f->setText(v.toString()) : f->SetValue(v.toDouble());
}

// Does nothing without a main window. The members are set before the action is ticked, so whatever
// its toggle sets off already finds the new values.
void ShowOptions(const TShownOptions &o)
{
    if (!MainForm)
        return;
    MainForm->FreqRes = o.freqRes;
    MainForm->DbRES = o.dbRes;
    MainForm->OtherRes = o.otherRes;
    MainForm->Normalised = o.normalised;
    MainForm->Action(QStringLiteral("StatusBar/Normalised"))->setChecked(o.normalised);
}

// Made without a parent: adding it to a page's form layout gives it one, and with that an owner.
QSpinBox *Spin(int lo, int hi)
{
    return new TRangeSpinBox(lo, hi);
}

// Installs the form layout that Form counts on; a page made another way must not be passed to
// Form.
QWidget *Page(QTabWidget *tabs, const QString &title)
{
    auto *w = new QWidget;
    new QFormLayout(w);
    tabs->addTab(w, title);
    return w;
}

// The cast is unchecked and holds because Page gives its widget a QFormLayout.
QFormLayout *Form(QWidget *page)
{
    return static_cast<QFormLayout *>(page->layout());
}

} // namespace

// The settings file is kept by reference and used again by WriteOptions and when the history is
// cleared, so it must outlive the dialog. The controls are made first because the connections and
// the table below refer to them.
TOptionsForm::TOptionsForm(TIniFile &ini, QWidget *parent) : QDialog(parent), FIni(ini)
{
    setWindowTitle(QStringLiteral("Trellin Options"));
    Tabs = new QTabWidget;

    QWidget *markers = Page(Tabs, QStringLiteral("Data Markers"));
    DataFormat = new QComboBox;
    // The position in this list is what the file stores and what SetNumformat receives: "RI
    // (u/v)" is 2. Reordering the entries would change the meaning of values already stored.
    DataFormat->addItems({"MA (Magnitude/Angle)", "DB (Log magnitude/Angle)", "RI  (u/v)", "RI (R/X)"});
    Form(markers)->addRow(QStringLiteral("Data Format"), DataFormat);
    ShowNorm = new QCheckBox(QStringLiteral("Normalised"));
    Form(markers)->addRow(ShowNorm);
    Mdigits = Spin(0, 10);
    Form(markers)->addRow(QStringLiteral("Resolution"), Mdigits);

    QWidget *numeric = Page(Tabs, QStringLiteral("Numeric"));
    SmoothFactor = Spin(1, 50);
    Form(numeric)->addRow(QStringLiteral("Smoothing factor"), SmoothFactor);

    QWidget *misc = Page(Tabs, QStringLiteral("Misc"));
    LiveTDR = new QComboBox;
    LiveTDR->addItems({"Port 1", "Port 2"});
    Form(misc)->addRow(QStringLiteral("Live TDR"), LiveTDR);
    Learnstrings = new QCheckBox(QStringLiteral("Use Learn strings"));
    Form(misc)->addRow(Learnstrings);
    ClearHistory = new QCheckBox(QStringLiteral("Clear File History"));
    Form(misc)->addRow(ClearHistory);

    QWidget *status = Page(Tabs, QStringLiteral("StatusBar"));
    Normalised = new QCheckBox(QStringLiteral("Normalised R+JX"));
    Form(status)->addRow(Normalised);
    FreqRes = Spin(0, 10);
    Form(status)->addRow(QStringLiteral("Freq"), FreqRes);
    dBRes = Spin(0, 10);
    Form(status)->addRow(QStringLiteral("dB's"), dBRes);
    OtherRes = Spin(0, 10);
    Form(status)->addRow(QStringLiteral("Other"), OtherRes);

    QWidget *time = Page(Tabs, QStringLiteral("Time domain"));
    VRange = new TFloatSpinEdit;
    Form(time)->addRow(QStringLiteral("Range"), VRange);
    Eeff = new TFloatSpinEdit;
    Form(time)->addRow(QStringLiteral("Eeff"), Eeff);
    Autoscale = new QCheckBox(QStringLiteral("Autoscale"));
    Form(time)->addRow(Autoscale);
    FiltBW = Spin(1, 100);
    Form(time)->addRow(QStringLiteral("Bandwidth (%)"), FiltBW);
    FFTpointCount = new QComboBox;
    FFTpointCount->addItems({"128", "256", "512", "1024", "2048"});
    Form(time)->addRow(QStringLiteral("FFT points"), FFTpointCount);
    Usefilter = new QCheckBox(QStringLiteral("Use Filter"));
    Form(time)->addRow(Usefilter);
    DFTresFactor = Spin(1, 10);
    Form(time)->addRow(QStringLiteral("DFT resolution factor"), DFTresFactor);
    WindowSelector = new QComboBox;
    WindowSelector->addItems({"None", "Hann", "Hamming", "Blackman-Harris", "Kaiser-Bessel"});
    // The label is an object of its own so that it can be hidden together with the list. The
    // hidden list still has its row in FSettings and takes part in snapshots.
    auto *filterLabel = new QLabel(QStringLiteral("Filter"));
    Form(time)->addRow(filterLabel, WindowSelector);
    WindowSelector->hide();
    filterLabel->hide();

    QWidget *stats = Page(Tabs, QStringLiteral("Statistics"));
    NoBins = Spin(0, std::numeric_limits<int>::max());
    Form(stats)->addRow(QStringLiteral("No bins"), NoBins);
    Norm = new QCheckBox(QStringLiteral("Normalise"));
    Form(stats)->addRow(Norm);
    StatsPoints = Spin(0, std::numeric_limits<int>::max());
    Form(stats)->addRow(QStringLiteral("Stats X points"), StatsPoints);
    UseFirstCurve = new QCheckBox(QStringLiteral("Same as first Curve"));
    Form(stats)->addRow(UseFirstCurve);

    QWidget *capture = Page(Tabs, QStringLiteral("Capture"));
    Form(capture)->addRow(new QLabel(QStringLiteral("Download Setting Information from instruments on capture")));
    auto *analyser = new QGroupBox(QStringLiteral("Spectrum Analyser"));
    auto *analyserLayout = new QVBoxLayout(analyser);
    CapVBW = new QCheckBox(QStringLiteral("Video BW"));
    CapRBW = new QCheckBox(QStringLiteral("Res BW"));
    CapAtten = new QCheckBox(QStringLiteral("Atten"));
    for (QCheckBox *c : {CapVBW, CapRBW, CapAtten})
        analyserLayout->addWidget(c);
    Form(capture)->addRow(analyser);
    CapDT = new QCheckBox(QStringLiteral("Date/Time"));
    Form(capture)->addRow(CapDT);

    auto *buttons = new QDialogButtonBox;
    OKButton = buttons->addButton(QDialogButtonBox::Ok);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    HelpButton = buttons->addButton(QDialogButtonBox::Help);
    // Applies before closing: Execute then gets Accepted and leaves the controls as they are.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ApplyButtonClick();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("html\\optionsdlg.htm")); });
    HelpButton->setEnabled(HelpTopicExists(QStringLiteral("html\\optionsdlg.htm")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addWidget(buttons);

    // Any change of these enables Apply.
    for (QSpinBox *s : {Mdigits, FreqRes, dBRes, OtherRes, NoBins, StatsPoints})
        connect(s, &QSpinBox::valueChanged, this, [this] { ApplyClick(); });
    // Learn strings, smoothing, Live TDR and the time-domain controls are connected nowhere here,
    // so changing them leaves the Apply button as it is.
    for (QCheckBox *c : {ShowNorm, ClearHistory, Normalised, Norm, UseFirstCurve, CapVBW, CapRBW, CapAtten, CapDT})
        connect(c, &QCheckBox::toggled, this, [this] { ApplyClick(); });
    connect(DataFormat, &QComboBox::currentIndexChanged, this, [this] { ApplyClick(); });

    // Every setting once, in one list: what the file keeps it under (none:
    // the dialog's default at every start) and its default. Read here,
    // written at the end, and what Cancel puts back.
    const TShownOptions shown;
    // Snapshots match values to controls by position in this table, so it is filled once and not
    // changed afterwards. A setting missing here would be neither loaded, written nor put back by
    // Cancel. The last flag of "LearnStrings" makes it read but not written.
    FSettings = {
        {LiveTDR, "LiveTDR", 0},
        {DataFormat, "DataFormat", 0},
        {Normalised, "Normalised", shown.normalised},
        {ShowNorm, "NormMarker", false},
        {FreqRes, "FreqRes", shown.freqRes},
        {Mdigits, "MarkerRes", 3},
        {dBRes, "dBres", shown.dbRes},
        {OtherRes, "OtherRes", shown.otherRes},
        {SmoothFactor, "Smoothing", 1},
        {Learnstrings, "LearnStrings", false, false},
        {Norm, "NormDist", true},
        {NoBins, "BinCount", 10},
        {StatsPoints, "Statcount", 100},
        {CapDT, "CapDT", false},
        {CapVBW, "CapVBW", false},
        {CapRBW, "CapRBW", false},
        {CapAtten, "CapAtten", false},
        {UseFirstCurve, "UseFirstCurve", true},
        {ClearHistory, nullptr, false},
        {VRange, nullptr, 1000},
        {Eeff, nullptr, 1},
        {Autoscale, nullptr, false},
        {FiltBW, nullptr, 90},
        {FFTpointCount, nullptr, 2}, // "512"
        {Usefilter, nullptr, true},
        {DFTresFactor, nullptr, 1},
        {WindowSelector, nullptr, 0},
    };
    // A check box with a key is read as a Boolean and other controls with a key as whole numbers;
    // the float edits have no key and take their default. With no "BinCount" in the file, for
    // example, NoBins starts at 10.
    for (const TSetting &s : FSettings) {
        QVariant v = s.Default;
        if (s.Key && qobject_cast<QCheckBox *>(s.Control))
            v = FIni.ReadBool(Options, QLatin1String(s.Key), s.Default.toBool());
        else if (s.Key)
            v = FIni.ReadInteger(Options, QLatin1String(s.Key), s.Default.toInt());
        SetValueOf(s.Control, v);
    }
    // The window shows these settings since its start (and the user may have
    // changed some there since, the status bar's Normalised): made later,
    // the dialog applies nothing until asked to.
    ApplyButton->setEnabled(false);
}

// The first call with a main window and a settings file makes the dialog, and later calls return
// that same one. The main window, as its parent, deletes it.
TOptionsForm *TheOptionsForm()
{
    if (!OptionsForm && MainForm && SettingsIni)
        OptionsForm = new TOptionsForm(*SettingsIni, MainForm);
    return OptionsForm;
}

void ApplyStoredOptions(TIniFile &ini)
{
    ShowOptions(ReadShownOptions(ini));
}

// Clears the global pointer only if it names this dialog, so that destroying another instance does
// not lose the shared one.
TOptionsForm::~TOptionsForm()
{
    if (OptionsForm == this)
        OptionsForm = nullptr;
}

// Takes the values from the controls, which after a Cancel are again those last shown or applied.
// Settings without a key or marked as not written are skipped, and their entries in the file stay
// untouched.
void TOptionsForm::WriteOptions()
{
    for (const TSetting &s : FSettings) {
        if (!s.Key || !s.Written)
            continue;
        // Mirrors the reading in the constructor: Booleans for check boxes, whole numbers for the
        // rest, a drop-down list by its index.
        if (auto *c = qobject_cast<QCheckBox *>(s.Control))
            FIni.WriteBool(Options, QLatin1String(s.Key), c->isChecked());
        else
            FIni.WriteInteger(Options, QLatin1String(s.Key), ValueOf(s.Control).toInt());
    }
}

namespace {

// The chart page the marker settings act on: the page activated last.
TChartFrame *ActiveChartPage()
{
    // Gives nullptr both when no page is active and when the active page is not a chart.
    return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
}

} // namespace

// Brings the controls up to date before each showing, since the window's values and the active
// page can have changed since the last one. Setting them may enable Apply, which is why it is
// disabled last.
void TOptionsForm::FormActivate()
{
    if (MainForm) {
        FreqRes->setValue(MainForm->FreqRes);
        dBRes->setValue(MainForm->DbRES);
        OtherRes->setValue(MainForm->OtherRes);
        Normalised->setChecked(MainForm->Normalised);
    }
    // The Data Markers tab shows the active chart's own.
    if (TChartFrame *page = ActiveChartPage()) {
        // An XY page supplies only its marker digits; the format and the normalised tick then keep
        // what they showed before.
        if (const TSmithChart *smith = page->Smith()) {
            DataFormat->setCurrentIndex(page->Numformat());
            ShowNorm->setChecked(smith->NormalisedMarkers());
            Mdigits->setValue(smith->markerDigits);
        } else if (const TXYchart *xy = page->XY()) {
            Mdigits->setValue(xy->markerDigits);
        }
    }
    ApplyButton->setEnabled(false);
}

// Also runs when code changes a connected control, not just the user, so each routine that fills
// controls disables the button at its end.
void TOptionsForm::ApplyClick()
{
    ApplyButton->setEnabled(true);
}

void TOptionsForm::ApplyButtonClick()
{
    ShowOptions({FreqRes->value(), dBRes->value(), OtherRes->value(), Normalised->isChecked()});
    if (MainForm) {
        // The stored section and the list in memory are cleared together, so that the two do not
        // disagree.
        if (ClearHistory->isChecked()) {
            FIni.EraseSection(QStringLiteral("recent"));
            MainForm->FileHistory.clear();
            // The File menu and the Open button's list offer none of them from now on.
            RebuildHistoryMenus(*MainForm);
        }
    }
    // Clearing is a single act, not a lasting setting: unticked before the snapshot below, it is
    // neither repeated by the next OK nor ticked again by Cancel.
    ClearHistory->setChecked(false);
    if (TChartFrame *page = ActiveChartPage()) {
        if (TSmithChart *smith = page->Smith()) {
            page->SetNumformat(DataFormat->currentIndex());
            smith->markerDigits = Mdigits->value();
            smith->SetNormalisedMarkers(ShowNorm->isChecked());
        } else if (TXYchart *xy = page->XY()) {
            xy->markerDigits = Mdigits->value();
        }
        // Painted after all marker settings are in place, so one repaint shows them together.
        page->PaintChart();
    }
    ApplyButton->setEnabled(false);
    // Cancel undoes nothing that was applied.
    FApplied = Snapshot();
}

// The snapshot follows FormActivate, so Cancel returns to what the user first saw. With a
// resolution of 3 when shown, 5 applied and then 7 typed, Cancel puts back 5, because applying
// took a new snapshot.
int TOptionsForm::Execute()
{
    FormActivate();
    FApplied = Snapshot();
    const int result = ExecModal(*this);
    if (result != QDialog::Accepted)
        Restore(FApplied);
    return result;
}

// Named controls, not the dialog's children: showing the dialog gives its
// controls children of their own (a drop-down list's popup), which would
// shift every value after them.
QList<QVariant> TOptionsForm::Snapshot() const
{
    QList<QVariant> r;
    for (const TSetting &s : FSettings)
        r << ValueOf(s.Control);
    return r;
}

// Pairs values with controls by position and stops at the shorter of the two lists, so an empty
// snapshot changes nothing. Only the controls are set; window and chart keep what was applied.
void TOptionsForm::Restore(const QList<QVariant> &values)
{
    for (qsizetype i = 0; i < values.size() && i < qsizetype(FSettings.size()); ++i)
        SetValueOf(FSettings[std::size_t(i)].Control, values[i]);
    ApplyButton->setEnabled(false);
}

// The key is passed on to the base class as well, so its usual handling still takes place.
void TOptionsForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\optionsdlg.htm"));
    QDialog::keyReleaseEvent(e);
}
