#pragma once
// What a chart page and its tools ask of the program around it: what a drag
// from the project tree carries, the main window's "Add Measurement", the
// chart menu's "Capture" items, which run on the instruments, the sources
// the eye diagram and mixed-mode dialogs offer, and how a written workbook
// is shown. The shell installs its host for the main window's lifetime;
// until then (and in tests that install none) nothing is dragged, no
// measurement is added, the capture items stay disabled, the dialogs offer
// no source and workbooks open with the desktop's program. A test's host
// overrides what it needs.

#include "analysis/MixedMode.h"
#include "numeric/Cmatrix.h"
#include "platform/Seam.h"
#include "ui/DraggedItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class TChartFrame;

// The chart menu's "Capture" items: "S11" .. "S22", "Snap", "Memory" and
// "Catalog" under "VNA", then "ScreenSnap".
enum class TChartCapture { S11, S12, S21, S22, Snap, Memory, Catalog, ScreenSnap };
// The item's menu text, as listed above.
QString ChartCaptureText(TChartCapture item);

// A source of the eye diagram dialog: its name, port count, frequencies in
// hertz (ascending) and its S-matrix at a frequency.
struct TEyeSource {
    QString Name;
    int Ports = 0;
    std::vector<double> Frequencies;
    std::function<TCmatrix(double hz)> Matrix;
    // The page in front shows this source (its schematic, its file, or a
    // measurement of it).
    bool InFront = false;
};

class TChartPageHost {
public:
    virtual ~TChartPageHost() = default;
    // What a drag that started at source carries; None unless it comes
    // from the project tree.
    virtual TDraggedItem DraggedItem(const QObject *source);
    // Whether the page menu's "Add Measurement" can run, and running it.
    virtual bool CanAddMeasurement() { return false; }
    virtual void AddMeasurement(TChartFrame &) {}
    // Whether a capture item can run on the page now, and running it there.
    virtual bool CanCapture(const TChartFrame &, TChartCapture) { return false; }
    virtual void Capture(TChartFrame &, TChartCapture) {}

    // What the eye diagram dialog offers: the project's sources.
    virtual std::vector<TEyeSource> EyeSources() { return {}; }
    // The networks the mixed-mode dialog may convert.
    virtual std::vector<TMixedModeSource> MixedModeSources() { return {}; }
    // The files of open chart pages that would be mixed-mode sources once
    // the project holds them as data files (four ports or more), and their
    // import: the dialog offers both in one step when it has no source.
    virtual QStringList MixedModeImportable() { return {}; }
    virtual void ImportMixedModeFiles(const QStringList &) {}
    // Shows a written workbook: the desktop's program for ".xlsx"; false
    // when none took it.
    virtual bool OpenWorkbook(const QString &fileName);
};

template <>
TChartPageHost &TSeam<TChartPageHost>::Default();
inline TChartPageHost &ChartPageHost() { return TSeam<TChartPageHost>::Get(); }
// Installs the host (not owned); nullptr restores the default.
inline void SetChartPageHost(TChartPageHost *host) { TSeam<TChartPageHost>::Set(host); }
using TChartPageHostScope = TSeamScope<TChartPageHost>;
