#pragma once
// The quick analysis charts of the Functions menu: each turns the curves of
// a Smith page into a new XY page of one derived quantity against frequency
// (or, for TDR, impedance against distance). A routine that cannot make its
// page says why ("No Data !" as a message, a missing two-port as an error)
// and makes none.

#include "analysis/QuickAnalysis.h"
#include "charts/CurveQuantity.h"

#include <QString>
#include <QStringList>

class TChartFrame;
class Tcurve;
class TSmithChart;
class TVectCurve;

// The settings of the options dialog the TDR chart reads.
struct TTdrOptions {
    double VRange = 1000; // mm
    double Eeff = 1;
    bool Autoscale = false;
};
TTdrOptions TdrOptions();

// What a TDR page is made of: the distance range (mm), the effective
// permittivity, whether the left axis is fitted, the stop edge as a
// fraction (per mille) of each curve's highest frequency, the source's
// curves by name (names no longer on the source are passed over) and
// whether the curves take the page's colour cycle from red instead of
// their source's colours.
struct TTdrPageSpec {
    double Range = 1000;
    double Eeff = 1;
    bool Autoscale = false;
    int StopPerMille = 1000;
    QStringList Curves;
    bool PageColours = false;
};
// Draws the impedance profiles of the source Smith page's curves on a new
// XY page and makes it a TDR page that follows its sliders.
void FillTdrPage(TChartFrame &page, TChartFrame &source, const TTdrPageSpec &spec);
// Shows a TDR page's sliders at the given positions, without recomputing:
// the stop and start bars in per mille of the band, the range bar in mm from
// 1 to rangeMax.
void SetTdrSliders(TChartFrame &page, int stopPerMille, int range, int rangeMax, int startPerMille);

// What a tool of a Smith page left out of the curves it takes (the one rule
// of charts/CurveQuantity.h), said on the status bar and in the message
// list; nothing when it left none out.
void SayLeftOut(const QString &tool, const QStringList &leftOut, TCurveNeed need);

void StabilityChart(TChartFrame &source);
void PowerGainChart(TChartFrame &source);
void VSWRChart(TChartFrame &source);
void TDRChart(TChartFrame &source);
void GroupDelayChart(TChartFrame &source);
void UVgridChart(TChartFrame &source);
void RXgridChart(TChartFrame &source);
void LogMagChart(TChartFrame &source);
void PhaseChart(TChartFrame &source);
void PhaseUnwrapChart(TChartFrame &source);

// The profile of a TDR page's curve at the times before 0 that its first
// value sums (see TdrProfile), kept with the page for the inverse
// transform; made empty on first use.
std::vector<double> &TdrBefore(TChartFrame &page, const QString &curve);
// The same when the page has it, null otherwise.
const std::vector<double> *FindTdrBefore(const TChartFrame &page, const QString &curve);

// Why a Smith curve's data give no TDR profile with the stop edge at
// stopPerMille of its band (see TdrDataRefusal); empty when they give one.
// An MDIF page's curves are read in the block it shows (ShownBlock).
QString TdrCurveRefusal(const TSmithChart &smith, const TVectCurve &curve, int stopPerMille);
// The named curves of the chart that give a profile; the reasons of the
// others are added to refusals.
QStringList TdrDrawableCurves(const TSmithChart &smith, const QStringList &names, int stopPerMille,
                              QStringList &refusals);
// The impedance profile of one Smith curve (see TdrProfile) with the band
// edges as fractions (0 .. 1000 per mille) of the curve's highest
// frequency; start and stop come back in GHz. Shows the band used (GHz) and
// the range (mm) on the status bar. before receives the profile at the
// times before 0 (see TdrProfile); note, when given, the word on the
// profile: data far above DC, impedances held to the open and short bounds
// (empty when neither).
std::vector<double> SmithCurveTdr(const TSmithChart &smith, const TVectCurve &curve, double range, double eeff,
                                  int startPerMille, int stopPerMille, Tfft &fft, double &start, double &stop,
                                  std::vector<double> *before = nullptr, QString *note = nullptr);
// A profile's fits take the impedances a reading can tell (TdrFitLowOhms ..
// TdrFitHighOhms), not those held to the open and short bounds nor the
// steep climb to them.
void HoldTdrFit(Tcurve &curve);
