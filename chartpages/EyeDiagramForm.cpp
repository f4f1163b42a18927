/*
 * Sends a generated bit pattern through one port-to-port path of a source and draws the received
 * signal on a new XY page. FormActivate loads the usable sources into the combo box and FSources
 * in the same order, so a combo index is also an index into FSources. SourcesChange then shows the
 * figures that follow from the chosen source and settings. Start repeats the timing calculation,
 * computes the signal and only then makes the page, which reaches the caller of Execute through
 * FResult. A failure on Start is shown as a message and leaves the dialog open.
 */
#include "chartpages/EyeDiagramForm.h"

#include "analysis/DftRoutines.h"
#include "analysis/EyeDiagram.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/FileOpen.h"
#include "charts/CurveArithmetic.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const QString HelpTopic = QStringLiteral("html\\EyeDiagrams.htm");

// A frequency brought below 1000 by powers of 1000, with its unit.
QString ScaledFrequency(double hz, int divisions)
{
    static const char *const units[] = {"Hz", "KHz", "MHz", "GHz", "THz"};
    // Keeps the index inside the five-entry unit table.
    const int d = std::clamp(divisions, 0, 4);
    return QLocale().toString(hz / std::pow(1000.0, d), 'g', 6) + " " + QString::fromLatin1(units[d]);
}

// Counts the divisions by 1000 that suit fmax: 2.5e9 goes to 2.5e6, 2500 and 2.5, so the result is
// 3, for GHz. Exactly 1000 is not divided, and the limit of 4 matches the last unit in
// ScaledFrequency, so larger values simply show as many THz.
int Divisions(double fmax)
{
    int d = 0;
    while (fmax > 1000 && d < 4) {
        fmax /= 1000;
        ++d;
    }
    return d;
}

QLineEdit *ReadOnly(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

} // namespace

TEyeDiagramForm::TEyeDiagramForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Eye Diagram"));
    auto *top = new QVBoxLayout(this);
    auto *sourceBox = new QGroupBox(QStringLiteral("Source"), this);
    auto *sf = new QFormLayout(sourceBox);
    Sources = new QComboBox(sourceBox);
    sf->addRow(Sources);
    NoPoints = ReadOnly(sourceBox);
    NoPorts = ReadOnly(sourceBox);
    MinFreq = ReadOnly(sourceBox);
    MaxFreq = ReadOnly(sourceBox);
    sf->addRow(QStringLiteral("No Points"), NoPoints);
    sf->addRow(QStringLiteral("No Ports"), NoPorts);
    sf->addRow(QStringLiteral("Min Freq"), MinFreq);
    sf->addRow(QStringLiteral("Max Freq"), MaxFreq);
    FromNode = new QSpinBox(sourceBox);
    ToNode = new QSpinBox(sourceBox);
    // Two ports are the least a source on offer can have; SourcesChange raises the limit to the
    // chosen source's count.
    FromNode->setRange(1, 2);
    ToNode->setRange(1, 2);
    FromNode->setValue(1);
    ToNode->setValue(2);
    sf->addRow(QStringLiteral("From Port"), FromNode);
    sf->addRow(QStringLiteral("To Port"), ToNode);
    top->addWidget(sourceBox);

    auto *signalBox = new QGroupBox(QStringLiteral("Signal"), this);
    auto *gf = new QFormLayout(signalBox);
    ComboBox1 = new QComboBox(signalBox);
    ComboBox1->addItem(QStringLiteral("Random NRZ"));
    gf->addRow(QStringLiteral("Type"), ComboBox1);
    auto *rate = new QHBoxLayout;
    SymRate = new TFloatSpinEdit(signalBox);
    SymRate->MinValue = 0;
    SymRate->MaxValue = 1e6;
    SymRate->SetValue(5);
    SRUnits = new QComboBox(signalBox);
    // The position in this list is what SymbolRate receives as the unit, so the order matters.
    SRUnits->addItems({"sps", "Ksps", "Msps", "Gsps", "Tsps"});
    SRUnits->setCurrentIndex(3);
    rate->addWidget(SymRate);
    rate->addWidget(SRUnits);
    gf->addRow(QStringLiteral("Symbol rate"), rate);
    PatLen = new QSpinBox(signalBox);
    PatLen->setRange(0, 50000);
    PatLen->setValue(1000);
    gf->addRow(QStringLiteral("Pattern Length"), PatLen);
    ResFactor = new QSpinBox(signalBox);
    ResFactor->setRange(1, 10);
    ResFactor->setValue(1);
    gf->addRow(QStringLiteral("Resolution factor"), ResFactor);
    ActFreq = ReadOnly(signalBox);
    gf->addRow(QStringLiteral("Sample Rate"), ActFreq);
    auto *step = new QHBoxLayout;
    Risetime = ReadOnly(signalBox);
    RTunitslbl = new QLabel(QStringLiteral("pS"), signalBox);
    step->addWidget(Risetime);
    step->addWidget(RTunitslbl);
    gf->addRow(QStringLiteral("Timestep"), step);
    top->addWidget(signalBox);

    auto *plotBox = new QGroupBox(QStringLiteral("Plot"), this);
    auto *pl = new QHBoxLayout(plotBox);
    Scope = new QRadioButton(QStringLiteral("Scope"), plotBox);
    Eye = new QRadioButton(QStringLiteral("Eye Diagram"), plotBox);
    // Radio buttons under one parent exclude each other, so OKbuttonClick needs to test Scope
    // alone.
    Eye->setChecked(true);
    pl->addWidget(Scope);
    pl->addWidget(Eye);
    top->addWidget(plotBox);

    // Connected after the starting values are set, so building the dialog does not trigger
    // updates. The pattern length and the ports are not connected because no displayed figure
    // depends on them.
    connect(Sources, &QComboBox::currentIndexChanged, this, &TEyeDiagramForm::SourcesChange);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TEyeDiagramForm::SourcesChange);
    connect(SRUnits, &QComboBox::currentIndexChanged, this, &TEyeDiagramForm::SourcesChange);
    connect(ResFactor, &QSpinBox::valueChanged, this, &TEyeDiagramForm::SourcesChange);
    connect(SymRate, &QLineEdit::textEdited, this, &TEyeDiagramForm::SourcesChange);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    QPushButton *start = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    start->setDefault(true);
    buttons->button(QDialogButtonBox::Help)->setEnabled(HelpTopicExists(HelpTopic));
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    // The dialog closes only when a page was made; after an error it stays open with the settings
    // as entered.
    connect(start, &QPushButton::clicked, this, [this] {
        if (OKbuttonClick())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(HelpTopic); });
    top->addWidget(buttons);
}

