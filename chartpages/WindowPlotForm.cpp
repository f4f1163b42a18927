/*
 * Draws window functions and test signals on new XY pages, chosen from a small dialog. Each button
 * runs one command method, which gets its series from the analysis functions and passes them to
 * PlotSeries to make the page, set its scales and show it. The returned page is kept in Chartform
 * and also tells the button handler whether to close the dialog. The number of points counts for
 * the window plots and the impulse, while the sine and square series take no input from the
 * dialog.
 */
#include "chartpages/WindowPlotForm.h"

#include "analysis/WindowPlot.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>
#include <functional>

namespace {

// A page of the series against their index, X from 0 to the last. The
// left scale of signals in time starts from 0 .. 1 and gives way where
// they leave it.
TChartFrame *PlotSeries(const QString &name, const std::vector<TPlotSeries> &series, const TPageAxes &axes,
                        bool unitScale)
{
    TChartFrame *page = AddChart(name, gtXY);
    // Thrown before anything is drawn, so the code below can rely on both the page and its XY
    // chart.
    if (!page || !page->XY())
        throw ETrellinError("The chart page could not be made");
    TXYchart &xy = *page->XY();
    xy.AutoUpdate = false;
    std::size_t longest = 0;
    for (const TPlotSeries &s : series) {
        const int k = xy.Addcurve(QString::fromStdString(s.Name), LeftScale);
        for (std::size_t i = 0; i < s.Y.size(); ++i)
            xy.Addpoint(k, double(i), s.Y[i]);
        longest = std::max(longest, s.Y.size());
    }
    xy.SetXmin(0);
    // X runs over the indices of the longest series: 100 points give 0 to 99. With one point or
    // none the end is 1, which keeps the axis from having zero width.
    xy.SetXmax(longest > 1 ? double(longest - 1) : 1);
    if (unitScale) {
        xy.SetLYmin(0);
        xy.SetLYmax(1);
    } else {
        // Spectra have no fixed span, so their scale is fitted to the points, which must all have
        // been added by now.
        xy.Rescale(LeftScale);
    }
    ShowCommandPage(*page, axes);
    return page;
}

// The axes of signals in time and of spectra, in dB or not.
const TPageAxes InTime{.X = QStringLiteral("Sample"), .Left = QStringLiteral("Amplitude")};
// Only the unit depends on the choice: without dB the left axis has an empty unit.
TPageAxes Spectrum(bool dB)
{
    return {.X = QStringLiteral("Bin"),
            .Left = QStringLiteral("Magnitude"),
            .LeftUnits = dB ? QStringLiteral("dB") : QString()};
}

} // namespace

TWindowPlotForm::TWindowPlotForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Window plotter"));
    auto *form = new QFormLayout(this);
    WindowSelect = new QComboBox(this);
    // The position in this list is cast to TWindowKind in OKbuttonClick, so the names must stay in
    // the order of that enumeration.
    for (const char *name : WindowNames)
        WindowSelect->addItem(QString::fromLatin1(name));
    form->addRow(QStringLiteral("Filter"), WindowSelect);
    auto *domain = new QGroupBox(QStringLiteral("Plot"), this);
    auto *dl = new QHBoxLayout(domain);
    Time = new QRadioButton(QStringLiteral("Time"), domain);
    Frequency = new QRadioButton(QStringLiteral("Frequency"), domain);
    Time->setChecked(true);
    dl->addWidget(Time);
    dl->addWidget(Frequency);
    form->addRow(domain);
    Points = new QSpinBox(this);
    Points->setRange(2, 2000);
    Points->setValue(100);
    form->addRow(QStringLiteral("Points"), Points);
    Norm = new QCheckBox(QStringLiteral("Log mag"), this);
    Norm->setChecked(true);
    form->addRow(Norm);
    // Log mag is a choice of the spectrum only.
    connect(Frequency, &QRadioButton::toggled, Norm, &QWidget::setEnabled);
    // Time was checked before the connection was made and Frequency has not toggled, so the
    // starting state has to be set by hand.
    Norm->setEnabled(false);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // Button texts paired with the methods they run; a new command needs only an entry here and a
    // method of the same signature.
    const std::pair<const char *, TChartFrame *(TWindowPlotForm::*)()> commands[] = {
        {"Start", &TWindowPlotForm::OKbuttonClick},
        {"Sine", &TWindowPlotForm::SinbtnClick},
        {"Square", &TWindowPlotForm::SquareClick},
        {"Impulse", &TWindowPlotForm::ImpulseBtnClick}};
    for (const auto &entry : commands) {
        QPushButton *b = buttons->addButton(QString::fromLatin1(entry.first), QDialogButtonBox::ActionRole);
        // Copied out: a structured binding cannot be captured by every compiler (clang 14).
        const auto command = entry.second;
        connect(b, &QPushButton::clicked, this, [this, command] {
            // A null page means the command failed, and the dialog stays open for another try.
            if ((this->*command)())
                accept();
        });
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

TChartFrame *TWindowPlotForm::OKbuttonClick()
{
    const auto kind = static_cast<TWindowKind>(WindowSelect->currentIndex());
    const int n = Points->value();
    if (Time->isChecked())
        return Chartform = PlotSeries(QStringLiteral("WindowPlot"), WindowInTime(kind, n), InTime, true);
    std::vector<TPlotSeries> s = WindowSpectrum(kind, n);
    // The spectrum comes in dB and is turned back to magnitudes by 10^(v/20): 0 dB gives 1 and -20
    // dB gives 0.1. Values of -1000 or less become exactly 0. Only the first series is converted.
    if (!Norm->isChecked())
        for (double &v : s.front().Y)
            v = v <= -1000 ? 0 : std::pow(10.0, v / 20);
    return Chartform = PlotSeries(QStringLiteral("WindowPlot"), s, Spectrum(Norm->isChecked()), false);
}

TChartFrame *TWindowPlotForm::SinbtnClick()
{
    return Chartform = PlotSeries(QStringLiteral("WindowPlot"), SineSeries(), InTime, true);
}

TChartFrame *TWindowPlotForm::SquareClick()
{
    return Chartform = PlotSeries(QStringLiteral("WindowPlotSquare"), SquareSeries(), InTime, true);
}

TChartFrame *TWindowPlotForm::ImpulseBtnClick()
{
    try {
        // Refused before a page is made: a short signal leaves no empty page.
        const std::vector<TPlotSeries> s = ImpulseSeries(Points->value());
        return Chartform = PlotSeries(QStringLiteral("Impulse"), s, InTime, true);
    } catch (const std::exception &e) {
        // The assignment to Chartform was not reached, so it still points to the page of the
        // previous successful command, if there was one.
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return nullptr;
    }
}
