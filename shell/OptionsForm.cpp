#include "shell/OptionsForm.h"

#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "shell/MainForm.h"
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

TOptionsForm *OptionsForm = nullptr;

namespace {

const QString Options = QStringLiteral("Options");

// The settings the main window shows, with their values before any is stored.
struct TShownOptions {
    int freqRes, dbRes, otherRes;
    bool normalised;
};

TShownOptions ReadShownOptions(const TIniFile &ini)
{
    return {ini.ReadInteger(Options, QStringLiteral("FreqRes"), 4), ini.ReadInteger(Options, QStringLiteral("dBres"), 2),
            ini.ReadInteger(Options, QStringLiteral("OtherRes"), 3),
            ini.ReadBool(Options, QStringLiteral("Normalised"), true)};
}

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

QSpinBox *Spin(int lo, int hi)
{
    auto *s = new QSpinBox;
    s->setRange(lo, hi);
    return s;
}

QWidget *Page(QTabWidget *tabs, const QString &title)
{
    auto *w = new QWidget;
    new QFormLayout(w);
    tabs->addTab(w, title);
    return w;
}

QFormLayout *Form(QWidget *page)
{
    return static_cast<QFormLayout *>(page->layout());
}

} // namespace

TOptionsForm::TOptionsForm(TIniFile &ini, QWidget *parent) : QDialog(parent), FIni(ini)
{
    setWindowTitle(QStringLiteral("Trellin Options"));
    Tabs = new QTabWidget;

    QWidget *markers = Page(Tabs, QStringLiteral("Data Markers"));
    DataFormat = new QComboBox;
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
    VRange->SetValue(1000);
    Form(time)->addRow(QStringLiteral("Range"), VRange);
    Eeff = new TFloatSpinEdit;
    Eeff->SetValue(1);
    Form(time)->addRow(QStringLiteral("Eeff"), Eeff);
    Autoscale = new QCheckBox(QStringLiteral("Autoscale"));
    Form(time)->addRow(Autoscale);
    FiltBW = Spin(1, 100);
    FiltBW->setValue(90);
    Form(time)->addRow(QStringLiteral("Bandwidth (%)"), FiltBW);
    FFTpointCount = new QComboBox;
    FFTpointCount->addItems({"128", "256", "512", "1024", "2048"});
    FFTpointCount->setCurrentText(QStringLiteral("512"));
    Form(time)->addRow(QStringLiteral("FFT points"), FFTpointCount);
    Usefilter = new QCheckBox(QStringLiteral("Use Filter"));
    Usefilter->setChecked(true);
    Form(time)->addRow(Usefilter);
    DFTresFactor = Spin(1, 10);
    Form(time)->addRow(QStringLiteral("DFT resolution factor"), DFTresFactor);
    WindowSelector = new QComboBox;
    WindowSelector->addItems({"None", "Hann", "Hamming", "Blackman-Harris", "Kaiser-Bessel"});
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
    for (QCheckBox *c : {ShowNorm, ClearHistory, Normalised, Norm, UseFirstCurve, CapVBW, CapRBW, CapAtten, CapDT})
        connect(c, &QCheckBox::toggled, this, [this] { ApplyClick(); });
    connect(DataFormat, &QComboBox::currentIndexChanged, this, [this] { ApplyClick(); });

    LiveTDR->setCurrentIndex(FIni.ReadInteger(Options, QStringLiteral("LiveTDR"), 0));
    DataFormat->setCurrentIndex(FIni.ReadInteger(Options, QStringLiteral("DataFormat"), 0));
    const TShownOptions shown = ReadShownOptions(FIni);
    Normalised->setChecked(shown.normalised);
    ShowNorm->setChecked(FIni.ReadBool(Options, QStringLiteral("NormMarker"), false));
    FreqRes->setValue(shown.freqRes);
    Mdigits->setValue(FIni.ReadInteger(Options, QStringLiteral("MarkerRes"), 3));
    dBRes->setValue(shown.dbRes);
    OtherRes->setValue(shown.otherRes);
    SmoothFactor->setValue(FIni.ReadInteger(Options, QStringLiteral("Smoothing"), 1));
    Learnstrings->setChecked(FIni.ReadBool(Options, QStringLiteral("LearnStrings"), false));
    Norm->setChecked(FIni.ReadBool(Options, QStringLiteral("NormDist"), true));
    NoBins->setValue(FIni.ReadInteger(Options, QStringLiteral("BinCount"), 10));
    StatsPoints->setValue(FIni.ReadInteger(Options, QStringLiteral("StatCount"), 100));
    CapDT->setChecked(FIni.ReadBool(Options, QStringLiteral("CapDT"), false));
    CapVBW->setChecked(FIni.ReadBool(Options, QStringLiteral("CapVBW"), false));
    CapRBW->setChecked(FIni.ReadBool(Options, QStringLiteral("CapRBW"), false));
    CapAtten->setChecked(FIni.ReadBool(Options, QStringLiteral("CapAtten"), false));
    UseFirstCurve->setChecked(FIni.ReadBool(Options, QStringLiteral("UseFirstCurve"), true));
    // The window shows these settings since its start (and the user may have
    // changed some there since, the status bar's Normalised): made later,
    // the dialog applies nothing until asked to.
    ApplyButton->setEnabled(false);
}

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

