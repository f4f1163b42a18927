/*
 * Checks the sweep value object, the dialog that edits it and the sweeps built from data files.
 * The first tests work on TSweep alone: counting and walking its values, then writing it to text
 * lines and reading it back through TFileParser. The dialog tests put a fake project and, where
 * messages are expected, a scripted prompt in place first, then drive TSweepform either through
 * ExecHook inside Execute or Modify, or by calling its handlers directly. What the dialog did is
 * read from the sweep, the prompt's last message, and the sweep names and help pages the fake
 * project recorded. The last test turns parsed measurement files into list sweeps.
 */
#include <gtest/gtest.h>

#include "data/FileParser.h"
#include "data/IbisFile.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"
#include "UserFormatScope.h"
#include "platform/UserPrompt.h"
#include "simulator/NetList.h"
#include "simulator/SimulatorServices.h"
#include "simulator/DatasetSweep.h"
#include "simulator/Sweep.h"
#include "simulator/SweepForm.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {


// A project with one schematic whose equations hold the variable "Lb".
class TFakeProject : public TSimulatorServices, public TSchematicSource, public TRecordingShell {
public:
    // Cb is computed from Lb, so Lb is the one independent variable here. The parameter test
    // relies on this when it expects a single entry in the variable list.
    TFakeProject()
    {
        const QStringList eqs = {"Lb = 2", "Cb = Lb * 2"};
        net.SetEquations(&eqs);
    }
    // The project acts as its own single schematic, which is why the dialog's source list holds
    // one entry, "Filter".
    std::vector<TSchematicSource *> Schematics() override { return {this}; }
    // Records the name per call, so a test can tell both that a change was announced and how
    // often.
    void SweepChanged(const TSweep &s) override { changed << s.name; }
    QString Caption() const override { return "Filter"; }
    Tnet *Netlist() override { return &net; }
    std::shared_ptr<const TCmatrixList> Solve(const TSweep &, bool) override { return nullptr; }
    double Getvariable(const QString &) override { return 0; }
    void Setvariable(const QString &, double) override {}
    bool UsesSubcircuit(const QString &) const override { return false; }
    TCmatrix GetSPresults(double) override { return {}; }
    TCmatrix GetSPNresults(double) override { return {}; }

    Tnet net;
    QStringList changed;
    // Declared last, so it is constructed after the members above and destroyed before them.
    TShellScope shell{this};
};

} // namespace

