// Timed measurements over instrument replies: byte 0 the instrument and plot
// (spectrum analyser, scalar analyser, oscilloscope, network analyser's trace
// or its signal against time), byte 1 its model, byte 2 the function, the
// rest the replies (FuzzReplies.h). Three ticks onto pages of two captures,
// each page painted: every reply ends in curves or an error that stops the
// test, never in undefined behaviour or a hang.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzReplies.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "instruments/capture/TimedTest.h"
#include "instruments/drivers/OsCommands.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/SaCommands.h"
#include "instruments/drivers/ScalarCommands.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/drivers/VNA.h"
#include "instruments/drivers/VnaCommands.h"
#include "ui/ShellServices.h"

#include <memory>
#include <vector>

namespace {

template <class TDriver>
std::unique_ptr<TInstrument> Replying(const std::uint8_t *data, std::size_t size, int model)
{
    auto inst = std::make_unique<fuzz::TReplies<TDriver>>(data, size);
    inst->SetModel(model);
    return inst;
}

} // namespace

int FuzzTimedCapture(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int kind = data[0] % 5;
    const std::uint8_t *replies = data + 3;
    const std::size_t n = size - 3;
    std::unique_ptr<TInstrument> inst;
    if (kind == 0)
        inst = Replying<TSpecAna>(replies, n, data[1] % (TSpecAna::Families().Count() + 1));
    else if (kind == 1)
        inst = Replying<TScalar>(replies, n, data[1] % (TScalar::Families().Count() + 1));
    else if (kind == 2)
        inst = Replying<TOscilloscope>(replies, n, data[1] % (TOscilloscope::Families().Count() + 1));
    else
        inst = Replying<TVNA>(replies, n, data[1] % TVNA::Families().Count());

    TRecordingShell shell;
    std::vector<std::unique_ptr<TChartFrame>> pages;
    shell.MakePage = [&](const QString &name, TpageType type) -> TPageFrame * {
        pages.push_back(std::make_unique<TChartFrame>(nullptr, name, type == ptsmith ? gtSmith : gtXY));
        return pages.back().get();
    };
    TShellScope scope(&shell);

    TTimedTest test;
    TTimedSettings s;
    s.function = data[2] % 4;
    s.plot = kind == 4 ? TTimedPlot::SignalVTime : TTimedPlot::Trace;
    s.every = 1;
    s.capPerChart = 2;
    s.autosave = false;
    test.Start(*inst, s);
    test.Tick();
    test.Tick();
    test.Stop();
    fuzz::Require(!test.Running(), "a stopped test runs no more");
    for (const auto &page : pages) {
        if (page->Smith())
            fuzz::PaintAll(*page->Smith());
        else
            fuzz::PaintAll(*page->XY());
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzTimedCapture)
