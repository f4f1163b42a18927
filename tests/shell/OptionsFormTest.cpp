#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "shell/OpenFiles.h"
#include "shell/OptionsForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Every setting of the dialog by its caption, as the user reads it.
QStringList Settings(const TOptionsForm &f)
{
    QStringList r;
    for (const auto &[caption, box] :
         std::initializer_list<std::pair<const char *, const QComboBox *>>{
             {"Live TDR", f.LiveTDR}, {"Data Format", f.DataFormat}, {"FFT points", f.FFTpointCount},
             {"Filter", f.WindowSelector}})
        r << QString(caption) + "=" + box->currentText();
    for (const QCheckBox *c : {f.Normalised, f.ShowNorm, f.Learnstrings, f.Norm, f.CapDT, f.CapVBW, f.CapRBW, f.CapAtten,
                               f.UseFirstCurve, f.ClearHistory, f.Autoscale, f.Usefilter})
        r << c->text() + "=" + (c->isChecked() ? "on" : "off");
    for (const auto &[caption, spin] : std::initializer_list<std::pair<const char *, const QSpinBox *>>{
             {"Freq", f.FreqRes}, {"Resolution", f.Mdigits}, {"dB's", f.dBRes}, {"Other", f.OtherRes},
             {"Smoothing factor", f.SmoothFactor}, {"No bins", f.NoBins}, {"Stats X points", f.StatsPoints},
             {"Bandwidth (%)", f.FiltBW}, {"DFT resolution factor", f.DFTresFactor}})
        r << QString(caption) + "=" + QString::number(spin->value());
    r << "Range=" + f.VRange->text() << "Eeff=" + f.Eeff->text();
    return r;
}

} // namespace