TEST(Sweep, LinearListsAndCursor)
{
    TSweep s("f");
    EXPECT_EQ(s.count(), 10);
    EXPECT_EQ(s.getAbs(0), 1e9);
    s.start = 1;
    s.stop = 2;
    s.step = 0.3;
    // The values are 1, 1.3, 1.6 and 1.9; the next would be 2.2, past the stop.
    EXPECT_EQ(s.count(), 4);
    EXPECT_NEAR(s.getitems(3), 1.9, 1e-15);
    // The maximum is the stop itself, although the last value reached is 1.9.
    EXPECT_EQ(s.max(), 2);
    EXPECT_NEAR(s.last(), 1.9e9, 1e-3);
    // first() puts the cursor on the start value and Next() moves it one step, so the order of
    // these two calls matters. Both return absolute values: 1 and 1.3 times the 1e9 multiplier.
    EXPECT_EQ(s.first(), 1e9);
    EXPECT_NEAR(s.Next(), 1.3e9, 1e-3);
    EXPECT_EQ(s.SweepText(), "Frequency");
    EXPECT_NEAR(s.AbsStep(), 0.3e9, 1e-3);
    s.step = 0;
    EXPECT_EQ(s.count(), 1) << "a zero step never divides";
    EXPECT_THROW(s.Validate(), ETrellinError);
    s.step = -1;
    EXPECT_EQ(s.count(), 1);
    // About 1e21 values would be needed here, far beyond what an int can hold. count() stops at
    // MaxValues, while Validate() reports the excess as an error.
    s.step = 1e-12;
    s.stop = 1e9;
    EXPECT_EQ(s.count(), TSweep::MaxValues);
    try {
        s.Validate();
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(std::string(e.what()), "A sweep may hold at most 1000000 values");
    }

    // The third argument is points per decade: one decade at 10 points gives 10^(0/10) to
    // 10^(10/10), both ends included, hence 11 values.
    const std::vector<double> log = TSweep::LogRange(1, 10, 10);
    ASSERT_EQ(log.size(), 11u);
    for (int d = 0; d <= 10; ++d)
        EXPECT_NEAR(log[std::size_t(d)], std::pow(10.0, d / 10.0), 1e-12);
    // log10(9) * 10 is about 9.54 steps, which is rounded up to 10. The range therefore ends past
    // the stop instead of short of it.
    const std::vector<double> log9 = TSweep::LogRange(1, 9, 10);
    EXPECT_EQ(log9.size(), 11u);
    EXPECT_GT(log9.back(), 9);
    EXPECT_THROW(TSweep::LogRange(0, 10, 10), ETrellinError);
    EXPECT_THROW(TSweep::LogRange(-1, 10, 10), ETrellinError);
    EXPECT_THROW(TSweep::LogRange(1, 10, 0), ETrellinError);
    // 600 decades at 100000 points each come to 60 million values, over the limit of one million.
    EXPECT_THROW(TSweep::LogRange(1e-300, 1e300, 100000), ETrellinError);
    EXPECT_EQ(TSweep::LinRange(1, 10, 1).size(), 10u);
    EXPECT_THROW(TSweep::LinRange(1, 10, 0), ETrellinError);
    EXPECT_THROW(TSweep::LinRange(0, 1e9, 1e-3), ETrellinError);

    TSweep list("l", st_none);
    list.SweepStyle = ss_list;
    for (double v : {1.0, 5.0, 10.0})
        list.Add(v);
    // For this unitless sweep the absolute value and the listed value are the same number, so 6
    // comes back as 6.
    list.setAbs(1, 6);
    EXPECT_EQ(list.getitems(1), 6);
    EXPECT_EQ(list.min(), 1);
    EXPECT_EQ(list.max(), 10);
    auto copy = list.Clone();
    EXPECT_EQ(copy->Values, list.Values);
    EXPECT_EQ(copy->sweeptype, st_none);
}

TEST(Sweep, BlockRoundTripsWithAPointInEveryLocale)
{
    // With a decimal comma in force, a number written in the user's format would be confused with
    // the commas that separate the values.
    TUserFormatScope comma(',');
    TSweep s("Band \"A\"", st_parameter);
    s.SweepStyle = ss_list;
    s.Source = "Filter";
    s.variable = "Lb";
    s.multiplier = 1e6;
    s.unitsIndex = 7;
    s.Units = "MHz";
    s.start = 0.5;
    s.step = 0.1;
    for (int i = 0; i < 24; ++i)
        s.Add(1 + i * 0.1);
    s.Add(std::pow(10.0, 0.1)); // needs all seventeen digits
    QStringList lines;
    s.write(lines);
    // Double quotes delimit the name in the file, so those inside it are written as single quotes.
    EXPECT_EQ(lines[0], "Sweep=\"Band 'A'\"");
    // indexOf gives -1 when the line is missing, which becomes 0 here and is caught by the
    // assertion below.
    const int first = int(lines.indexOf("  Values=25")) + 1;
    ASSERT_GT(first, 0);
    // Commas plus one is the number of values on a line: 25 values are wrapped as 10, 10 and 5.
    EXPECT_EQ(lines[first].count(u',') + 1, 10);
    EXPECT_EQ(lines[first + 1].count(u',') + 1, 10);
    EXPECT_EQ(lines[first + 2].count(u',') + 1, 5);
    EXPECT_TRUE(lines[first].startsWith("    1,1.1,1.2"));
    EXPECT_EQ(lines.last(), "EndSweep");
    EXPECT_TRUE(lines.contains("  Start=0.5"));

    // The reader starts after the "Sweep=" line, so the name is not part of what it restores.
    TFileParser F(lines.mid(1));
    TSweep back("x");
    back.read(F);
    // Compared exactly, not within a tolerance: the text must keep enough digits to rebuild the
    // same doubles.
    EXPECT_EQ(back.Values, s.Values);
    EXPECT_EQ(back.sweeptype, st_parameter);
    EXPECT_EQ(back.SweepStyle, ss_list);
    EXPECT_EQ(back.start, 0.5);
    EXPECT_EQ(back.step, 0.1);
    EXPECT_EQ(back.multiplier, 1e6);
    EXPECT_EQ(back.Units, "MHz");
    EXPECT_EQ(back.unitsIndex, 7);
    EXPECT_EQ(back.Source, "Filter");
    EXPECT_EQ(back.variable, "Lb");
}

