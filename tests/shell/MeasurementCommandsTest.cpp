// The main window's measurement and chart commands: a measurement added
// through the dialog, computed, saved and read back; Toggle Enable; the
// Curves menu; Ref Plane on an empty chart; the stability readouts; a
// measurement of a page opened from a file; undo of Add Measurement.
#include <gtest/gtest.h>

#include "analysis/AmpReference.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageHost.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/TouchstoneFile.h"
#include "measurements/MeasureForm.h"
#include "platform/UserPrompt.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"
#include "chartpages/FileOpen.h"
#include "shell/InstrumentHooks.h"
#include "shell/OpenFiles.h"
#include "measurements/SimulationRun.h"
#include "shell/MainForm.h"
#include "analysis/OutputEquation.h"
#include "ui/ModalDialog.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The file goes to the project by unique_ptr, so the project owns it and the returned pointer is
// just for looking. The name must be "amp": the dialog's source list and the sweep "amp.Freq" are
// found by that text.
Tdataset *AddAmp(TMainForm &form)
{
    auto amp = std::make_unique<TtouchstoneFile>();
    amp->ImportFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
    amp->Name = "amp";
    return form.Project().AddDataFile(std::move(amp));
}

// The dialog as a user fills it for S21 in dB of amp over the sweep.
void ChooseS21(QDialog &d, const QString &sweep)
{
    // A cast to a reference throws std::bad_cast when another dialog comes up, so the test fails
    // at once instead of driving the wrong form.
    auto &f = dynamic_cast<TMeasureForm &>(d);
    f.GroupList->setCurrentRow(MG_Port);
    f.SubList->setCurrentRow(0);
    f.Sources->setCurrentIndex(f.Sources->findText("amp"));
    // The handler is called by hand after the source is set and before the sweep is looked up.
    // findText gives -1 for a missing text, which would leave the box with no choice.
    f.SourcesChange();
    f.Xsweeps->setCurrentIndex(f.Xsweeps->findText(sweep));
    f.DbCheckBox->setChecked(true);
    // "To" is the first index of the name and "from" the second: 2 and 1 with dB checked give
    // "amp.DB.S[2,1]".
    f.ToNode->setValue(2);
    f.FromNode->setValue(1);
    // This calls the handler itself, not the button, so it runs whether or not the button is
    // enabled.
    f.OKbuttonClick();
}

// A "Gain" page in front with amp's S21 in dB added through the dialog,
// over the project sweep.
TChartFrame *GainPageWithS21(TMainForm &form)
{
    // The file must be in the project before the dialog opens, because ChooseS21 picks it from the
    // source list. The hook ends with this function, so a test that opens another dialog later
    // sets a hook of its own.
    AddAmp(form);
    TChartFrame *page = AddChart("Gain", gtXY);
    page->SetActive();
    TModalHookScope hook([](QDialog &d) { ChooseS21(d, "Project Frequencies"); });
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a pointer cannot do.
    EXPECT_NE(form.AddMeasureClick(page), nullptr);
    return page;
}

} // namespace