TEST(OptionsForm, OkAppliesAndTheValuesAreKeptAtTheEnd)
{
    QStringList tabs;
    {
        TMainForm form;
        ASSERT_NE(TheOptionsForm(), nullptr);
        for (int i = 0; i < OptionsForm->Tabs->count(); ++i)
            tabs << OptionsForm->Tabs->tabText(i);
        TModalHookScope hook([](QDialog &) {
            OptionsForm->FreqRes->setValue(7);
            OptionsForm->Normalised->setChecked(false);
            OptionsForm->StatsPoints->setValue(250);
            EXPECT_TRUE(OptionsForm->ApplyButton->isEnabled());
            OptionsForm->OKButton->click();
        });
        form.Action("Options/Misc Settings")->trigger();
        EXPECT_EQ(form.FreqRes, 7);
        EXPECT_FALSE(form.Normalised);
        EXPECT_FALSE(form.Action("StatusBar/Normalised")->isChecked());
    }
    EXPECT_EQ(tabs, (QStringList{"Data Markers", "Numeric", "Misc", "StatusBar", "Time domain", "Statistics", "Capture"}));
    TIniFile ini(SettingsFolder + "Trellin.ini");
    EXPECT_EQ(ini.ReadInteger("Options", "FreqRes", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Options", "StatCount", 0), 250);
    EXPECT_FALSE(ini.ReadBool("Options", "Normalised", true));
    EXPECT_FALSE(ini.ValueExists("Options", "LearnStrings"));

    TMainForm again;
    // The window starts with the stored readouts and without the dialog, made when first asked for.
    EXPECT_EQ(again.FreqRes, 7);
    EXPECT_FALSE(again.Action("StatusBar/Normalised")->isChecked());
    EXPECT_EQ(OptionsForm, nullptr);
    // Made after the status bar's Normalised was switched, the dialog leaves it as the user set it.
    again.Action("StatusBar/Normalised")->setChecked(true);
    EXPECT_EQ(TheOptionsForm()->StatsPoints->value(), 250);
    EXPECT_TRUE(again.Normalised);
    EXPECT_TRUE(again.Action("StatusBar/Normalised")->isChecked());
    EXPECT_FALSE(OptionsForm->ApplyButton->isEnabled());
}

TEST(OptionsForm, CancelPutsEveryControlBack)
{
    TMainForm form;
    TheOptionsForm();
    const int points = OptionsForm->StatsPoints->value();
    const bool capDT = OptionsForm->CapDT->isChecked();
    const QString range = OptionsForm->VRange->text();
    TModalHookScope hook([](QDialog &) {
        OptionsForm->StatsPoints->setValue(3);
        OptionsForm->CapDT->setChecked(!OptionsForm->CapDT->isChecked());
        OptionsForm->VRange->setText("17");
        OptionsForm->CancelButton->click();
    });
    EXPECT_EQ(OptionsForm->Execute(), QDialog::Rejected);
    EXPECT_EQ(OptionsForm->StatsPoints->value(), points);
    EXPECT_EQ(OptionsForm->CapDT->isChecked(), capDT);
    EXPECT_EQ(OptionsForm->VRange->text(), range);
}

// Options > Misc > "Clear File History", ticked and applied: the list goes
// from the settings file and, at once, from the File menu and from the list
// beside the Open button. Before, both menus kept offering every old file
// until the next start.
TEST(OptionsForm, ClearFileHistoryEmptiesTheListsAtOnce)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    for (const char *name : {"amp.s2p", "load.s1p"})
        OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/") + QLatin1String(name));
    // The recent entries as the menus offer them: the File menu's after Exit, the Open button's.
    auto *file = form.findChild<QMenu *>(QStringLiteral("File"));
    auto *history = form.findChild<QMenu *>(QStringLiteral("Historymenu"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(history, nullptr);
    const auto offered = [&] {
        QStringList r;
        const QList<QAction *> actions = file->actions();
        const qsizetype exit = actions.indexOf(form.Action(QStringLiteral("File/Exit")));
        for (qsizetype k = exit + 1; k < actions.size(); ++k)
            if (!actions[k]->isSeparator())
                r << actions[k]->text();
        for (const QAction *a : history->actions())
            if (!a->isSeparator())
                r << a->text();
        return r;
    };
    // Both files in both lists (with whatever files the settings held before).
    const QStringList before = offered();
    for (const char *name : {"amp.s2p", "load.s1p"})
        ASSERT_GE(before.filter(QLatin1String(name)).size(), 2) << before.join(", ").toStdString();
    SettingsIni->WriteString("recent", "F0", form.FileHistory.front());
    TModalHookScope hook([](QDialog &) {
        OptionsForm->Tabs->setCurrentIndex(2); // Misc
        OptionsForm->ClearHistory->click();
        EXPECT_TRUE(SettingsIni->SectionExists("recent"));
        OptionsForm->ApplyButton->click();
        OptionsForm->CancelButton->click();
    });
    form.Action("Options/Misc Settings")->trigger();
    EXPECT_TRUE(form.FileHistory.isEmpty());
    EXPECT_FALSE(SettingsIni->SectionExists("recent"));
    EXPECT_FALSE(OptionsForm->ClearHistory->isChecked());
    EXPECT_EQ(offered(), QStringList());
}

// Fresh settings; Options > Misc Settings; a look through every tab and
// every drop-down list; Cancel with nothing changed: the dialog opens
// again as it was, the file gets what it would have got, and the time
// domain keeps its range.
TEST(OptionsForm, CancelAfterALookThroughEveryTabChangesNoSetting)
{
    const QString ini = SettingsFolder + "Trellin.ini";
    QFile::remove(ini);
    QStringList fresh;
    {
        TMainForm form;
        fresh = Settings(*TheOptionsForm());
    }
    const QStringList written = TIniFile(ini).ReadSectionValues("Options");
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(fresh.contains("Range=1000")) << fresh.join(", ").toStdString();
    QFile::remove(ini);

    {
        TMainForm form;
        form.show();
        int shown = 0;
        TModalHookScope hook([&](QDialog &d) {
            ++shown;
            ASSERT_EQ(&d, OptionsForm);
            ASSERT_TRUE(d.isVisible());
            EXPECT_EQ(Settings(*OptionsForm), fresh);
            if (shown > 1) {
                OptionsForm->CancelButton->click();
                return;
            }
            QTabBar *tabs = OptionsForm->Tabs->tabBar();
            for (int i = 0; i < tabs->count(); ++i) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                ASSERT_EQ(OptionsForm->Tabs->currentIndex(), i);
                for (QComboBox *box : OptionsForm->Tabs->currentWidget()->findChildren<QComboBox *>())
                    if (box->isVisible()) {
                        box->showPopup();
                        box->hidePopup();
                    }
            }
            EXPECT_FALSE(OptionsForm->ApplyButton->isEnabled());
            OptionsForm->CancelButton->click();
        });
        form.Action("Options/Misc Settings")->trigger();
        ASSERT_EQ(shown, 1);
        form.Action("Options/Misc Settings")->trigger();
        ASSERT_EQ(shown, 2);
        EXPECT_EQ(Settings(*OptionsForm), fresh);
        EXPECT_DOUBLE_EQ(OptionsForm->VRange->Value(), 1000);
        EXPECT_DOUBLE_EQ(OptionsForm->Eeff->Value(), 1);
    }
    EXPECT_EQ(TIniFile(ini).ReadSectionValues("Options"), written);
}

// What Apply gave is kept by a later Cancel; what was changed after it is not.
TEST(OptionsForm, CancelKeepsWhatApplyGave)
{
    TMainForm form;
    TheOptionsForm();
    TModalHookScope hook([](QDialog &) {
        OptionsForm->StatsPoints->setValue(250);
        OptionsForm->ApplyButton->click();
        OptionsForm->StatsPoints->setValue(7);
        OptionsForm->CancelButton->click();
    });
    EXPECT_EQ(OptionsForm->Execute(), QDialog::Rejected);
    EXPECT_EQ(OptionsForm->StatsPoints->value(), 250);
}

// The Data Markers tab shows the active chart's marker settings; OK gives
// them to the chart, Cancel leaves the chart and the tab as they were.
TEST(OptionsForm, DataMarkersTabActsOnTheActiveChart)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_TRUE(page && page->Smith());
    TSmithChart &chart = *page->Smith();
    const int digits = chart.markerDigits;
    {
        TModalHookScope hook([&](QDialog &) {
            EXPECT_EQ(OptionsForm->Mdigits->value(), digits);
            EXPECT_EQ(OptionsForm->DataFormat->currentIndex(), page->Numformat());
            EXPECT_EQ(OptionsForm->ShowNorm->isChecked(), chart.NormalisedMarkers());
            OptionsForm->Mdigits->setValue(5);
            OptionsForm->DataFormat->setCurrentIndex(1);
            OptionsForm->ShowNorm->setChecked(!chart.NormalisedMarkers());
            OptionsForm->OKButton->click();
        });
        form.Action("Options/Misc Settings")->trigger();
    }
    EXPECT_EQ(chart.markerDigits, 5);
    EXPECT_EQ(page->Numformat(), 1);
    const bool normalised = chart.NormalisedMarkers();
    {
        TModalHookScope hook([&](QDialog &) {
            EXPECT_EQ(OptionsForm->Mdigits->value(), 5);
            OptionsForm->Mdigits->setValue(1);
            OptionsForm->DataFormat->setCurrentIndex(2);
            OptionsForm->CancelButton->click();
        });
        form.Action("Options/Misc Settings")->trigger();
    }
    EXPECT_EQ(chart.markerDigits, 5);
    EXPECT_EQ(page->Numformat(), 1);
    EXPECT_EQ(chart.NormalisedMarkers(), normalised);
    EXPECT_EQ(OptionsForm->Mdigits->value(), 5);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}
