// The design circles of a Smith page (stability, constant gain, constant
// noise) moved with the page's sliders, and the readouts that the page's
// chart gives the main window's status bar.
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartReadouts.h"

#include "charts/AxisFormat.h"
#include "charts/SmithChart.h"
#include "charts/SmithReadout.h"
#include "charts/XYchart.h"
#include "data/NoiseBand.h"
#include "numeric/CircleMath.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>

#include <cmath>

namespace {

const QString TwoPortNeeded = QStringLiteral("Function Requires 2-Port Data Set !");

void Status(int panel, const QString &text) { ShellServices().SetStatus(panel, text); }

// Formats with the default locale, so the decimal mark in the readouts follows it; the circle
// labels further down use QString::number, which writes a point in every locale.
QString Fixed(double v, int decimals) { return QLocale().toString(v, 'f', decimals); }

int FreqDecimals() { return ShellServices().Settings().FreqRes; }
int OtherDecimals() { return ShellServices().Settings().OtherRes; }
int DbDecimals() { return ShellServices().Settings().DbRes; }

bool TimedTestRuns() { return ShellServices().Settings().Testing; }

} // namespace

// The slider widgets are built on the first call, with a null ScrollBar1 as the sign that they
// don't exist yet; later calls only switch their visibility. Callers that touch a bar must
// therefore call this first, even to hide everything.
void TChartFrame::ShowSliders(bool side, bool level, bool bottom)
{
    if (!ScrollBar1) {
        // The chart gets a side bar on either hand and the bottom panel below.
        auto *vbox = static_cast<QBoxLayout *>(layout());
        auto *row = new QWidget(this);
        auto *hbox = new QHBoxLayout(row);
        hbox->setContentsMargins(0, 0, 0, 0);
        hbox->setSpacing(0);
        QWidget *c = chart();
        // The chart's place is read before it is taken out of the page layout, so that the row
        // holding chart and side bars goes in at the same position and the slider panel directly
        // below it.
        const int at = vbox->indexOf(c);
        vbox->removeWidget(c);
        ScrollBar1 = new QScrollBar(Qt::Vertical, row);
        ScrollBar3 = new QScrollBar(Qt::Vertical, row);
        ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
        ScrollBar3->setObjectName(QStringLiteral("ScrollBar3"));
        // Range and middle value are set before the signals are connected below, so building the
        // bar triggers no redraw. The middle, 500, reads as 0 dB of gain or 5.00 dB of noise in
        // ScrollBar1Change.
        ScrollBar3->setRange(0, 1000);
        ScrollBar3->setValue(500);
        hbox->addWidget(ScrollBar1);
        hbox->addWidget(c, 1);
        hbox->addWidget(ScrollBar3);
        vbox->insertWidget(at, row, 1);

        SliderPanel = new QWidget(this);
        SliderPanel->setObjectName(QStringLiteral("SliderPanel"));
        auto *bar = new QHBoxLayout(SliderPanel);
        bar->setContentsMargins(4, 2, 4, 2);
        ScrollBar2 = new QScrollBar(Qt::Horizontal, SliderPanel);
        ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
        ScrollBar2->setToolTip(QStringLiteral("Range (mm)"));
        Start = new TFloatSpinEdit(SliderPanel);
        Stop = new TFloatSpinEdit(SliderPanel);
        for (TFloatSpinEdit *e : {Start, Stop}) {
            e->setReadOnly(true);
            e->setMaximumWidth(110);
        }
        bar->addWidget(ScrollBar2, 1);
        bar->addWidget(new QLabel(QStringLiteral("Start"), SliderPanel));
        bar->addWidget(Start);
        bar->addWidget(new QLabel(QStringLiteral("Stop"), SliderPanel));
        bar->addWidget(Stop);
        vbox->insertWidget(at + 1, SliderPanel);
        for (QScrollBar *s : {ScrollBar1, ScrollBar3})
            connect(s, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
        // The range bar moved sets a TDR page's range in whole millimetres.
        connect(ScrollBar2, &QScrollBar::valueChanged, this, [this](int mm) {
            // The range is stored before the shared handler runs, because on a TDR page that
            // handler recomputes the curves straight away.
            TdrRange = mm;
            ScrollBar1Change();
        });
        for (TFloatSpinEdit *e : {Start, Stop})
            connect(e, &QLineEdit::editingFinished, this, [this] { TdrEdgeTyped(); });
    }
    ScrollBar1->setVisible(side);
    ScrollBar3->setVisible(level);
    SliderPanel->setVisible(bottom);
}

// The frequency bar runs over the first curve's points; its change event
// draws the circles once.
void TChartFrame::CircleSlidersChanged()
{
    // Comes first because it creates ScrollBar1, which is used below. Each kind of circle needs
    // the frequency bar, but only gain and noise have a level to set.
    ShowSliders(FStabCircles || FGainCircles || FNoiseCircles, FGainCircles || FNoiseCircles, false);
    if (!FSmith || FSmith->CurveCount() == 0)
        return;
    // setRange moves a value that no longer fits and would then emit valueChanged: a bar at 200
    // drops to 100 when the curve has 101 points. With the signal blocked, the setters draw by
    // their own call to ScrollBar1Change.
    const QSignalBlocker quiet(ScrollBar1);
    // The bar's value is a zero-based point index, so 101 points give 0 to 100. An empty curve
    // gives 0 to 0 instead of a negative end, and ScrollBar1Change then finds no point and
    // returns.
    ScrollBar1->setRange(0, std::max(0, FSmith->GetCurve(0)->PointCount(-1) - 1));
    ScrollBar1->setToolTip(QStringLiteral("Frequency"));
}

// The chart draws these circles itself from ShowStabCircles and StabPos, unlike the gain and noise
// circles, which the page computes and hands over by name. A refused switch-on returns before any
// flag changes.
void TChartFrame::SetStabCircles(bool value)
{
    if (!FSmith || (FSmith->ChartType() != Zsmith && FSmith->ChartType() != Ysmith))
        return;
    std::array<int, 4> index{};
    if (value && !FSmith->TwoPortCurves(index)) {
        UserPrompt().Show(TPromptKind::Error, TwoPortNeeded);
        return;
    }
    FStabCircles = value;
    FSmith->ShowStabCircles = value;
    FSmith->Repaint();
    CircleSlidersChanged();
    // The explicit call is needed because the bar's signal was blocked while its range was set; it
    // gives the chart its StabPos and fills the status panels.
    if (value)
        ScrollBar1Change();
    else
        Status(2, QString());
}

void TChartFrame::SetGainCircles(bool value)
{
    if (!FSmith)
        return;
    // In the other views the switch is still remembered and the bars appear, but the two-port
    // check and the drawing are left out, as ScrollBar1Change also computes circles only for these
    // two chart types.
    const bool drawn = FSmith->ChartType() == Zsmith || FSmith->ChartType() == Ysmith;
    std::array<int, 4> index{};
    if (value && drawn && !FSmith->TwoPortCurves(index)) {
        UserPrompt().Show(TPromptKind::Error, TwoPortNeeded);
        return;
    }
    FGainCircles = value;
    CircleSlidersChanged();
    if (!value) {
        FSmith->DeleteCircle(QStringLiteral("Gain"));
        return;
    }
    // Gain and noise share this bar, and its hint names the one switched on last. With both on,
    // one position serves both: 600 means 5.00 dB of gain and 6.00 dB of noise.
    ScrollBar3->setToolTip(QStringLiteral("Gain"));
    if (drawn)
        ScrollBar1Change();
}

void TChartFrame::SetNoiseCircles(bool value)
{
    if (!FSmith)
        return;
    // Raised before anything is changed, so the flag, the bars and the circles are as they were
    // when the caller catches the error.
    if (NoiseData.empty())
        throw ETrellinError("Function requires Noise Data Set !");
    FNoiseCircles = value;
    CircleSlidersChanged();
    if (!value) {
        FSmith->DeleteCircle(QStringLiteral("NF"));
        return;
    }
    ScrollBar3->setToolTip(QStringLiteral("Noise"));
    if (FSmith->ChartType() == Zsmith || FSmith->ChartType() == Ysmith)
        ScrollBar1Change();
}

// Shared by the bars' signals and by the circle setters, which call it directly. It takes the
// frequency from the bar's point of the first curve, then replaces each switched-on circle under
// its fixed name, so moving a bar moves the circle instead of adding another.
void TChartFrame::ScrollBar1Change()
{
    // A TDR page's sliders set its band and range; a Smith page's its circles.
    if (TDRflag) {
        TDRUpdate();
        return;
    }
    if (!FSmith || !ScrollBar1 || FSmith->CurveCount() == 0)
        return;
    const int i = ScrollBar1->value();
    const TVectCurve *first = FSmith->GetCurve(0);
    // The bar's range was set when a circle was last switched, and the curve may have fewer points
    // by now, so the index is checked again before it is used.
    if (i < 0 || i >= first->PointCount(-1))
        return;
    FSmith->StabPos = i;
    const double f = first->points[std::size_t(i)].Frequency;
    Status(2, QStringLiteral("Stab"));
    Status(3, "Freq " + Fixed(f, FreqDecimals()) + ScreenUnits(FSmith->XUnits));
    // Cleared here so that a "No noise data" message from an earlier position does not stay once
    // the frequency is back within the noise rows.
    Status(4, QString());
    const bool drawn = FSmith->ChartType() == Zsmith || FSmith->ChartType() == Ysmith;
    std::array<int, 4> index{};
    if (FGainCircles && drawn && FSmith->TwoPortCurves(index)) {
        // Maps the bar's 0 to 1000 onto -25 to +25 dB in steps of 0.05 dB: position 560 gives (560
        // - 500) / 20 = 3.00 dB.
        const double L = (ScrollBar3->value() - ScrollBar3->maximum() / 2) / 20.0;
        std::array<Tcomplex, 4> s;
        bool all = true;
        for (std::size_t k = 0; k < 4; ++k) {
            const TVectCurve *c = FSmith->GetCurve(index[k]);
            // The index was checked against the first curve only, and the four S-parameter curves
            // may differ in length. Once one is too short, all stays false and no further point is
            // read.
            all = all && i < c->PointCount(-1);
            if (all)
                s[k] = c->points[std::size_t(i)].Data;
        }
        if (all) {
            Tcomplex centre;
            double radius = 0;
            // The level goes in as a power ratio, not in dB: 3 dB becomes about 1.995. Note the
            // argument order, with the ratio between the third and fourth S-parameter.
            GainCircle(s[0], s[1], s[2], std::pow(10.0, L / 10), s[3], centre, radius);
            FSmith->SetCircle(QStringLiteral("Gain"), QString::number(L, 'f', 2) + "dB", centre, radius, clGreen);
        }
    }
    if (FNoiseCircles && drawn && !NoiseData.empty()) {
        // The same bar read as noise runs from 0 to 10 dB in steps of 0.01 dB: position 250 gives
        // 2.50 dB, passed on below as a ratio of about 1.778.
        const double N = ScrollBar3->value() / 100.0;
        // The circle of the previous position has to be deleted here, or it would stay on the
        // chart beside a frequency it does not belong to.
        if (OutsideNoiseBand(NoiseData, f)) {
            // Beyond the noise rows there is nothing measured to draw.
            FSmith->DeleteCircle(QStringLiteral("NF"));
            Status(4, "No noise data at " + Fixed(f, FreqDecimals()) + ScreenUnits(FSmith->XUnits));
        } else {
            const TnoiseData row = InterpNoiseData(NoiseData, f);
            Tcomplex centre;
            double radius = 0;
            NoiseCircle(row.Gopt, centre, radius, std::pow(10.0, N / 10), row.Fmin, row.Rn);
            FSmith->SetCircle(QStringLiteral("NF"), QString::number(N, 'f', 2) + "dB", centre, radius, clMaroon);
        }
    }
    FSmith->Repaint();
}

void InstallCurveReadout(TChartModel &chart, bool quietWhileTimed, bool clearsPanel5)
{
    // The flags are captured by value because the handler outlives this call. The test setting is
    // read at each event, so a change to it takes effect without installing the handler again.
    chart.OnCurveChanged = [quietWhileTimed, clearsPanel5](TChartModel *, int, const QString &name, TColor col) {
        if (quietWhileTimed && TimedTestRuns())
            return;
        ShellServices().SetColourPanel(ToQColor(col));
        Status(2, name);
        // Panels 3 and 4 hold the values of a point on the curve selected before, so they are
        // emptied until a new point is reported.
        Status(3, QString());
        Status(4, QString());
        if (clearsPanel5)
            Status(5, QString());
    };
}

// Inside the class the member's name hides the free function of the same name, so the leading ::
// is what reaches the shared version.
void TChartFrame::InstallCurveReadout(bool quietWhileTimed, bool clearsPanel5)
{
    ::InstallCurveReadout(Model(), quietWhileTimed, clearsPanel5);
}

void InstallXYReadout(TXYchart &xy, bool quietWhileTimed)
{
    ::InstallCurveReadout(xy, quietWhileTimed, false);
    // The handler keeps a reference to the chart and is stored in that same chart, so it must not
    // be copied to anything that outlives it.
    xy.OnPointChanged = [&xy, quietWhileTimed](TChartModel *, double Fx, double FY, const QString &Yunits,
                                                const QString &, const QString &seg) {
        if (quietWhileTimed && TimedTestRuns())
            return;
        Status(3, xy.XTitle.trimmed() + " " + Fixed(Fx, 4) + ScreenUnits(xy.XUnits));
        Status(4, Fixed(FY, 3) + ScreenUnits(Yunits));
        Status(5, seg);
    };
}

void TChartFrame::InstallXYReadouts()
{
    // A timed test writes its own readouts meanwhile.
    InstallXYReadout(*FXY, true);
}

void InstallSmithReadout(TSmithChart &smith)
{
    ::InstallCurveReadout(smith, false, true);
    // The values of the load-pull surfaces the curves carry at a reflection
    // coefficient (empty when none does or the chart type has no plane).
    const auto surfaces = [&smith](const Tcomplex &g) {
        // Read at each call, since the view can change after the handlers are installed.
        const Tcharttype t = smith.ChartType();
        if (t != Zsmith && t != Ysmith && t != Polar)
            return QString();
        const Tcomplex one{1, 0};
        // The surfaces are looked up by normalised coordinates, not by the reflection coefficient.
        // A Y chart uses (1 - g) / (1 + g), so g = 0.5 looks up 0.333; Z and polar charts go
        // through GammaToZ.
        const Tcomplex z = t == Ysmith ? CDiv(one - g, one + g) : GammaToZ(g);
        QString text;
        for (int k = 0; k < smith.CurveCount(); ++k) {
            const TVectCurve *c = smith.GetCurve(k);
            if (c->Spline)
                text += c->Legend + " " + Fixed(c->Spline->Coperator(z.r, z.i), OtherDecimals()) +
                        ScreenUnits(c->Units) + " ";
        }
        return text.trimmed();
    };
    smith.OnPointChanged = [&smith, surfaces](TChartModel *, const Tvectorpoint &S, const QString &Title,
                                              const QString &xunits, const QString &seg) {
        const Tcharttype type = smith.ChartType();
        // A Touchstone page's title is "Freq " with its space, as chart files keep it.
        const QString title = (Title.isEmpty() ? smith.XTitle() : Title).trimmed();
        const QString units = xunits.isEmpty() ? smith.XUnits : xunits;
        // The pointer's own place, no point near it (a point comes with its
        // curve's names): what the axes say there, and nothing where the
        // plane has no value.
        if (!smith.CPMatch && Title.isEmpty() && xunits.isEmpty() && seg.isEmpty()) {
            // On a rectangular view the vertical axis value arrives in the imaginary part of the
            // data. Panel 6 is emptied because surfaces are read only on the circular types.
            if (!IsCircularType(type)) {
                Status(3, title + " " + Fixed(S.Frequency, FreqDecimals()) + ScreenUnits(units));
                Status(4, AxisValueText(type, S.Data.i, OtherDecimals(), DbDecimals()));
                Status(6, QString());
                return;
            }
            // A place has no frequency; outside the chart's circle it has no value either.
            const double edge = type == Polar ? smith.Polarscale() : 1;
            const QString surface = surfaces(S.Data);
            Status(3, surface);
            // The limit is 1 on a Smith chart and the chosen scale on a polar one: a magnitude of
            // 1.2 leaves the panel blank on the first but is shown on a polar chart scaled to 2.
            Status(4, CMag(S.Data) <= edge ? StatusValueText(type, S.Data, ShellServices().Settings().Normalised,
                                                             smith.Impedance, OtherDecimals(), DbDecimals())
                                           : QString());
            Status(6, surface.isEmpty() ? QString() : " " + surface);
            return;
        }
        Status(3, title + " " + Fixed(S.Frequency, FreqDecimals()) + ScreenUnits(units));
        // A real quantity (a group delay measured here) reads as itself in its own unit.
        const TVectCurve *curve = smith.CPMatch ? smith.GetCurve(smith.CPCurve) : nullptr;
        // The curve is null unless the chart reports a matched point, so the null test must come
        // first; without a curve the value is formatted by chart type.
        if (curve && curve->RealValued)
            Status(4, Fixed(S.Data.r, OtherDecimals()) + ScreenUnits(curve->ValueUnits));
        else
            Status(4, StatusValueText(type, S.Data, ShellServices().Settings().Normalised, smith.Impedance,
                                      OtherDecimals(), DbDecimals()));
        Status(6, seg);
    };
    // Takes its own copy of the surfaces lambda, as the local one is gone when this function
    // returns. With no surface to read, panel 6 keeps its text.
    smith.OnTargetChanged = [surfaces](TChartModel *, double, double X, double Y) {
        const QString text = surfaces(Tcomplex{X, Y});
        if (!text.isEmpty())
            Status(6, " " + text);
    };
}

// Dereferences the Smith chart pointer, which is set only on a Smith page, so the caller must know
// the page's kind.
void TChartFrame::InstallSmithReadouts() { InstallSmithReadout(*FSmith); }