TEST(MeasurementCommands, AddMeasurementComputesItAndTheProjectKeepsIt)
{
    QTemporaryDir dir;
    TMainForm form;
    AddAmp(form);
    TSweep *x = form.Project().Addsweep("amp.Freq");
    // 1 to 3 in steps of 0.5 is 1, 1.5, 2, 2.5 and 3: the five results expected below, both after
    // the first run and after the project is read back.
    x->start = 1;
    x->stop = 3;
    x->step = 0.5;
    TChartFrame *page = AddChart("Gain", gtXY);

    // Cancel adds nothing.
    {
        // A hook that does nothing leaves the dialog without an OK, and the command then returns
        // null.
        TModalHookScope hook([](QDialog &) {});
        EXPECT_EQ(form.AddMeasureClick(page), nullptr);
        EXPECT_TRUE(form.Project().Measurements(page).isEmpty());
        EXPECT_EQ(page->Curvecount(), 0);
    }
    // The chart page's own menu runs the same command.
    bool shown = false;
    // This hook lives to the end of the test. The one named edit is set later, on top of it, and
    // answers the second dialog.
    TModalHookScope hook([&](QDialog &d) {
        shown = true;
        ChooseS21(d, "amp.Freq");
    });
    ASSERT_TRUE(ChartPageHost().CanAddMeasurement());
    ChartPageHost().AddMeasurement(*page);
    EXPECT_TRUE(shown);
    const QList<Tmeasurement *> list = form.Project().Measurements(page);
    ASSERT_EQ(list.size(), 1);
    Tmeasurement *m = list[0];
    EXPECT_EQ(m->Text, "amp.DB.S[2,1]");
    // The sweep is compared by pointer: the measurement refers to the project's own TSweep and
    // holds no copy of it.
    EXPECT_EQ(m->Xsweep, x);
    EXPECT_TRUE(m->Done);
    QTreeWidgetItem *node = form.Project().FindchartItem(page)->child(0);
    EXPECT_EQ(node->text(0), "amp.DB.S[2,1]");
    EXPECT_EQ(form.TreeView1()->currentItem(), node);
    EXPECT_EQ(page->XY()->XTitle, "Freq ");
    EXPECT_EQ(page->XUnits(), "GHz");
    ASSERT_EQ(page->Curvecount(), 1);
    EXPECT_EQ(page->Model().CurveAt(0)->Legend, "amp.DB.S[2,1]");
    EXPECT_EQ(m->results.GetLength(), 5);

    const QString fn = dir.filePath("gain.cfg");
    form.ProjectFile().SaveConfig(fn);
    // From here on page, m, x and node belong to the cleared project and must not be used. The
    // page, measurement and sweep are looked up again by name after loading.
    form.ProjectFile().ClearProject();
    EXPECT_TRUE(form.Project().AllMeasurements().isEmpty());
    form.ProjectFile().LoadConfig(fn);
    auto *again = qobject_cast<TChartFrame *>(form.Project().FindChart("Gain"));
    ASSERT_NE(again, nullptr);
    const QList<Tmeasurement *> back = form.Project().Measurements(again);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0]->Text, "amp.DB.S[2,1]");
    EXPECT_EQ(back[0]->results.GetLength(), 5);
    EXPECT_EQ(back[0]->Xsweep, form.Project().FindSweep("amp.Freq"));

    // The measurement's node opens the dialog on it; a change is applied and computed.
    QTreeWidgetItem *backNode = form.Project().FindchartItem(again)->child(0);
    // Properties1Click takes no argument, so the measurement to edit is named through the tree's
    // current item.
    form.TreeView1()->setCurrentItem(backNode);
    TModalHookScope edit([](QDialog &d) {
        auto &f = dynamic_cast<TMeasureForm &>(d);
        // The dialog opens filled from the measurement, so To is 2 and dB is checked. Changing
        // just the ports to 1 and 1 therefore keeps "DB" in the new name.
        EXPECT_EQ(f.ToNode->value(), 2);
        EXPECT_TRUE(f.DbCheckBox->isChecked());
        f.ToNode->setValue(1);
        f.FromNode->setValue(1);
        f.OKbuttonClick();
    });
    form.Properties1Click();
    // The edit works in place: the same Tmeasurement and the same tree node carry the new name, so
    // the pointers taken before the dialog are still good.
    EXPECT_EQ(back[0]->Text, "amp.DB.S[1,1]");
    EXPECT_EQ(backNode->text(0), "amp.DB.S[1,1]");
    // Index 0 is the place of the page's one curve, so the edit renamed that curve and did not
    // append another behind it.
    EXPECT_EQ(again->Findcurve("amp.DB.S[1,1]"), 0);
    EXPECT_EQ(back[0]->results.GetLength(), 5);
}

TEST(MeasurementCommands, ARefusedDialogAddsNothing)
{
    TMainForm form;
    TScriptedPrompt prompt;
    // The scope holds the prompt's address, so the prompt is declared first and is destroyed after
    // it. While the scope lives, messages are collected in prompt.shown.
    TPromptScope scope(&prompt);
    AddAmp(form);
    TChartFrame *page = AddChart("Gain", gtXY);
    TModalHookScope hook([](QDialog &d) {
        auto &f = dynamic_cast<TMeasureForm &>(d);
        // The MG_Circ group is refused on a gtXY page: the OK handler gives the message and
        // returns without accepting the dialog, so the command ends like a cancel.
        f.GroupList->setCurrentRow(MG_Circ);
        f.OKbuttonClick();
        EXPECT_NE(f.result(), QDialog::Accepted);
    });
    EXPECT_EQ(form.AddMeasureClick(page), nullptr);
    EXPECT_EQ(prompt.shown, QStringList{"Measurement requires vector chart."});
    EXPECT_TRUE(form.Project().Measurements(page).isEmpty());
}

TEST(MeasurementCommands, ToggleEnableTwiceReturnsTheMeasurementAndItsNode)
{
    TMainForm form;
    Tdataset *amp = AddAmp(form);
    TChartFrame *page = AddChart("Gain", gtXY);
    // The measurement is built here without the dialog, so its curve is added by hand under the
    // same text. Toggle Enable has to switch both.
    auto m = std::make_unique<Tmeasurement>(page, amp);
    m->Text = "amp.S[1,1]";
    m->Xsweep = form.Project().ProjectSweep();
    page->AddCurve("amp.S[1,1]", "");
    // Ownership moves to the project and m is empty afterwards; added is the pointer to use from
    // here on.
    Tmeasurement *added = form.Project().AddMeasurement(page, std::move(m));
    QTreeWidgetItem *node = form.Project().FindchartItem(page)->child(0);
    form.TreeView1()->setCurrentItem(node);

    form.ToggleEnable1Click();
    // One toggle shows in three places that must agree: the measurement's flag, the curve on the
    // page and the image of the tree node.
    EXPECT_FALSE(added->enabled);
    EXPECT_FALSE(page->Model().CurveEnabled(0));
    EXPECT_EQ(node->data(0, TProjectTree::ImageRole).toInt(), imgMeasurementOff);
    form.ToggleEnable1Click();
    EXPECT_TRUE(added->enabled);
    EXPECT_TRUE(page->Model().CurveEnabled(0));
    EXPECT_EQ(node->data(0, TProjectTree::ImageRole).toInt(), imgMeasurement);
    // Switching it on again also leaves the measurement computed, though the test itself asks for
    // no run.
    EXPECT_TRUE(added->Done);
}