// FResult is cleared first so that Cancel returns null and not the page of an earlier run.
TChartFrame *TEyeDiagramForm::Execute()
{
    FResult = nullptr;
    FormActivate();
    ExecModal(*this);
    return FResult;
}

void TEyeDiagramForm::FormActivate()
{
    // Noted before the list is emptied. With nothing selected, the name remembered earlier is
    // kept.
    if (Sources->currentIndex() >= 0)
        FLastName = Sources->currentText();
    // Clearing and refilling the combo box would otherwise run SourcesChange while the box and
    // FSources disagree; it is called once below instead.
    const QSignalBlocker block(Sources);
    FSources.clear();
    Sources->clear();
    QString front;
    for (TEyeSource &s : ChartPageHost().EyeSources())
        if (s.Ports >= 2 && s.Matrix) {
            // The name has to be read before the source is moved into FSources. Both lists grow
            // together here, which keeps their indexes equal.
            Sources->addItem(s.Name);
            if (s.InFront && front.isEmpty())
                front = s.Name;
            FSources.push_back(std::move(s));
        }
    // The source on screen, when the user has brought another one forward
    // since the dialog last showed; else the one chosen last.
    const bool newFront = !front.isEmpty() && front != FLastFront;
    FLastFront = front;
    // For example, A is in front and the user picks C. If A is still in front at the next opening,
    // C is selected again; if B has come forward, B is. A name no longer on offer falls back to
    // the first source, or to no selection in an empty list.
    const int last = Sources->findText(newFront ? front : FLastName);
    Sources->setCurrentIndex(last >= 0 ? last : (Sources->count() > 0 ? 0 : -1));
    // The path keeps its ports where the source has them.
    const int from = FromNode->value(), to = ToNode->value();
    SourcesChange();
    // The spin box clips to the new maximum: port 4 kept from a four-port source becomes 2 on a
    // two-port one.
    FromNode->setValue(from);
    ToNode->setValue(to);
}

// Null when nothing is selected. The pointer leads into FSources, so it holds only until
// FormActivate rebuilds that list.
const TEyeSource *TEyeDiagramForm::Chosen() const
{
    const int i = Sources->currentIndex();
    return i >= 0 && std::size_t(i) < FSources.size() ? &FSources[std::size_t(i)] : nullptr;
}

void TEyeDiagramForm::SourcesChange()
{
    const TEyeSource *s = Chosen();
    // Emptied first, so that each early return, or an exception from the timing, leaves blanks and
    // not the previous source's figures.
    for (QLineEdit *e : {NoPoints, NoPorts, MinFreq, MaxFreq, ActFreq, Risetime})
        e->clear();
    if (!s)
        return;
    NoPoints->setText(QString::number(s->Frequencies.size()));
    NoPorts->setText(QString::number(s->Ports));
    FromNode->setMaximum(s->Ports);
    ToNode->setMaximum(s->Ports);
    if (s->Frequencies.empty())
        return;
    // The list is taken to be in ascending order: its last entry serves as the highest frequency
    // and its first as the lowest.
    const double fmax = s->Frequencies.back();
    // One divisor, taken from the highest frequency, serves all three figures so that they share a
    // unit: a range of 10 MHz to 20 GHz reads 0.01 GHz to 20 GHz.
    const int d = Divisions(fmax);
    MinFreq->setText(ScaledFrequency(s->Frequencies.front(), d));
    MaxFreq->setText(ScaledFrequency(fmax, d));
    try {
        // The same calculation as on Start, so the rate and step displayed are those the plot will
        // use.
        const TEyeTiming t = EyeTiming(fmax, ResFactor->value(), SymbolRate(SymRate->Value(), SRUnits->currentIndex()));
        ActFreq->setText(ScaledFrequency(t.SampleRate, d));
        Risetime->setText(QLocale().toString(t.TimeStep / t.TimeFactor, 'f', 2));
        RTunitslbl->setText(QString::fromStdString(t.TimeUnit));
    } catch (const std::exception &) {
        // Shown when Start is pressed; the figures stay empty meanwhile.
    }
}