TEST(Sweep, BrokenBlocksSayWhy)
{
    struct TCase {
        QStringList lines;
        const char *message;
    };
    const TCase cases[] = {
        {{"  Values=3", "    1,x,3", "EndSweep"}, "Line 2: 'x' is not a valid floating point value."},
        {{"  Values=99999999", "EndSweep"}, "Line 1: A sweep may hold at most 1000000 values."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.message);
        TFileParser F(c.lines);
        TSweep s("s");
        try {
            s.read(F);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A short list takes what there is.
    TFileParser F(QStringList{"  Values=5", "    1,2", "EndSweep"});
    TSweep s("s");
    s.read(F);
    // Five values are announced but two are present; EndSweep ends the list without an error.
    EXPECT_EQ(s.Values, (std::vector<double>{1, 2}));
}

TEST(SweepForm, EditsAFrequencySweep)
{
    TFakeProject project;
    TSimulatorServicesScope services(&project);
    TScriptedPrompt prompt;
    TPromptScope prompts(&prompt);
    TSweep s("Band");
    TSweepform form;
    // Execute runs this hook with the form, and the clicks inside stand in for the user. It
    // captures locals of this test by reference, so it must be cleared before they go out of
    // scope.
    TSweepform::ExecHook = [&](TSweepform &f) {
        EXPECT_EQ(f.windowTitle(), "Sweep- Band");
        EXPECT_EQ(f.UnitsList->currentText(), "GHz");
        EXPECT_FALSE(f.SweepList->isEnabled());
        f.SweepStyle->button(ss_log)->click();
        EXPECT_TRUE(f.SweepList->isEnabled());
        EXPECT_TRUE(f.Points->isVisibleTo(&f));
        f.Start->setValue(1);
        f.Stop->setValue(10);
        f.Points->setValue(10);
        f.AddRangeBtn->click();
        EXPECT_EQ(f.SweepList->count(), 11);
        // Zero has no logarithm, so Replace is refused, and the 11 old values must still be there
        // afterwards.
        f.Start->setValue(0);
        f.ReplaceBtn->click();
        EXPECT_EQ(prompt.shown.last(), "The start of a logarithmic sweep must be greater than 0");
        EXPECT_EQ(f.SweepList->count(), 11) << "a refused range loses nothing";
        f.SinglePoint->setText("5");
        f.AddSingle->click();
        EXPECT_EQ(f.SweepList->count(), 12);
        // Text that is not a number adds nothing, so the count stays at 12.
        f.SinglePoint->setText("five");
        f.AddSingle->click();
        EXPECT_EQ(f.SweepList->count(), 12);
        // The first entry is the value 1. Removing it is why the sweep later begins with 10^0.1.
        f.SweepList->item(0)->setSelected(true);
        f.DeleteBtn->click();
        EXPECT_EQ(f.SweepList->count(), 11);
        f.UnitsList->setCurrentIndex(7); // MHz
        // Setting the index from code does not emit the combo box's activated signal, so the
        // handler is called by hand.
        f.UnitChange();
        EXPECT_EQ(f.localmult, 1e6);
        QTest::keyClick(&f, Qt::Key_F1);
        f.OkBtn->click();
    };
    EXPECT_EQ(form.Execute(&s), QDialog::Accepted);
    TSweepform::ExecHook = nullptr;
    EXPECT_EQ(s.SweepStyle, ss_log);
    EXPECT_EQ(s.Values.size(), 11u);
    // Exact equality shows that the value was not rounded on its way through the dialog. Changing
    // the unit also kept the number: 1.2589 in GHz is now 1.2589 in MHz.
    EXPECT_EQ(s.Values.front(), std::pow(10.0, 0.1));
    EXPECT_EQ(s.multiplier, 1e6);
    EXPECT_EQ(s.Units, "MHz");
    EXPECT_EQ(s.unitsIndex, 7);
    EXPECT_EQ(project.changed, QStringList{"Band"});
    EXPECT_EQ(project.Help, QStringList{"html\\Sweeps.htm"});
}

// A time sweep offers units that mean something for time: from femto- to
// whole seconds, once each (it offered "pS" and "PS", and kS to TS).
TEST(SweepForm, ATimeSweepOffersTimeUnits)
{
    TFakeProject project;
    TSimulatorServicesScope services(&project);
    TSweep s("Delay");
    TSweepform form;
    TSweepform::ExecHook = [](TSweepform &f) {
        f.SweepKind->setCurrentIndex(st_time);
        // Qt emits activated for user choices, not for setCurrentIndex, so the test emits it to
        // make the dialog react.
        emit f.SweepKind->activated(st_time);
        QStringList units;
        for (int k = 0; k < f.UnitsList->count(); ++k)
            units << f.UnitsList->itemText(k);
        EXPECT_EQ(units, (QStringList{"fS", "pS", "nS", "uS", "mS", "S"}));
        EXPECT_EQ(f.UnitsList->currentText(), "S");
        f.UnitsList->setCurrentIndex(1);
        emit f.UnitsList->activated(1);
        EXPECT_EQ(f.localmult, 1e-12);
        f.OkBtn->click();
    };
    EXPECT_EQ(form.Execute(&s), QDialog::Accepted);
    TSweepform::ExecHook = nullptr;
    EXPECT_EQ(s.Units, "pS");
    EXPECT_EQ(s.multiplier, 1e-12);
}

TEST(SweepForm, RefusesWhatCannotBeSweptAndEditsParameters)
{
    TFakeProject project;
    TSimulatorServicesScope services(&project);
    TScriptedPrompt prompt;
    TPromptScope prompts(&prompt);
    TSweep s("Tune");
    TSweepform form;
    // The sweep must be set before Activate, which loads its values into the controls.
    form.Sweep = &s;
    form.Activate();
    form.Step->setValue(0);
    EXPECT_FALSE(form.OkClick());
    EXPECT_EQ(prompt.shown.last(), "The step of sweep \"Tune\" must be greater than 0");
    EXPECT_EQ(s.step, 1) << "the sweep is untouched";
    EXPECT_TRUE(project.changed.isEmpty());

    form.SweepKind->setCurrentIndex(st_parameter);
    form.KindChange();
    // A parameter has no unit to choose, and its multiplier ends up as 1, as checked below.
    EXPECT_EQ(form.UnitsList->count(), 0);
    EXPECT_TRUE(form.Sources->isEnabled());
    ASSERT_EQ(form.Sources->count(), 1);
    form.SourceChange();
    ASSERT_EQ(form.Variables->count(), 1) << "only the independent variable";
    // A valid step is needed here, so that the next refusal comes from the missing variable and
    // not from the step.
    form.Step->setValue(0.5);
    EXPECT_FALSE(form.OkClick());
    EXPECT_EQ(prompt.shown.last(), "Choose the variable to sweep");
    form.Variables->setCurrentRow(0);
    form.Tabs->setCurrentIndex(1);
    form.HelpClick();
    EXPECT_EQ(project.Help.last(), "html\\Parameter_sweeps.htm");
    EXPECT_TRUE(form.OkClick());
    EXPECT_EQ(s.sweeptype, st_parameter);
    EXPECT_EQ(s.Source, "Filter");
    EXPECT_EQ(s.variable, "Lb");
    EXPECT_EQ(s.multiplier, 1);
    EXPECT_EQ(s.step, 0.5);

    // Modify edits a copy: Cancel leaves the sweep as it was.
    TSweepform::ExecHook = [](TSweepform &f) {
        f.Start->setValue(42);
        f.CancelBtn->click();
    };
    EXPECT_EQ(form.Modify(&s), QDialog::Rejected);
    TSweepform::ExecHook = nullptr;
    EXPECT_EQ(s.start, 1);
    // Shown again, the dialog selects what the sweep holds.
    form.Sweep = &s;
    form.Activate();
    EXPECT_EQ(form.windowTitle(), "Parameter Sweep- Tune");
    EXPECT_EQ(form.Sources->currentText(), "Filter");
    ASSERT_NE(form.Variables->currentItem(), nullptr);
    EXPECT_EQ(form.Variables->currentItem()->text(), "Lb");
}

TEST(DatasetSweep, ListsTheDataSetsFrequenciesInItsOwnUnit)
{
    struct Row {
        const char *optionLine;
        const char *units;
        double first; // in the sweep's unit
    };
    const Row rows[] = {{"# MHZ S RI R 50", "MHz", 100}, {"# GHz S RI R 50", "GHz", 0.1}, {"# HZ S RI R 50", "Hz", 1e8}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.optionLine);
        TtouchstoneFile d;
        d.Name = "amp";
        d.Ports = 1;
        // The unit is the second word of the option line. Dividing by its multiplier writes the
        // same 100 and 200 MHz in each unit: 100 and 200 for MHZ, 0.1 and 0.2 for GHz.
        const double scale = FreqMultiplier(QString(row.optionLine).section(u' ', 1, 1).toStdString());
        d.SetText({row.optionLine, QString::number(1e8 / scale, 'g', 17) + " 0.5 0",
                   QString::number(2e8 / scale, 'g', 17) + " 0.25 0"});
        d.Compile();
        const std::unique_ptr<TSweep> s = MakeDatasetSweep(d);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, "amp.Freq");
        EXPECT_EQ(s->sweeptype, st_freq);
        EXPECT_EQ(s->SweepStyle, ss_list);
        EXPECT_EQ(s->Units, row.units);
        ASSERT_EQ(s->count(), 2);
        EXPECT_DOUBLE_EQ(s->getitems(0), row.first);
        EXPECT_DOUBLE_EQ(s->getAbs(1), 2e8);
    }
    TmdifFile mdif;
    mdif.Name = "blocks";
    // The two blocks hold different frequencies; the sweep takes those of the first, so 5e9 does
    // not appear and 1e9 and 2e9 become 1 and 2 GHz.
    mdif.Blocks.resize(2);
    mdif.Blocks[0].Frequencies = {1e9, 2e9};
    mdif.Blocks[1].Frequencies = {5e9};
    const std::unique_ptr<TSweep> m = MakeDatasetSweep(mdif);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "blocks.Freq");
    EXPECT_EQ(m->Values, (std::vector<double>{1, 2}));
    EXPECT_EQ(m->Units, "GHz");
    // An IBIS file gives no frequency sweep, so the result is null and callers have to check for
    // it.
    EXPECT_EQ(MakeDatasetSweep(TIbisFile()), nullptr);
}