TEST(MeasurementCommands, AllOffThenAllOnLeavesEveryCurveOnAndChecked)
{
    TMainForm form;
    TChartFrame *page = AddChart("Three", gtXY);
    for (const char *name : {"a", "b", "c"})
        page->AddCurve(name, "");
    page->SetActive();
    // The Curves commands take no page and work on the active one, so the test stops here if
    // another page is in front.
    ASSERT_EQ(TPageFrame::ActiveFrame, page);
    QMenu *curves = form.Action("Curves")->menu();

    form.Action("Curves/All off")->trigger();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(page->Model().CurveEnabled(i));
    form.Action("Curves/All on")->trigger();
    // The menu starts with six fixed entries; the curves follow from index 6 in the order of the
    // page. Three curves make nine entries, and mid(6) leaves three. A new fixed entry in this
    // menu moves that index.
    const QList<QAction *> items = curves->actions().mid(6);
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(page->Model().CurveEnabled(i));
        // The check mark and the model's flag are read separately, since a menu could show a curve
        // as on while the page has it off.
        EXPECT_TRUE(items[i]->isChecked());
        EXPECT_EQ(items[i]->text(), page->Model().CurveAt(i)->Legend);
    }
    // A curve's own item switches it.
    items[1]->trigger();
    EXPECT_FALSE(page->Model().CurveEnabled(1));
}

TEST(MeasurementCommands, RefPlaneWithoutDataSaysSoAndChartCommandsNeedAChart)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.show();
    TChartFrame *smith = AddChart("Empty", gtSmith);
    smith->SetActive();
    // The enabled states are read right after this call, which is made by hand because the test
    // runs no event loop.
    form.UpdateMenuState(true);
    // Offered on a Smith page; without curves it opens no dialog and says so.
    EXPECT_TRUE(form.Action("Tools/Ref Plane")->isEnabled());
    EXPECT_TRUE(form.Action("ToolsToolBar/Ref Plane")->isEnabled());
    form.RefPlane1Click();
    // The whole list is compared, so this also proves that there was exactly one message.
    EXPECT_EQ(prompt.shown, QStringList{"There is no data loaded !"});

    // Without a chart page the commands do nothing.
    TPageFrame::ActiveFrame = nullptr;
    // The Smith page still exists but is no longer the active one. Each of these four commands has
    // to cope with a null ActiveFrame.
    form.RefPlane1Click();
    form.Alloff1Click();
    form.ColTracesButtonClick();
    form.ShowRaxisButtonClick();
    // The one message is still that of the first Ref Plane; the four calls above added none.
    EXPECT_EQ(prompt.shown.size(), 1);

    smith->SetActive();
    // The starting state is read and not assumed, so the test holds for either default: the
    // command must turn it round, and the button's check mark must follow.
    const bool right = smith->Smith()->ShowRightAxis();
    form.Action("ChartToolBar/Show right axis")->trigger();
    EXPECT_NE(smith->Smith()->ShowRightAxis(), right);
    EXPECT_EQ(form.Action("ChartToolBar/Show right axis")->isChecked(), !right);
}

TEST(MeasurementCommands, ClearTicksRefusesDuringALiveCapture)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *smith = AddChart("amp", gtSmith);
    smith->SetActive();
    form.Status(2, "K=1.2");
    form.Status(4, "B1=0.3");
    // Whether a capture runs is told by this action being enabled. It is the one thing the test
    // changes between the refused call and the accepted one.
    QAction *stop = form.Action("CaptureToolBar/Stop live trace");
    stop->setEnabled(true);
    EXPECT_FALSE(form.clearTicks(nullptr));
    EXPECT_EQ(prompt.shown, QStringList{"Warning- Stop GPIB first!"});
    // A refusal comes before anything is cleared, so the readout set above is still there.
    EXPECT_EQ(form.StatusText(2), "K=1.2");

    stop->setEnabled(false);
    EXPECT_TRUE(form.clearTicks(nullptr));
    EXPECT_TRUE(form.StatusText(2).isEmpty());
    EXPECT_TRUE(form.StatusText(4).isEmpty());
    // Clearing goes beyond the two status texts: the snapshot button is disabled and the page's
    // stability circles are off.
    EXPECT_FALSE(form.Action("ToolsToolBar/Stab circle snapshot")->isEnabled());
    EXPECT_FALSE(smith->StabCircles());
}

