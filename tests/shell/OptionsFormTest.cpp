#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "platform/IniFile.h"
#include "shell/MainForm.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "shell/OptionsForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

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

TEST(OptionsForm, ClearFileHistoryActsOnApply)
{
    TMainForm form;
    TheOptionsForm();
    form.FileHistory = {"/a.s2p"};
    SettingsIni->WriteString("recent", "F0", "/a.s2p");
    TModalHookScope hook([](QDialog &) {
        OptionsForm->ClearHistory->setChecked(true);
        EXPECT_TRUE(SettingsIni->SectionExists("recent"));
        OptionsForm->ApplyButton->click();
        OptionsForm->CancelButton->click();
    });
    OptionsForm->Execute();
    EXPECT_TRUE(form.FileHistory.isEmpty());
    EXPECT_FALSE(SettingsIni->SectionExists("recent"));
    EXPECT_FALSE(OptionsForm->ClearHistory->isChecked());
}
