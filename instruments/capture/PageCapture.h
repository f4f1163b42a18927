#pragma once
// The chart page's "Capture" commands: an S-parameter of the network
// analyser measured on command, the analyser's current screen trace
// ("Snap"), the current instrument's selected trace ("ScreenSnap") and the
// analyser's trace catalogue, each drawn straight into the page.
//
// However a capture from the analyser ends, also after a bus error half way,
// the analyser is returned to continuous sweep and local control: a failed
// capture must not leave its front panel locked on a held sweep.

#include <QString>

#include <vector>

class TChartFrame;
class TVNA;

// The curve's x unit and divisor for a sweep ending at f: "Hz", "KHz",
// "MHz" or "GHz" (above 1e3, 1e6, 1e9).
struct TCaptureUnit {
    QString Text;
    double Divisor = 1;
};
TCaptureUnit SweepUnit(double lastFrequency);
// The unit of "Snap" by the highest frequency: "MHz" above 1e7, "GHz" above
// 1e9, else none with divisor 1.
TCaptureUnit SnapUnit(double maxFrequency);

// "S11" .. "S22": one single sweep of S(from, to) on channel 1 into the page
// as "S[from,to]"; a Smith page takes the complex trace, an XY page its
// scalar trace over GHz. The scales are fitted when it is the only curve.
void CaptureSParameter(TVNA &vna, TChartFrame &page, int from, int to);
// "Snap": the analyser's current screen, without a new sweep, as "Snap".
void CaptureSnap(TVNA &vna, TChartFrame &page);
// "ScreenSnap": the trace (counted from 1) of the current instrument into
// an XY page; a Smith page raises "Instrument capture requires grid chart".
void CaptureScreenSnap(TChartFrame &page, int trace);
// Only these analyser families keep a trace catalogue.
bool OffersCatalog(const TVNA *vna);

// One trace the analyser has defined: its channel, its name and what it measures.
struct TCatalogEntry {
    int Channel = 0;
    QString Name;
    QString Measurement;
};
// The analyser's catalogue ("1CH1_S21_2=S21" rows: the channel's digit, then
// name and measurement split at the first "="); the analyser is handed back
// to local control afterwards.
std::vector<TCatalogEntry> ReadCatalog(TVNA &vna);
// The entry's trace (row: its place in the catalogue) into the page: on a
// Smith page as the complex trace named by its measurement, in the page's
// frequency unit (or one chosen by the highest frequency when the page has
// none yet); on an XY page its scalar trace named by its name.
void CaptureCatalogEntry(TVNA &vna, TChartFrame &page, const TCatalogEntry &entry, int row);