TEST(MeasurementCommands, ScannedInstrumentsAreAddedOnceEach)
{
    TMainForm form;
    TProjectInstruments *project = ProjectInstruments();
    ASSERT_NE(project, nullptr);
    // The first row holds the headings and is not taken as an instrument. Of the five rows after
    // it, three are added: VNA at 16, VNA at 17 and the Scope. The Printer has no driver, and
    // "vna" at 16 is the first VNA again, as the kind is compared without regard to case.
    const QList<QStringList> found = {
        {"Kind", "", "", "Connection", "Model"},
        {"VNA", "", "", "GPIB:16", "8753"},
        {"Printer", "", "", "GPIB:5", "LaserJet"},
        {"vna", "", "", "GPIB:16", "8753"},
        {"VNA", "", "", "GPIB:17", "8753"},
        {"Scope", "", "", "LAN:10.0.0.5", ""},
    };
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    form.OnAddBtn(found);
    const std::vector<TInstrument *> list = project->Instruments();
    ASSERT_EQ(list.size(), 3u);
    // Each row not added says why.
    EXPECT_EQ(prompt.shown, QStringList{"Not added:\n"
                                        "Printer at GPIB:5: this program has no driver for a Printer\n"
                                        "vna at GPIB:16: the project has it already as VNA1"});
    EXPECT_EQ(list[0]->Name, "VNA1");
    EXPECT_EQ(list[0]->Address(), 16);
    // The same model at another address is another instrument and gets the next number.
    EXPECT_EQ(list[1]->Name, "VNA2");
    EXPECT_EQ(list[1]->Address(), 17);
    EXPECT_EQ(list[2]->RCtype(), rc_lan);
    EXPECT_EQ(list[2]->Socket().Address(), "10.0.0.5");

    // Scanning again adds nothing; a GPIB address that is no number ends the
    // hand-over, and the rows before it stay added.
    form.OnAddBtn(found);
    EXPECT_EQ(project->Instruments().size(), 3u);
    EXPECT_EQ(prompt.shown.size(), 2);
    // Four this time: the VNA at 16, its lower-case twin, the VNA at 17 and the Scope. The Printer
    // is still refused for want of a driver, not as a repeat.
    EXPECT_EQ(prompt.shown.last().count("the project has it already"), 4);
    // Order matters here: the DMM row stands before the bad one, so it is added before the
    // exception and the count goes from three to four.
    EXPECT_THROW(form.OnAddBtn({found[0], {"DMM", "", "", "COM:2", ""}, {"VNA", "", "", "GPIB:x", ""}}),
                 std::exception);
    ASSERT_EQ(project->Instruments().size(), 4u);
    EXPECT_EQ(project->Instruments()[3]->RCtype(), rc_rs232);
    EXPECT_EQ(project->Instruments()[3]->Comport().Port(), 2);
}

namespace {

// Null when no page is active or when the active page is not a chart, so callers assert the result
// before using it.
TChartFrame *ActiveChartPage() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// The dialog as a user meets it on a page opened from a file: the import
// button once, then the kind; source, sweep and ports as they come.
TModalHook AddKind(TmeasureGroup group, const QString &code, bool import)
{
    // Captured by value: the hook runs after AddKind has returned, when a reference to code could
    // be left dangling.
    return [=](QDialog &d) {
        auto &f = dynamic_cast<TMeasureForm &>(d);
        if (import) {
            // Before the import there is no source to measure, so OK is disabled and the note is
            // shown. Callers pass import as true for the first dialog on a page and false once the
            // project has the file.
            EXPECT_FALSE(f.OKbutton->isEnabled());
            EXPECT_FALSE(f.SourceNote->isHidden());
            f.ImportButton->click();
        }
        f.GroupList->setCurrentRow(group);
        // An exact match is needed because a short code such as "K" may also be part of a longer
        // one.
        const QList<QListWidgetItem *> found = f.SubList->findItems(code, Qt::MatchExactly);
        // A failed ASSERT leaves the lambda alone, not the test, so the callers also check what
        // AddMeasureClick returns.
        ASSERT_FALSE(found.isEmpty());
        f.SubList->setCurrentItem(found.first());
        f.OKbuttonClick();
    };
}

} // namespace

