#pragma once
// The main window as the capture routines see it: the instruments and the
// box's choice, chart pages made on request (the last one made is active)
// and freed when closed, data sets added, modal dialogs answered by the
// test, help topics asked.

#include "data/TouchstoneFile.h"
#include "instruments/Instrument.h"
#include "chartpages/ChartFrame.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/CaptureHost.h"
#include "ui/ShellServices.h"

#include <QDialog>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The main window as the captures see it: the capture host, the project's
// instruments (installed while the host lives), and the shell that makes
// its chart pages and takes its help topics.
class TTestHost : public TCaptureHost, public TInstrumentServices, public TRecordingShell {
public:
    TTestHost()
    {
        MakePage = [this](const QString &name, TpageType kind) -> TPageFrame * {
            QString unique = name;
            for (int n = 1;
                 std::any_of(pages.begin(), pages.end(), [&](const auto &p) { return p->Caption == unique; }); ++n)
                unique = name + QString::number(n);
            pages.push_back(std::make_unique<TChartFrame>(nullptr, unique, kind == ptsmith ? gtSmith : gtXY));
            active = pages.back().get();
            return active;
        };
        // A page closed goes, as the main window frees it.
        Close = [this](TPageFrame &page) {
            if (active == &page)
                active = nullptr;
            std::erase_if(pages, [&](const auto &p) { return p.get() == &page; });
        };
    }

    std::vector<TInstrument *> list;
    QString boxName;
    bool stopEnabled = true;
    std::vector<std::unique_ptr<TChartFrame>> pages;
    TChartFrame *active = nullptr;
    std::vector<std::unique_ptr<TtouchstoneFile>> datasets;
    std::function<int(QDialog &)> modal;
    TShellScope shell{this};
    TInstrumentServicesScope instruments{this};

    std::vector<TInstrument *> Instruments() override { return list; }
    void DeleteAllInstruments() override { list.clear(); }
    TGPIB *Controller() override { return nullptr; }
    void RequestStop() override { Abort = true; }
    QString CaptureInstrumentName() const override { return boxName; }
    void SetStopEnabled(bool on) override { stopEnabled = on; }
    TChartFrame *ActiveChart() const override { return active; }
    void AddDataFile(std::unique_ptr<TtouchstoneFile> d) override { datasets.push_back(std::move(d)); }
    int ExecModal(QDialog &dialog) override { return modal ? modal(dialog) : int(QDialog::Rejected); }
};
