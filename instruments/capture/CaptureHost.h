#pragma once
// What the analyser captures need of the main window that is theirs alone:
// the project's instruments, the capture toolbar's instrument box and Stop
// button, the page activated last, new data sets and modal dialogs (new chart
// pages, the stop flag and help are the shell seam's, ui/ShellServices.h).
// The shell installs the real host; tests install a host of their own. Until
// then a host without a window answers: no instruments, no pages, dialogs
// shown with their own event loop.

#include "chartpages/ChartFrame.h"
#include "platform/Seam.h"

#include <QString>

#include <memory>
#include <vector>

class QDialog;
class TInstrument;
class TtouchstoneFile;

class ICaptureHost {
public:
    virtual ~ICaptureHost() = default;
    virtual std::vector<TInstrument *> Instruments() const = 0;
    // The project instrument of that name (without regard to case); nullptr when none.
    virtual TInstrument *FindInstrument(const QString &name) const = 0;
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
ICaptureHost &TSeam<ICaptureHost>::Default();
inline ICaptureHost &CaptureHost() { return TSeam<ICaptureHost>::Get(); }
// Installs a host (not owned); nullptr restores the default.
inline void SetCaptureHost(ICaptureHost *host) { TSeam<ICaptureHost>::Set(host); }
using TCaptureHostScope = TSeamScope<ICaptureHost>;