TEST(MeasurementCommands, APageOpenedFromAFileMeasuresItsFileAfterOneImport)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
    TChartFrame *page = ActiveChartPage();
    ASSERT_NE(page, nullptr);
    // Opening a file makes a page but adds no data file to the project; the import button in the
    // dialog does that.
    ASSERT_TRUE(form.Project().DataFiles().isEmpty());
    {
        TModalHookScope hook(AddKind(MG_Stab, "K", true));
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    // The first element is spelled std::pair so that the list has a type to deduce; the second can
    // then be a plain brace pair.
    for (auto [group, code] : {std::pair{MG_Gain, "GMAX"}, {MG_Lin, "VSWR"}}) {
        TModalHookScope hook(AddKind(group, code, false));
        ASSERT_NE(form.AddMeasureClick(page), nullptr) << code;
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Three measurements and one data file: the later dialogs used the imported file and did not
    // add it again.
    ASSERT_EQ(form.Project().DataFiles().size(), 1);
    Tdataset *amp = form.Project().DataFiles()[0];
    EXPECT_EQ(amp->Name, "amp");
    TSweep *sweep = form.Project().FindSweep("amp.Freq");
    ASSERT_NE(sweep, nullptr);
    const QList<Tmeasurement *> list = form.Project().Measurements(page);
    ASSERT_EQ(list.size(), 3);
    // The hook leaves the ports alone, so 2 and 1 are what the dialog offers. VSWR belongs to a
    // single port and carries one index.
    const char *const texts[] = {"amp.K[2,1]", "amp.GMAX[2,1]", "amp.VSWR[2]"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(list[i]->Text, texts[i]);
        EXPECT_EQ(list[i]->Source, TMeasureSource(amp));
        EXPECT_EQ(list[i]->Xsweep, sweep);
        EXPECT_EQ(list[i]->results.GetLength(), sweep->count());
        EXPECT_GE(page->Findcurve(QString::fromLatin1(texts[i])), 0);
    }
}

// An equation's letter follows its measurement: gone (its addition undone,
// or deleted from the tree), the equation says so at once on the Errors list
// and its curve empties; back (redone), it is drawn again.
TEST(MeasurementCommands, AnEquationSaysAtOnceThatItsMeasurementWent)
{
    TMainForm form;
    TChartFrame *page = GainPageWithS21(form);
    Tmeasurement *s21 = form.Project().Measurements(page).value(0);
    ASSERT_NE(s21, nullptr);
    TopEquation *eq = form.Project().AddEquation("Twice");
    eq->Line = "A*2";
    // The variable holds the measurement's text beside its pointer. The text can still name the
    // measurement once it is gone, as the message expected below does.
    eq->Vars.push_back({"A", NTfloat, s21, s21->Text});
    TChartFrame *other = AddChart("Double", gtXY);
    auto m = std::make_unique<Tmeasurement>(other, eq);
    m->Group = MG_Equation;
    m->Submeasure = M_EQ;
    m->Text = "Twice";
    m->Xsweep = form.Project().ProjectSweep();
    form.Project().AddMeasurement(other, std::move(m));
    DoSimulate(false);
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("\n").toStdString();
    // A reference kept through undo, redo and deletion: the curve on the other page is emptied and
    // filled again but must stay the same object.
    const Tcurve &twice = *other->XY()->Findcurve("Twice");
    ASSERT_GT(twice.Points.count(), 0);
    // The equation is A*2, so its first point must be twice the first point of the S21 curve on
    // the Gain page.
    EXPECT_NEAR(twice.GetPoint(0).y, 2 * page->XY()->Getcurve(0)->GetPoint(0).y, 1e-9);

    const QString said = "Error in measurement - Twice : Equation Twice: the measurement amp.DB.S[2,1] of A does not exist";
    // Undo1Click takes no page and works on the active one. The step to undo belongs to the Gain
    // page, not to the chart with the equation.
    page->SetActive();
    form.Undo1Click();
    EXPECT_EQ(form.MessageLines(1), QStringList{said});
    EXPECT_EQ(twice.Points.count(), 0) << "no old values left standing";
    form.Redo1Click();
    // The Errors list only grows here: the redo adds no line and does not remove the old one. The
    // deletion below makes it two, the last run three.
    EXPECT_EQ(form.MessageLines(1), QStringList{said}) << "nothing more to say";
    ASSERT_GT(twice.Points.count(), 0) << "drawn again";
    EXPECT_NEAR(twice.GetPoint(0).y, 2 * page->XY()->Getcurve(0)->GetPoint(0).y, 1e-9);

    form.Project().DeleteMeasurement(form.Project().FindchartItem(page)->child(0));
    EXPECT_EQ(form.MessageLines(1), (QStringList{said, said}));
    EXPECT_EQ(twice.Points.count(), 0);
    // R says it again, and nothing else.
    DoSimulate(true);
    EXPECT_EQ(form.MessageLines(1).size(), 3);
}

TEST(MeasurementCommands, OneUndoStepTakesTheMeasurementWithItsCurve)
{
    TMainForm form;
    TChartFrame *page = GainPageWithS21(form);
    // The pair is (measurements, curves), read anew at each call. The cast to int gives it the
    // same type as std::pair(1, 1), which it is compared with.
    const auto state = [&] {
        return std::pair{int(form.Project().Measurements(page).size()), page->Curvecount()};
    };
    ASSERT_EQ(state(), std::pair(1, 1));
    ASSERT_TRUE(page->CanUndo());

    form.Undo1Click();
    // From (1, 1) straight to (0, 0) in one step. Were the curve a step of its own, one of the two
    // would still be 1 here.
    EXPECT_EQ(state(), std::pair(0, 0));
    EXPECT_EQ(form.Project().FindchartItem(page)->childCount(), 0);
    // The addition was the page's one step; making the page did not count as another.
    EXPECT_FALSE(page->CanUndo());
    // A run of every measurement does not bring it back.
    DoSimulate(true);
    EXPECT_EQ(state(), std::pair(0, 0));

    form.Redo1Click();
    EXPECT_EQ(state(), std::pair(1, 1));
    // The measurement is looked up again and no pointer is carried over the undo, which took it
    // out of the project.
    Tmeasurement *back = form.Project().Measurements(page).value(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Text, "amp.DB.S[2,1]");
    EXPECT_EQ(form.Project().FindchartItem(page)->child(0)->text(0), "amp.DB.S[2,1]");
    EXPECT_EQ(page->Model().CurveAt(0)->Legend, "amp.DB.S[2,1]");
    EXPECT_EQ(page->XY()->Getcurve(0)->Points.count(), back->results.GetLength());

    // Undone twice over: gone, back, gone.
    form.Undo1Click();
    form.Redo1Click();
    form.Undo1Click();
    EXPECT_EQ(state(), std::pair(0, 0));
    form.Redo1Click();

    // A measurement deleted from the tree leaves no step that could bring it
    // back half: its curve's deletion is the only thing left to undo.
    form.Project().DeleteMeasurement(form.Project().FindchartItem(page)->child(0));
    EXPECT_EQ(state(), std::pair(0, 0));
    // The loop undoes whatever is left. That can bring the deleted curve back, so the check after
    // it looks at the number of measurements and not at state().
    while (page->CanUndo())
        form.Undo1Click();
    EXPECT_EQ(form.Project().Measurements(page).size(), 0);
}

// The left axis says what the page's first measurement draws: when that
// measurement goes (deleted, or its addition undone) it says what the next
// one draws, or nothing; a title the user typed stays.
TEST(MeasurementCommands, TheLeftAxisTitleGoesWithTheMeasurementItNames)
{
    TMainForm form;
    TChartFrame *page = GainPageWithS21(form);
    const auto left = [page] {
        return std::pair{page->Control().AxisTitle(TChartAxis::Left), page->Control().AxisUnits(TChartAxis::Left)};
    };
    Tmeasurement *s21 = form.Project().Measurements(page).value(0);
    ASSERT_NE(s21, nullptr);
    // The axis words are copied into a value while the measurement exists, because they are
    // compared after the undo has taken it away.
    const TMeasurementAxis gain = MeasurementAxis(*s21);
    // With an empty title the check after the undo would pass without proving anything.
    ASSERT_FALSE(gain.Title.isEmpty());
    EXPECT_EQ(left(), std::pair(gain.Title, gain.Units));

    form.Undo1Click();
    EXPECT_EQ(left(), std::pair(QString(), QString())) << "its addition undone";
    form.Redo1Click();
    EXPECT_EQ(left(), std::pair(gain.Title, gain.Units)) << "and redone";

    {
        TModalHookScope hook([](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.GroupList->setCurrentRow(MG_Port);
            f.SubList->setCurrentRow(0);
            f.Sources->setCurrentIndex(f.Sources->findText("amp"));
            f.SourcesChange();
            f.Xsweeps->setCurrentIndex(f.Xsweeps->findText("Project Frequencies"));
            // S11 without dB is chosen so that its axis words differ from those of S21 in dB.
            f.DbCheckBox->setChecked(false);
            f.ToNode->setValue(1);
            f.FromNode->setValue(1);
            f.OKbuttonClick();
        });
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    Tmeasurement *s11 = form.Project().Measurements(page).value(1);
    ASSERT_NE(s11, nullptr);
    const TMeasurementAxis reflection = MeasurementAxis(*s11);
    // If the two titles were the same, the checks below could not tell which measurement the axis
    // speaks for.
    ASSERT_NE(reflection.Title, gain.Title);
    EXPECT_EQ(left(), std::pair(gain.Title, gain.Units)) << "the first one's words";

    QTreeWidgetItem *chartNode = form.Project().FindchartItem(page);
    // The first child is S21. Once it is gone S11 moves up to be child 0, so the same call further
    // down deletes S11.
    form.Project().DeleteMeasurement(chartNode->child(0));
    EXPECT_EQ(left(), std::pair(reflection.Title, reflection.Units)) << "the one left";
    // This title is no measurement's own, so the deletion that follows must not clear it. Only the
    // title is compared afterwards, not the units.
    page->Control().SetAxisTitle(TChartAxis::Left, "Match");
    form.Project().DeleteMeasurement(chartNode->child(0));
    EXPECT_EQ(left().first, "Match") << "the user's own";
}

// A project saved before measurements had names of their own holds two of
// one name, the second's curve numbered by the page "(1)": read back, the
// second takes the name a new one would and that curve, and each draws
// into its own.
TEST(MeasurementCommands, AnOldProjectsMeasurementsOfOneNameAreReadApart)
{
    QTemporaryDir dir;
    TMainForm form;
    TChartFrame *page = GainPageWithS21(form);
    TSweep *x = form.Project().Addsweep("amp.Freq");
    x->start = 1;
    x->stop = 3;
    // 1 to 3 in steps of 1 gives three points. The project sweep must give another number, which
    // is asserted below, so that the point counts tell the two curves apart.
    x->step = 1;
    {
        TModalHookScope hook([](QDialog &d) { ChooseS21(d, "amp.Freq"); });
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    ASSERT_EQ(form.Project().Measurements(page).value(1)->Text, "amp.DB.S[2,1] (2)");
    const int all = form.Project().Measurements(page).value(0)->results.GetLength();
    ASSERT_NE(all, 3);

    // The project as the older program wrote it.
    const QString fn = dir.filePath("gain.cfg");
    form.ProjectFile().SaveConfig(fn);
    QFile file(fn);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // replace() does nothing when the text is not found, so this makes sure that there is
    // something to rewrite.
    ASSERT_TRUE(text.contains("Text=\"amp.DB.S[2,1] (2)\""));
    // The order matters. First each quoted "amp.DB.S[2,1] (2)" becomes "(1)" without the blank;
    // then the Measurement and Text fields are set back to the plain name. The numbered name stays
    // just where the curve itself is written.
    text.replace("\"amp.DB.S[2,1] (2)\"", "\"amp.DB.S[2,1](1)\"");
    text.replace("Measurement=\"amp.DB.S[2,1](1)\"", "Measurement=\"amp.DB.S[2,1]\"");
    text.replace("Text=\"amp.DB.S[2,1](1)\"", "Text=\"amp.DB.S[2,1]\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    auto *again = qobject_cast<TChartFrame *>(form.Project().FindChart("Gain"));
    ASSERT_NE(again, nullptr);
    const QList<Tmeasurement *> back = form.Project().Measurements(again);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0]->Text, "amp.DB.S[2,1]");
    // Two equal names come in and two different ones go out: the second gets "(2)", the name it
    // had when it was added above.
    EXPECT_EQ(back[1]->Text, "amp.DB.S[2,1] (2)");
    EXPECT_EQ(form.Project().FindchartItem(again)->child(1)->text(0), "amp.DB.S[2,1] (2)");
    ASSERT_EQ(again->Curvecount(), 2) << "no third curve";
    DoSimulate(true);
    const Tcurve *first = again->XY()->Findcurve("amp.DB.S[2,1]");
    const Tcurve *second = again->XY()->Findcurve("amp.DB.S[2,1] (2)");
    ASSERT_TRUE(first && second);
    // Had both measurements drawn into one curve, the counts could not come out as the full sweep
    // for one and three points for the other.
    EXPECT_EQ(first->Points.count(), all);
    EXPECT_EQ(second->Points.count(), 3);
}

TEST(MeasurementCommands, ARestartKeepsEveryNoiseRowAndLeavesThePagesUnchanged)
{
    // The prompt stands outside the block, so it covers both main windows, and the check at the
    // end speaks for the whole restart.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TnoiseDataList rows;
    {
        TMainForm form;
        form.FormActivate();
        // FormActivate reads back the project of the last session, as the second window below
        // relies on. Clearing it gives this test an empty start.
        form.ProjectFile().ClearProject();
        OpenDataFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
        TChartFrame *page = ActiveChartPage();
        ASSERT_NE(page, nullptr);
        // A copy, because the page goes with the first window at the end of the block and the rows
        // are compared after that.
        rows = page->NoiseData;
        TModalHookScope hook(AddKind(MG_Stab, "K", true));
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
        page->SetModified(false); // saved
        EXPECT_TRUE(form.close());
    }
    ASSERT_EQ(rows.size(), 9u); // the noise rows of amp.s2p
    TMainForm form;
    // The second window stands for the program started again; this call alone brings back the page
    // that the first one closed with.
    form.FormActivate();
    auto *amp = qobject_cast<TChartFrame *>(form.Project().FindChart("amp"));
    ASSERT_NE(amp, nullptr);
    ASSERT_EQ(amp->NoiseData.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The project writes 15 significant digits.
        const TnoiseData &a = amp->NoiseData[i], &b = rows[i];
        // The tolerance is relative above 1 and absolute below it: 5e-13 for a value of 50, 1e-14
        // for one of 0.5.
        for (auto [x, y] : {std::pair{a.Freq, b.Freq}, {a.Fmin, b.Fmin}, {a.Rn, b.Rn}, {a.Gopt.r, b.Gopt.r},
                            {a.Gopt.i, b.Gopt.i}})
            EXPECT_NEAR(x, y, 1e-14 * std::max(1.0, std::fabs(y)));
    }
    // Drawing noise circles needs the rows just compared. They are switched off again so that the
    // page is back in its loaded state for the check on IsModified.
    EXPECT_NO_THROW(amp->SetNoiseCircles(true));
    EXPECT_TRUE(amp->NoiseCircles());
    amp->SetNoiseCircles(false);
    // Drawn again with its measurement, the page is as the project holds it.
    ASSERT_EQ(form.Project().Measurements(amp).size(), 1);
    EXPECT_TRUE(form.Project().Measurements(amp)[0]->Done);
    EXPECT_FALSE(amp->IsModified());
    amp->SetActive();
    form.RefreshPageState();
    EXPECT_FALSE(form.windowTitle().contains('*')) << form.windowTitle().toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Closing hands the project on to the next start, as the first half of this test shows, so it
    // is emptied first.
    form.ProjectFile().ClearProject();
    form.close();
}

TEST(MeasurementCommands, ApplyAddsEachMeasurementAndOkTheLast)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
    TChartFrame *page = ActiveChartPage();
    ASSERT_NE(page, nullptr);
    // A failed ASSERT in here returns from choose and not from the hook that called it.
    const auto choose = [](TMeasureForm &f, TmeasureGroup group, const char *code) {
        f.GroupList->setCurrentRow(group);
        const QList<QListWidgetItem *> found = f.SubList->findItems(code, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << code;
        f.SubList->setCurrentItem(found.first());
    };
    {
        // K, Apply, GMSG, Apply, FMIN, OK: three measurements, each its own curve.
        TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.ImportButton->click();
            choose(f, MG_Stab, "K");
            f.ApplyButton->click();
            choose(f, MG_Gain, "GMSG");
            // Apply has to be ready again after a new choice. click() on a disabled button does
            // nothing, so without this check a missing measurement would show up much later.
            ASSERT_TRUE(f.ApplyButton->isEnabled());
            f.ApplyButton->click();
            choose(f, MG_Noise, "FMIN");
            // Here the button is clicked and not its handler called, so its enabled state counts
            // as it does for a user.
            f.OKbutton->click();
        });
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    QList<Tmeasurement *> list = form.Project().Measurements(page);
    ASSERT_EQ(list.size(), 3);
    const char *const texts[] = {"amp.K[2,1]", "amp.GMSG[2,1]", "amp.FMIN[2,1]"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i]->Text, texts[i]);
        EXPECT_GE(page->Findcurve(QString::fromLatin1(texts[i])), 0) << texts[i];
    }
    {
        // Apply, then OK with nothing changed: added once, not twice.
        TModalHookScope hook([&](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            choose(f, MG_Lin, "VSWR");
            f.ApplyButton->click();
            // The choice was already added by Apply, so OK just closes the dialog. The command
            // still returns a measurement, and the count goes from three to four, not five.
            f.OKbutton->click();
        });
        ASSERT_NE(form.AddMeasureClick(page), nullptr);
    }
    // The list taken before was a copy of that moment, so it is fetched again.
    list = form.Project().Measurements(page);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[3]->Text, "amp.VSWR[2]");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// Group delay is one rule in the program: Functions > Group Delay and the GD
