// The default chart settings dialog: shows the defaults, OK stores the
// changes (and the settings file keeps them for the next run), Cancel keeps
// the defaults as they were, and a new chart page takes them.
#include <gtest/gtest.h>

#include "chartpages/ChartOptions.h"
#include "charts/XYchart.h"
#include "platform/IniFile.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Restores the program's defaults after a test that changes them.
struct TDefaultsGuard {
    TChartDefaults saved = ChartDefaults();
    ~TDefaultsGuard() { ChartDefaults() = saved; }
};

} // namespace

TEST(ChartOptions, OkStoresTheChangesAndTheSettingsFileKeepsThem)
{
    TDefaultsGuard guard;
    ChartDefaults() = TChartDefaults();
    TModalHookScope hook([](QDialog &dialog) {
        auto &options = dynamic_cast<TChartOptions &>(dialog);
        EXPECT_EQ(options.TraceWidth->value(), 1);
        EXPECT_EQ(options.GridStyle->checkedId(), 2);
        EXPECT_TRUE(options.ShowMarkers->isChecked());
        options.TraceWidth->setValue(3);
        options.ShowMarkers->setChecked(false);
        options.VectorView->button(3)->setChecked(true);
        options.ChooseFont = [](TFont &f) {
            f.Name = "DejaVu Serif";
            f.Size = 12;
            f.Style = fsBold;
            return true;
        };
        options.AnnFontBtn->click();
        options.accept();
    });
    TChartOptions dialog;
    ASSERT_EQ(dialog.Execute(), QDialog::Accepted);
    EXPECT_EQ(ChartDefaults().TraceWidth, 3);
    EXPECT_FALSE(ChartDefaults().ShowMarkers);
    EXPECT_EQ(ChartDefaults().VectorView, 3);
    EXPECT_EQ(ChartDefaults().AnnFont.Name, "DejaVu Serif");
    EXPECT_EQ(ChartDefaults().AnnFont.Size, 12);
    EXPECT_EQ(ChartDefaults().TitleFont.Name, "Arial"); // the other fonts as they were

    // The next run reads them back from [ChartSettings].
    QTemporaryDir dir;
    {
        TIniFile ini(dir.filePath("Trellin.ini"));
        ChartDefaults().Write(ini);
    }
    TIniFile ini(dir.filePath("Trellin.ini"));
    EXPECT_EQ(ini.ReadInteger("ChartSettings", "DefTraceWidth", 0), 3);
    TChartDefaults next;
    next.Read(ini);
    EXPECT_EQ(next.TraceWidth, 3);
    EXPECT_FALSE(next.ShowMarkers);
    EXPECT_EQ(next.AnnFont.Name, "DejaVu Serif");
    EXPECT_EQ(next.AnnFont.Size, 12);

    // A new chart takes them.
    TXYchart chart;
    ChartDefaults().ApplyStyle(chart);
    EXPECT_EQ(chart.LineWidth, 3);
}

TEST(ChartOptions, CancelKeepsTheDefaults)
{
    TDefaultsGuard guard;
    ChartDefaults() = TChartDefaults();
    TModalHookScope hook([](QDialog &dialog) {
        auto &options = dynamic_cast<TChartOptions &>(dialog);
        options.TraceWidth->setValue(7);
        options.BWmarkers->setChecked(false);
        options.reject();
    });
    TChartOptions dialog;
    EXPECT_EQ(dialog.Execute(), QDialog::Rejected);
    EXPECT_EQ(ChartDefaults().TraceWidth, 1);
    EXPECT_TRUE(ChartDefaults().BWmarkers);
}
