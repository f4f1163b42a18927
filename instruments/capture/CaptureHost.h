#pragma once
// What the analyser captures need of the main window: the project's
// instruments, the capture toolbar's instrument box and Stop button, the page
// activated last, new chart pages, new data sets, the program-wide stop flag,
// modal dialogs and help. The shell installs the real host; tests install a
// host of their own. Until then a host without a window answers: no
// instruments, no pages, dialogs shown with their own event loop.

#include "chartpages/ChartFrame.h"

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
    // A new chart page named name (numbered when taken), made the active page.
    virtual TChartFrame *AddChart(const QString &name, TgraphType kind) = 0;
    // Adds a data set to the project's data files (its name made unique).
    virtual void AddDataFile(std::unique_ptr<TtouchstoneFile> dataset) = 0;
    // The program-wide stop flag (the main window's Stop button).
    virtual bool AbortRequested() const = 0;
    // Shows a dialog modally; its result.
    virtual int ExecModal(QDialog &dialog) = 0;
    virtual void ShowHelp(const QString &topic) = 0;
};

ICaptureHost &CaptureHost();
// Installs a host (not owned); nullptr restores the default.
void SetCaptureHost(ICaptureHost *host);

class TCaptureHostScope {
public:
    explicit TCaptureHostScope(ICaptureHost *host);
    ~TCaptureHostScope();
    TCaptureHostScope(const TCaptureHostScope &) = delete;
    TCaptureHostScope &operator=(const TCaptureHostScope &) = delete;

private:
    ICaptureHost *FPrevious;
};