TChartFrame *TEyeDiagramForm::OKbuttonClick()
{
    try {
        const TEyeSource *s = Chosen();
        if (!s)
            throw ETrellinError("No source of two or more ports to send the pattern through");
        // Must come before the call of back() below, which is undefined on an empty list.
        if (s->Frequencies.empty())
            throw ETrellinError(s->Name.toStdString() + " has no frequencies yet: simulate it first");
        const double r = SymbolRate(SymRate->Value(), SRUnits->currentIndex());
        const TEyeTiming t = EyeTiming(s->Frequencies.back(), ResFactor->value(), r);
        // The dialog counts ports from 1, the matrix from 0.
        const int from = FromNode->value() - 1, to = ToNode->value() - 1;
        if (from >= s->Ports || to >= s->Ports)
            throw ERangeError("The path's ports must be ones the source has (1 to " + std::to_string(s->Ports) + ")");
        Tdoublearray pattern;
        MakePRBS(PatLen->value(), r, t.TimeStep, pattern);
        // The receiving port is the row and the sending port the column: from port 1 to port 2
        // reads element (1, 0).
        const Tdoublearray h = EyeImpulse(t, [&](double f) { return s->Matrix(f)(to, from); });
        const Tdoublearray y = EyeReceive(pattern, h);

        // Made only after the signal has been computed, so a failure up to here leaves no empty
        // page behind.
        TChartFrame *page = AddChart(QStringLiteral("Eye Diagram"), gtXY);
        if (!page || !page->XY())
            throw ETrellinError("The chart page could not be made");
        TXYchart &xy = *page->XY();
        xy.AutoUpdate = false;
        // The time step in the unit that the X axis is labelled with below; every X value is a
        // multiple of it.
        const double dt = t.TimeStep / t.TimeFactor;
        if (Scope->isChecked()) {
            const int in = xy.Addcurve(QStringLiteral("Data_in"), LeftScale);
            const int out = xy.Addcurve(QStringLiteral("Data_out"), 16711680, LeftScale);
            // The received signal at the sent one's time plus the path's
            // delay, through to the response to the last bit.
            for (std::size_t i = 0; i < pattern.size(); ++i)
                xy.Addpoint(in, double(i) * dt, pattern[i]);
            for (std::size_t i = 0; i < y.size(); ++i)
                xy.Addpoint(out, double(i) * dt, y[i]);
        } else {
            // Named with ports counted from 1, receiving port first, as in the matrix: from 1 to 2
            // ends in ".eye[2,1]".
            const int k = xy.Addcurve(s->Name + ".eye[" + QString::number(to + 1) + "," + QString::number(from + 1) + "]",
                                      LeftScale);
            // Each trace becomes a segment named by its number, so the segment names option is
            // taken out of the set while the other options stay as they were.
            TShowoptions o = xy.ShowOptions();
            o.exclude(SOSegnames);
            xy.SetShowOptions(o);
            Tcurve &curve = *xy.Getcurve(k);
            const std::vector<Tdoublearray> traces = EyeTraces(y, t.SamplesPerSymbol, PatLen->value());
            for (std::size_t n = 0; n < traces.size(); ++n) {
                const int seg = Addsegment(curve, QString::number(n));
                // Time restarts at zero for each trace, which lays them over one another: with a
                // step of 12.5, sample 3 of every trace sits at 37.5.
                for (std::size_t j = 0; j < traces[n].size(); ++j)
                    AddSegPoint(curve, seg, double(j) * dt, traces[n][j]);
            }
        }
        // Done once all points are in, so that the X scale can take account of them.
        xy.RescaleX();
        // The received levels of a pattern of ones and minus ones.
        ShowCommandPage(*page,
                        {.X = QStringLiteral("Time "),
                         .XUnits = QString::fromStdString(t.TimeUnit),
                         .Left = QStringLiteral("Amplitude")},
                        TPresetRange::Fills);
        // Kept for Execute to return; the return value itself only tells the Start button whether
        // to close the dialog.
        FResult = page;
        return page;
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

// F1 does nothing extra when the topic is absent, just as the Help button is disabled then. The
// event goes on to QDialog in either case.
void TEyeDiagramForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && HelpTopicExists(HelpTopic))
        ShowHelpTopic(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