// measurement (Add Measurement > Linear > GD, 1 to 2) read scikit-rf's group
// delay of amp.s2p at every frequency of the file (the unwrapped phase's
// slope from each point's two neighbours, one-sided at the ends), so they
// agree with each other at every point.
TEST(MeasurementCommands, GroupDelayIsOneRuleAsScikitRfHasIt)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const AmpReference ref;
    OpenDataFile(QString(TRELLIN_FIXTURES) + "/analysis/amp.s2p");
    TChartFrame *amp = ActiveChartPage();
    ASSERT_NE(amp, nullptr);
    {
        TModalHookScope hook([](QDialog &d) {
            auto &f = dynamic_cast<TMeasureForm &>(d);
            f.ImportButton->click();
            f.GroupList->setCurrentRow(MG_Lin);
            f.SubList->setCurrentItem(f.SubList->findItems("GD", Qt::MatchExactly).value(0));
            // From 1 to 2 is the delay of S21, which is compared below with the reference's row 1,
            // column 0.
            f.FromNode->setValue(1);
            f.ToNode->setValue(2);
            f.OKbuttonClick();
        });
        ASSERT_NE(form.AddMeasureClick(amp), nullptr);
    }
    const Tmeasurement *gd = form.Project().Measurements(amp).value(0);
    ASSERT_NE(gd, nullptr);
    EXPECT_EQ(gd->Units, "pS");
    ASSERT_EQ(gd->results.GetLength(), int(ref.points.size()));

    // The command takes its data from the active page and puts its own chart in front, which is
    // why the page is asked for again after the trigger.
    amp->SetActive();
    form.Action("Functions/Group Delay")->trigger();
    TChartFrame *chart = ActiveChartPage();
    // If no chart had been opened, the active page would still be amp, and the checks below would
    // look at the wrong curves.
    ASSERT_TRUE(chart && chart != amp && chart->XY());
    EXPECT_EQ(chart->XY()->LeftUnits, "pS");
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const QString name = QStringLiteral("S[%1,%2]").arg(r + 1).arg(c + 1);
            SCOPED_TRACE(name.toStdString());
            const Tcurve *curve = chart->XY()->Findcurve(name);
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(curve->PointCount(), int(ref.points.size()));
            for (std::size_t i = 0; i < ref.points.size(); ++i) {
                // The reference is in seconds and hertz, the chart in pS and GHz: 1.2785e-11 s
                // times 1e12 is 12.785, and 1e10 Hz over 1e9 is 10.
                const double want = ref.points[i].GD[r][c] * 1e12;
                EXPECT_DOUBLE_EQ(curve->GetPoint(int(i)).x, ref.points[i].f / 1e9);
                // The tolerance is relative, one part in 1e9: about 1.3e-8 for a delay of 12.785.
                EXPECT_NEAR(curve->GetPoint(int(i)).y, want, 1e-9 * std::fabs(want)) << ref.points[i].f;
                // Functions > Group Delay draws all four parameters, the GD measurement just
                // S[2,1], so it joins the comparison at r = 1, c = 0.
                if (r == 1 && c == 0) {
                    EXPECT_NEAR(gd->results[int(i)].r, want, 1e-9 * std::fabs(want)) << ref.points[i].f;
                }
            }
        }
    // 12.785 ps at 10 GHz, 22.503 at 4 GHz, as the user compared them.
    EXPECT_NEAR(gd->results[9].r, 12.7847, 1e-4);
    // Index 3 is 4 GHz and index 9 is 10 GHz. These fixed numbers do not come from AmpReference,
    // so they would also catch a wrong reference or a wrong scale.
    EXPECT_NEAR(gd->results[3].r, 22.5028, 1e-4);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}
