/*
 * Supplies the two hooks behind a chart page's capture items: one says whether an item can be
 * chosen, the other runs it under ReportCaptureErrors. Both look up the chosen instrument at each
 * call, so a change of instrument takes effect without installing them again.
 */
#include "shell/PageCaptureHooks.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/CatalogForm.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/capture/PageCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/VNA.h"

namespace {

TInstrument *CurrentInstrument()
{
    return CaptureHost().FindInstrument(CaptureHost().CaptureInstrumentName());
}

// Gives nullptr when the instrument found is not a network analyser as well as when there is none.
TVNA *CurrentAnalyser()
{
    return qobject_cast<TVNA *>(CurrentInstrument());
}

} // namespace

void InstallPageCapture(std::function<int()> selectedTrace)
{
    // "Memory" stays disabled: no command reads the analyser's memory trace
    // into a page.
    ChartCapture().Enabled = [](const TChartFrame &page, const QString &item) {
        // On a Smith page "ScreenSnap" says why it cannot capture there.
        if (item == QLatin1String("ScreenSnap"))
            return page.Smith() != nullptr || DeliversTrace(CurrentInstrument());
        if (item == QLatin1String("Memory"))
            return false;
        if (item == QLatin1String("Catalog"))
            return OffersCatalog(CurrentAnalyser());
        return CurrentAnalyser() != nullptr;
    };
    // The trace selector is copied into the hook, which outlives this call, and is asked only when
    // a capture runs. "ScreenSnap" comes first because it needs no analyser.
    ChartCapture().Run = [selectedTrace](TChartFrame &page, const QString &item) {
        ReportCaptureErrors([&] {
            if (item == QLatin1String("ScreenSnap")) {
                CaptureScreenSnap(page, selectedTrace());
                return;
            }
            TVNA *vna = CurrentAnalyser();
            if (!vna)
                return;
            // An S-parameter item carries its ports as digits: "S21" captures with 2 and 1.
            if (item == QLatin1String("Catalog")) {
                TCatalogForm form;
                form.catalog(vna, &page);
            } else if (item == QLatin1String("Snap"))
                CaptureSnap(*vna, page);
            else if (item.size() == 3 && item.startsWith(QLatin1Char('S')))
                CaptureSParameter(*vna, page, item.at(1).digitValue(), item.at(2).digitValue());
        });
    };
}