TOptionsForm::~TOptionsForm()
{
    if (OptionsForm == this)
        OptionsForm = nullptr;
}

void TOptionsForm::WriteOptions()
{
    FIni.WriteInteger(Options, QStringLiteral("LiveTDR"), LiveTDR->currentIndex());
    FIni.WriteInteger(Options, QStringLiteral("DataFormat"), DataFormat->currentIndex());
    FIni.WriteBool(Options, QStringLiteral("Normalised"), Normalised->isChecked());
    FIni.WriteBool(Options, QStringLiteral("NormMarker"), ShowNorm->isChecked());
    FIni.WriteInteger(Options, QStringLiteral("FreqRes"), FreqRes->value());
    FIni.WriteInteger(Options, QStringLiteral("MarkerRes"), Mdigits->value());
    FIni.WriteInteger(Options, QStringLiteral("dBres"), dBRes->value());
    FIni.WriteInteger(Options, QStringLiteral("OtherRes"), OtherRes->value());
    FIni.WriteInteger(Options, QStringLiteral("Smoothing"), SmoothFactor->value());
    FIni.WriteBool(Options, QStringLiteral("NormDist"), Norm->isChecked());
    FIni.WriteInteger(Options, QStringLiteral("BinCount"), NoBins->value());
    FIni.WriteInteger(Options, QStringLiteral("Statcount"), StatsPoints->value());
    FIni.WriteBool(Options, QStringLiteral("CapDT"), CapDT->isChecked());
    FIni.WriteBool(Options, QStringLiteral("CapVBW"), CapVBW->isChecked());
    FIni.WriteBool(Options, QStringLiteral("CapRBW"), CapRBW->isChecked());
    FIni.WriteBool(Options, QStringLiteral("CapAtten"), CapAtten->isChecked());
    FIni.WriteBool(Options, QStringLiteral("UseFirstCurve"), UseFirstCurve->isChecked());
}

void TOptionsForm::FormActivate()
{
    if (MainForm) {
        FreqRes->setValue(MainForm->FreqRes);
        dBRes->setValue(MainForm->DbRES);
        OtherRes->setValue(MainForm->OtherRes);
        Normalised->setChecked(MainForm->Normalised);
    }
    ApplyButton->setEnabled(false);
}

void TOptionsForm::ApplyClick()
{
    ApplyButton->setEnabled(true);
}

void TOptionsForm::ApplyButtonClick()
{
    ShowOptions({FreqRes->value(), dBRes->value(), OtherRes->value(), Normalised->isChecked()});
    if (MainForm) {
        if (ClearHistory->isChecked()) {
            FIni.EraseSection(QStringLiteral("recent"));
            MainForm->FileHistory.clear();
        }
    }
    ClearHistory->setChecked(false);
    ApplyButton->setEnabled(false);
}

int TOptionsForm::Execute()
{
    FormActivate();
    const QList<QVariant> before = Snapshot();
    const int result = ExecModal(*this);
    if (result != QDialog::Accepted)
        Restore(before);
    return result;
}

// The values of every control, in a fixed order, so that Cancel can put them back.
QList<QVariant> TOptionsForm::Snapshot() const
{
    QList<QVariant> r;
    for (QObject *o : findChildren<QWidget *>()) {
        if (auto *s = qobject_cast<QSpinBox *>(o))
            r << s->value();
        else if (auto *c = qobject_cast<QCheckBox *>(o))
            r << c->isChecked();
        else if (auto *b = qobject_cast<QComboBox *>(o))
            r << b->currentIndex();
        else if (auto *f = qobject_cast<TFloatSpinEdit *>(o))
            r << f->text();
    }
    return r;
}

void TOptionsForm::Restore(const QList<QVariant> &values)
{
    int i = 0;
    for (QObject *o : findChildren<QWidget *>()) {
        if (auto *s = qobject_cast<QSpinBox *>(o))
            s->setValue(values[i++].toInt());
        else if (auto *c = qobject_cast<QCheckBox *>(o))
            c->setChecked(values[i++].toBool());
        else if (auto *b = qobject_cast<QComboBox *>(o))
            b->setCurrentIndex(values[i++].toInt());
        else if (auto *f = qobject_cast<TFloatSpinEdit *>(o))
            f->setText(values[i++].toString());
    }
    ApplyButton->setEnabled(false);
}

void TOptionsForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("html\\optionsdlg.htm"));
    QDialog::keyReleaseEvent(e);
}
