#pragma once
// What the analyser captures need of the main window that is theirs alone:
// the capture toolbar's instrument box and Stop button, the page activated
// last, new data sets and modal dialogs (the project's instruments are asked
// of instruments/InstrumentServices.h; new chart pages, the stop flag and help
// are the shell seam's, ui/ShellServices.h).
// The shell installs the real host; tests install a host of their own. Until
// then a host without a window answers: no choice, no pages, dialogs
// shown with their own event loop.

#include "chartpages/ChartFrame.h"
#include "platform/Seam.h"

#include <QString>

#include <memory>

class QDialog;
class TtouchstoneFile;

class TCaptureHost {
public:
    virtual ~TCaptureHost() = default;
    // The name chosen in the capture toolbar's instrument box.
    virtual QString CaptureInstrumentName() const = 0;
    virtual void SetStopEnabled(bool on) = 0;
    // The chart page activated last (or the first page when none was); nullptr when that is no chart page.
    virtual TChartFrame *ActiveChart() const = 0;
    // Adds a data set to the project's data files (its name made unique).
    virtual void AddDataFile(std::unique_ptr<TtouchstoneFile> dataset) = 0;
    // Shows a dialog modally; its result.
    virtual int ExecModal(QDialog &dialog) = 0;
};

template <>
TCaptureHost &TSeam<TCaptureHost>::Default();
inline TCaptureHost &CaptureHost() { return TSeam<TCaptureHost>::Get(); }
// Installs a host (not owned); nullptr restores the default.
inline void SetCaptureHost(TCaptureHost *host) { TSeam<TCaptureHost>::Set(host); }
using TCaptureHostScope = TSeamScope<TCaptureHost>;
