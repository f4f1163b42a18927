/*
 * Drives the equation dialog without showing it, by setting its text and calling the handler of
 * its OK button, and reads back what reached the equation. Prepare lists the measurements under
 * letters; a successful OK stores the text and the letters it uses, while a refused one leaves the
 * text of the equation alone and explains itself in ErrorText. The stored Vars tie each letter to
 * its measurement, and both a later Prepare and the simulation work from them.
 */
#include <gtest/gtest.h>

#include "FakeProject.h"
#include "charts/XYchart.h"
#include "measurements/EqPlot.h"
#include "measurements/SimulationRun.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

TEST(EqPlot, LettersCompileAndAFailedCompileKeepsTheDialogOpen)
{
    TFakeProject project;
    TChartFrame *smith = project.AddChart("s", gtSmith);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    project.equations.push_back(std::make_unique<TopEquation>("Equation1"));
    // The vector owns the equation through a pointer, so this address stays good if the vector
    // grows.
    TopEquation *eq = project.equations.back().get();
    eq->Line = "2^X";
    Tmeasurement *s21 = project.AddMeasurement(smith, amp, M_S, 1, 2, "amp.S[2,1]");
    Tmeasurement *fromEq = project.AddMeasurement(smith, eq, M_EQ, 1, 1, "Equation1");
    Tmeasurement *s11 = project.AddMeasurement(smith, amp, M_S, 1, 1, "amp.S[1,1]");

    TEqplot dialog;
    dialog.Prepare(*eq, {s21, fromEq, s11});
    EXPECT_EQ(dialog.windowTitle(), "Equation - Equation1");
    // The equation's own measurement is left out and takes no letter, so amp.S[1,1], third in the
    // list given, becomes B.
    ASSERT_EQ(dialog.MeasList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.MeasList->topLevelItem(1)->text(0), "B");
    EXPECT_EQ(dialog.MeasList->topLevelItem(1)->text(1), "amp.S[1,1]");
    EXPECT_EQ(dialog.edit1->currentText(), "2^X");

    dialog.edit1->setEditText("A*2+");
    dialog.StartButtonClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // isHidden() asks about the label itself; isVisible() would be false for any child of a dialog
    // that is not shown.
    EXPECT_FALSE(dialog.ErrorText->isHidden());
    EXPECT_TRUE(dialog.ErrorText->text().startsWith("Equation Equation1: ")) << dialog.ErrorText->text().toStdString();
    EXPECT_TRUE(dialog.ErrorText->text().contains(" at position "));
    EXPECT_EQ(eq->Line, "2^X");

    dialog.edit1->setEditText("");
    dialog.StartButtonClick();
    EXPECT_EQ(dialog.ErrorText->text(), "Nothing to evaluate.");

    dialog.edit1->setEditText("A*2");
    dialog.StartButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only letters in the text are stored: B was on offer but is not used.
    ASSERT_EQ(eq->Vars.size(), 1u);
    EXPECT_EQ(eq->Vars[0].Name, "A");
    EXPECT_EQ(eq->Vars[0].Ntype, NTcomplex);
    EXPECT_EQ(eq->Vars[0].Source, s21);
    EXPECT_EQ(eq->Vars[0].SourceName, "amp.S[2,1]");
    EXPECT_TRUE(eq->iscomplex());
}

