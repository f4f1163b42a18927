/*
 * Serves the chart pages' requests to the main window: drags from the project tree, adding a
 * measurement, captures, and the sources of the eye and mixed-mode dialogs. The host registers
 * itself on construction and withdraws on destruction. Captures find the instrument by its current
 * name on every request, so no instrument pointer is kept between calls.
 */
#include "shell/ChartPageHost.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageHost.h"
#include "instruments/InstrumentServices.h"
#include "instruments/capture/CaptureHost.h"
#include "instruments/capture/CatalogForm.h"
#include "instruments/capture/MultiportCapture.h"
#include "instruments/capture/PageCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/VNA.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/ChartToolHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "ui/MessagePane.h"

#include <QTreeWidget>

namespace {

TInstrument *CurrentInstrument() { return FindInstrument(CaptureHost().CaptureInstrumentName()); }

// Null when no instrument is found or when the one found is not a TVNA.
TVNA *CurrentAnalyser() { return qobject_cast<TVNA *>(CurrentInstrument()); }

// Lives as long as the main window.
class TShellChartPageHost : public QObject, public TChartPageHost {
public:
    TShellChartPageHost(TMainForm &form, std::function<int()> selectedTrace)
        : QObject(&form), FForm(form), FSelectedTrace(std::move(selectedTrace))
    {
        SetChartPageHost(this);
    }
    ~TShellChartPageHost() override
    {
        // A host installed later may have taken the place; that one must stay registered.
        if (TSeam<TChartPageHost>::Installed() == this)
            SetChartPageHost(nullptr);
    }

    TDraggedItem DraggedItem(const QObject *source) override
    {
        QTreeWidget *tree = FForm.TreeView1();
        return source == tree ? FForm.Project().DraggedItem(tree->currentItem()) : TDraggedItem();
    }

    bool CanAddMeasurement() override { return true; }

    void AddMeasurement(TChartFrame &page) override
    {
        // Its failure is shown, as the application shows any command's failure.
        try {
            FForm.AddMeasureClick(&page);
        } catch (const std::exception &e) {
            const QString why = QString::fromUtf8(e.what());
            AddErrorLine(why);
            UserPrompt().Show(TPromptKind::Error, why);
        }
    }

    // Decides whether an item can be offered. A screen snap needs an instrument that delivers a
    // trace, not necessarily a TVNA; the remaining items need an analyser.
    bool CanCapture(const TChartFrame &page, TChartCapture item) override
    {
        switch (item) {
        case TChartCapture::ScreenSnap:
            // On a Smith page it says why it cannot capture there.
            return page.Smith() != nullptr || DeliversTrace(CurrentInstrument());
        case TChartCapture::Memory:
            // No command reads the analyser's memory trace into a page.
            return false;
        case TChartCapture::Catalog:
            return OffersCatalog(CurrentAnalyser());
        default:
            return CurrentAnalyser() != nullptr;
        }
    }

    void Capture(TChartFrame &page, TChartCapture item) override
    {
        ReportCaptureErrors([&] {
            // Handled before the analyser lookup, which would turn away an instrument that is not
            // a TVNA.
            if (item == TChartCapture::ScreenSnap) {
                CaptureScreenSnap(page, FSelectedTrace());
                return;
            }
            // Looked up afresh, as the chosen instrument may have changed since CanCapture was
            // asked.
            TVNA *vna = CurrentAnalyser();
            if (!vna)
                return;
            switch (item) {
            case TChartCapture::Catalog: {
                TCatalogForm form;
                form.catalog(vna, &page);
                break;
            }
            case TChartCapture::Snap: CaptureSnap(*vna, page); break;
            case TChartCapture::S11: CaptureSParameter(*vna, page, 1, 1); break;
            case TChartCapture::S12: CaptureSParameter(*vna, page, 1, 2); break;
            case TChartCapture::S21: CaptureSParameter(*vna, page, 2, 1); break;
            case TChartCapture::S22: CaptureSParameter(*vna, page, 2, 2); break;
            // Neither does anything here: Memory has no command, and ScreenSnap has already
            // returned above.
            case TChartCapture::Memory:
            case TChartCapture::ScreenSnap: break;
            }
        });
    }

    std::vector<TEyeSource> EyeSources() override { return ProjectEyeSources(FForm); }
    std::vector<TMixedModeSource> MixedModeSources() override { return ProjectMixedModeSources(FForm); }
    QStringList MixedModeImportable() override { return MixedModeImportableFiles(FForm); }
    // The leading :: picks the free function; without it the method would call itself without end.
    void ImportMixedModeFiles(const QStringList &files) override { ::ImportMixedModeFiles(files); }

private:
    TMainForm &FForm;
    std::function<int()> FSelectedTrace;
};

} // namespace

void InstallChartPageHost(TMainForm &form, std::function<int()> selectedTrace)
{
    // The form is the QObject parent and deletes the host, so no pointer needs keeping here.
    new TShellChartPageHost(form, std::move(selectedTrace));
    form.TreeView1()->setDragEnabled(true);
    form.TreeView1()->setDragDropMode(QAbstractItemView::DragOnly);
}