TEST(EqPlot, AnEquationMeasurementReadsItsLettersThroughTheirResults)
{
    TFakeProject project;
    TChartFrame *xy = project.AddChart("x", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    TSweep *x = project.AddSweep("amp.Freq", 1, 3, 0.5);
    project.equations.push_back(std::make_unique<TopEquation>("Twice"));
    TopEquation *eq = project.equations.back().get();
    Tmeasurement *gain = project.AddMeasurement(xy, amp, M_S, 1, 2, "amp.DB.S[2,1]");
    // A value in dB is real, so its letter is entered as NTfloat below, unlike the complex
    // S-parameter in the test above.
    gain->IsdB = true;
    gain->Xsweep = x;
    Tmeasurement *twice = project.AddMeasurement(xy, eq, M_EQ, 1, 1, "Twice");
    twice->Xsweep = x;
    eq->Line = "A*2+X";
    // Enters by hand what the dialog would store on OK.
    eq->Vars.push_back({"A", NTfloat, gain, gain->Text});

    DoSimulate(false);
    ASSERT_TRUE(project.errors.isEmpty()) << project.errors.join("\n").toStdString();
    const Tcurve &g = *xy->XY()->Getcurve(xy->Findcurve("amp.DB.S[2,1]"));
    const Tcurve &t = *xy->XY()->Getcurve(xy->Findcurve("Twice"));
    // Must hold before the loop, which uses one index for the sweep and both curves.
    ASSERT_EQ(t.PointCount(), x->count());
    // X is the sweep value at the point: a gain of 12 dB at X = 2 gives 26.
    for (int i = 0; i < x->count(); ++i)
        EXPECT_NEAR(t.GetPoint(i).y, 2 * g.GetPoint(i).y + x->getitems(i), 1e-9);
}

// A letter the equation uses stays with its measurement when a measurement
// before it goes; a letter whose measurement went is listed as gone, and OK
// on an equation that uses it is refused with its name.
TEST(EqPlot, ALetterStaysWithItsMeasurementWhenOthersGo)
{
    TFakeProject project;
    TChartFrame *xy = project.AddChart("x", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    project.equations.push_back(std::make_unique<TopEquation>("Twice"));
    TopEquation *eq = project.equations.back().get();
    Tmeasurement *s21 = project.AddMeasurement(xy, amp, M_S, 1, 2, "amp.S[2,1]");
    Tmeasurement *k = project.AddMeasurement(xy, amp, M_K, 1, 2, "amp.K[2,1]");
    Tmeasurement *d = project.AddMeasurement(xy, amp, M_D, 1, 2, "amp.D[2,1]");

    TEqplot dialog;
    // The letters go out in order: A to S, B to K, C to D.
    dialog.Prepare(*eq, {s21, k, d});
    dialog.edit1->setEditText("B*2");
    dialog.StartButtonClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(eq->Vars.size(), 1u);
    EXPECT_EQ(eq->Vars[0].Source, k);

    // amp.S[2,1] deleted: K keeps B, OK on the unchanged text keeps 2 K.
    dialog.Prepare(*eq, {k, d});
    ASSERT_EQ(dialog.MeasList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.MeasList->topLevelItem(0)->text(0), "B");
    EXPECT_EQ(dialog.MeasList->topLevelItem(0)->text(1), "amp.K[2,1]");
    EXPECT_EQ(dialog.MeasList->topLevelItem(1)->text(0), "A") << "a letter no one uses";
    EXPECT_EQ(dialog.edit1->currentText(), "B*2");
    dialog.StartButtonClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(eq->Vars.size(), 1u);
    EXPECT_EQ(eq->Vars[0].Name, "B");
    EXPECT_EQ(eq->Vars[0].Source, k);

    // amp.K[2,1] deleted too (the project lets go of it): listed as gone, refused.
    eq->Vars[0].Source = nullptr;
    dialog.Prepare(*eq, {d});
    // One row for the measurement that is left, then one for the letter whose measurement is gone.
    ASSERT_EQ(dialog.MeasList->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.MeasList->topLevelItem(1)->text(0), "B");
    EXPECT_EQ(dialog.MeasList->topLevelItem(1)->text(1), "amp.K[2,1] (deleted)");
    dialog.StartButtonClick();
    // The round before ended as Accepted, so this also shows that the old result does not outlast
    // a refusal.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ErrorText->text().contains("B: the measurement amp.K[2,1] was deleted"))
        << dialog.ErrorText->text().toStdString();
    EXPECT_EQ(eq->Line, "B*2");
    // Written without it, the equation is accepted and forgets the letter.
    dialog.edit1->setEditText("A*2");
    dialog.StartButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The letters are stored anew from the text, so B goes and A now stands for amp.D[2,1].
    ASSERT_EQ(eq->Vars.size(), 1u);
    EXPECT_EQ(eq->Vars[0].Source, d);
}
