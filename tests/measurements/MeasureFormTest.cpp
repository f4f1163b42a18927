// The measurement dialog driven through its controls: names composed from
// source, dB, modifier, kind and ports; every refusal of Apply with its
// message and the measurement left as it was; the lists it offers; an
// existing measurement shown as stored.
#include <gtest/gtest.h>

#include "FakeProject.h"
#include "measurements/MeasureForm.h"
#include "platform/UserPrompt.h"

#include <QButtonGroup>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

namespace {

// Chooses a group and a kind the way a click does.
void ChooseKind(TMeasureForm &f, TmeasureGroup g, const QString &code)
{
    // The enumerator serves as the row number, so the dialog must list the groups in the order of
    // TmeasureGroup. The group is set first because the kind is then looked up in that group's
    // list.
    f.GroupList->setCurrentRow(g);
    const QList<QListWidgetItem *> found = f.SubList->findItems(code, Qt::MatchExactly);
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with
    // the old kind.
    ASSERT_FALSE(found.isEmpty()) << code.toStdString();
    f.SubList->setCurrentItem(found.first());
}

void ChooseSource(TMeasureForm &f, const QString &name)
{
    const int i = f.Sources->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    f.Sources->setCurrentIndex(i);
    // The handler is called directly, so the choice takes effect even if the index was already i.
    f.SourcesChange();
}

// A four-port Touchstone file of one frequency.
QString FourPort(const QTemporaryDir &dir)
{
    const QString fn = dir.filePath("quad.s4p");
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray text = "# GHz S MA R 50\n1";
    // Sixteen pairs of magnitude and angle make the 4 by 4 matrix. Breaks come before pairs 4, 8
    // and 12, so each matrix row has its own line, the first one sharing it with the frequency.
    for (int i = 0; i < 16; ++i)
        text += (i % 4 == 0 && i > 0 ? "\n " : " ") + QByteArray("0.5 0");
    f.write(text + "\n");
    return fn;
}

// What a refused Apply must leave alone. The defaulted comparison goes member by member. The
// results are represented by their number of points, not by their values.
struct TState {
    std::string Text;
    TmeasureGroup Group;
    TSubmeasure Submeasure;
    int From, FTo;
    bool IsdB;
    TSweep *Xsweep;
    TMeasureSource Source;
    int Results;
    bool operator==(const TState &) const = default;
};

TState StateOf(const Tmeasurement &m)
{
    return {m.Text, m.Group, m.Submeasure, m.From, m.FTo, m.IsdB, m.Xsweep, m.Source, m.results.GetLength()};
}

} // namespace

TEST(MeasureForm, NamesAreComposedFromSourceFlagsKindAndPorts)
{
    TFakeProject project;
    TChartFrame *xy = project.AddChart("Gain", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    // The name says what is drawn on this XY page: "DB." and the modifier's
    // word only where the kind takes them (the box ticked or not).
    struct TCase {
        bool dB;
        int modifier;
        TmeasureGroup group;
        const char *code;
        int to, from;
        const char *text;
        bool drawnInDb;
    };
    // The name puts the To port first: to 1 and from 2 give "Y[1,2]". A ticked box is dropped
    // where dB makes no sense, so dB with the angle gives "amp.ANG.S[2,1]". VSWR and ZIN name one
    // port, the To port, whatever From holds. K takes neither dB nor a modifier, while GU takes dB
    // but no modifier.
    const TCase cases[] = {
        {true, 0, MG_Port, "S", 2, 1, "amp.DB.S[2,1]", true},
        {false, 1, MG_Port, "S", 1, 1, "amp.ANG.S[1,1]", false},
        {true, 1, MG_Port, "S", 2, 1, "amp.ANG.S[2,1]", false},
        {false, 2, MG_Port, "Y", 1, 2, "amp.RE.Y[1,2]", false},
        {true, 3, MG_Port, "Z", 2, 2, "amp.DB.IM.Z[2,2]", true},
        {true, 0, MG_Lin, "VSWR", 2, 1, "amp.VSWR[2]", false},
        {false, 0, MG_Lin, "ZIN", 1, 2, "amp.ZIN[1]", false},
        {false, 2, MG_Lin, "ZODD", 2, 1, "amp.RE.ZODD[2,1]", false},
        {true, 3, MG_Lin, "ZEVEN", 2, 1, "amp.DB.IM.ZEVEN[2,1]", true},
        {false, 1, MG_Noise, "GOPT", 2, 1, "amp.ANG.GOPT[2,1]", false},
        {false, 2, MG_Stab, "K", 2, 1, "amp.K[2,1]", false},
        {true, 2, MG_Stab, "K", 2, 1, "amp.K[2,1]", false},
        {false, 2, MG_Gain, "GU", 2, 1, "amp.GU[2,1]", false},
        {true, 2, MG_Gain, "GU", 2, 1, "amp.DB.GU[2,1]", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        Tmeasurement m(xy, TMeasureSource{});
        TMeasureForm f;
        // False prepares the dialog for a new measurement; the null says there is no tree node to
        // rename.
        f.Prepare(&m, false, nullptr);
        ChooseKind(f, c.group, c.code);
        ChooseSource(f, "amp");
        f.DbCheckBox->setChecked(c.dB);
        f.ModifierItems->button(c.modifier)->setChecked(true);
        f.ToNode->setValue(c.to);
        f.FromNode->setValue(c.from);
        f.ApplyButtonClick();
        EXPECT_EQ(m.Text, c.text);
        EXPECT_EQ(m.MText, c.code);
        EXPECT_EQ(m.FTo, c.to);
        EXPECT_EQ(m.From, c.from);
        EXPECT_EQ(m.Group, c.group);
        EXPECT_EQ(m.Source, TMeasureSource(amp));
        EXPECT_EQ(m.Xsweep, project.projectSweep);
        // IsdB stores whether the curve is really in dB, not the state of the box: in the third
        // row the box is ticked, but the angle keeps IsdB false.
        EXPECT_EQ(m.IsdB, c.drawnInDb);
        // The expected state comes from the same rule tables the program uses, so a kind whose
        // rule changes needs no extra column here.
        EXPECT_EQ(f.DbCheckBox->isEnabled(), TakesDb(m.Submeasure, false, TcomplexMod(c.modifier)));
        EXPECT_EQ(f.Modifier->isEnabled(), MeasureKindInfo(m.Submeasure).modifier);
        // The modifier is stored even when the kind ignores it: K with modifier 2 is named
        // "amp.K[2,1]" but keeps 2 in ComplexMod.
        EXPECT_EQ(int(m.ComplexMod), c.modifier);
        EXPECT_TRUE(m.enabled);
        // After a successful Apply nothing is pending, so the button is disabled again.
        EXPECT_FALSE(f.ApplyButton->isEnabled());
    }
    // The single-port kinds show one spin edit, labelled "Port".
    Tmeasurement m(xy, TMeasureSource{});
    TMeasureForm f;
    f.Prepare(&m, false, nullptr);
    ChooseKind(f, MG_Lin, "VSWR");
    EXPECT_TRUE(f.FromNode->isHidden());
    EXPECT_EQ(f.ToLabel->text(), "Port");
    // Going back to a two-port kind must undo the single-port layout: the From edit returns and
    // the label changes back.
    ChooseKind(f, MG_Port, "S");
    EXPECT_FALSE(f.FromNode->isHidden());
    EXPECT_EQ(f.ToLabel->text(), "To Port");
}

TEST(MeasureForm, ARefusedApplyChangesNothingAndSaysWhy)
{
    TFakeProject project;
    TChartFrame *xy = project.AddChart("Gain", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    struct TCase {
        const char *why;
        // Brings a prepared dialog into the state that Apply has to refuse.
        std::function<void(TMeasureForm &)> set;
    };
    const TCase cases[] = {
        {"Measurement requires vector chart.",
         [](TMeasureForm &f) {
             // The page is an XY chart, so a circle kind has nowhere to be drawn.
             ChooseKind(f, MG_Circ, "ISTB");
             f.ToNode->setValue(2);
         }},
        // A time kind with only frequency sweeps in the project: no X sweep to offer.
        {"No X sweep defined.",
         [](TMeasureForm &f) {
             ChooseKind(f, MG_Time, "TSTP");
             EXPECT_EQ(f.Xsweeps->count(), 0);
         }},
        {"Measurement requires \"From\" port be different to \"To\" port.",
         [](TMeasureForm &f) {
             ChooseKind(f, MG_Stab, "K");
             // K is measured between two ports, so 2 and 2 must be refused.
             f.FromNode->setValue(2);
             f.ToNode->setValue(2);
         }},
        // The source was chosen and then left the project.
        {"Invalid measurement source !",
         [&project](TMeasureForm &f) {
             ChooseKind(f, MG_Port, "S");
             // This destroys the data set while the measurement and "amp" still hold its address.
             // From here on that address may be compared but not followed.
             project.datasets.clear();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.why);
        // Loads the data set again if the case before removed it, so the table can be reordered or
        // extended.
        if (project.datasets.empty())
            amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
        Tmeasurement m(xy, TMeasureSource{amp});
        m.Text = "amp.DB.S[2,1]";
        m.IsdB = true;
        m.FTo = 2;
        // One result point, so that an Apply which clears the results before refusing shows up in
        // the state.
        m.results.Additem(1, 0);
        m.Done = true;
        // Taken before Prepare, so a change made while the dialog is being filled is caught as
        // well.
        const TState before = StateOf(m);
        TMeasureForm f;
        f.Prepare(&m, true, nullptr);
        c.set(f);
        // Called directly, Apply reports a refusal by throwing. OK goes through the same checks
        // but turns the exception into a prompt, which is tested further down.
        try {
            f.ApplyButtonClick();
            ADD_FAILURE() << "Apply passed";
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()), c.why);
        }
        EXPECT_TRUE(StateOf(m) == before);
        EXPECT_TRUE(m.Done);

        // OK shows the same message and keeps the dialog open.
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        f.OKbuttonClick();
        EXPECT_NE(f.result(), QDialog::Accepted);
        // Comparing the whole list also proves that the message was shown once and not repeated.
        EXPECT_EQ(prompt.shown, QStringList{c.why});
    }
}

TEST(MeasureForm, OffersSchematicsThenDataFilesThatHaveThePortsTheKindNeeds)
{
    QTemporaryDir dir;
    TFakeProject project;
    TChartFrame *xy = project.AddChart("Gain", gtXY);
    project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    project.AddTouchstone("quad", FourPort(dir));
    project.schematics.push_back(std::make_unique<TFakeSchematic>());
    project.schematics.back()->name = "Filter";
    project.schematics.push_back(std::make_unique<TFakeSchematic>());
    project.schematics.back()->name = "Stub";
    // With one port, "Stub" is offered for S but must vanish for K, which needs two.
    project.schematics.back()->ports = 1;
    TSweep *time = project.AddSweep("Pulse", 0, 10, 1);
    // The type decides where a sweep is offered: "Pulse" appears for the time kinds, and "Project
    // Frequencies" for the others.
    time->sweeptype = st_time;

    Tmeasurement m(xy, TMeasureSource{});
    TMeasureForm f;
    f.Prepare(&m, false, nullptr);
    const auto sources = [&f] {
        QStringList l;
        for (int i = 0; i < f.Sources->count(); ++i)
            l.append(f.Sources->itemText(i));
        return l;
    };
    ChooseKind(f, MG_Port, "S");
    // Schematics come first, then data files, each in the order they were added.
    EXPECT_EQ(sources(), (QStringList{"Filter", "Stub", "amp", "quad"}));
    ChooseKind(f, MG_Stab, "K");
    EXPECT_EQ(sources(), (QStringList{"Filter", "amp", "quad"}));
    ChooseKind(f, MG_MM, "SDD");
    // Mixed-mode kinds pair up the ports, so they need a source with four of them.
    EXPECT_EQ(sources(), QStringList{"quad"});
    // A four-port source: the mixed-mode ports run from 1 to 2.
    EXPECT_EQ(f.FromNode->maximum(), 2);
    EXPECT_EQ(f.ToNode->maximum(), 2);
    EXPECT_EQ(f.Xsweeps->currentText(), "Project Frequencies");
    ChooseKind(f, MG_Time, "TIMP");
    EXPECT_EQ(f.Xsweeps->count(), 1);
    EXPECT_EQ(f.Xsweeps->currentText(), "Pulse");
    // The label changes its meaning with the kind; for this one it asks for the normalisation
    // impedance.
    EXPECT_EQ(f.Complbl->text(), "Normalisation Z");

    // A schematic page is a source like any other: S[2,1] of "Filter".
    ChooseKind(f, MG_Port, "S");
    ChooseSource(f, "Filter");
    // The range follows the chosen source: "Filter" reports two ports.
    EXPECT_EQ(f.ToNode->maximum(), 2);
    f.ToNode->setValue(2);
    f.FromNode->setValue(1);
    f.ApplyButtonClick();
    // The dB box and the modifier were left untouched, so neither adds a word to the name.
    EXPECT_EQ(m.Text, "Filter.S[2,1]");
    // The cast is needed because a source holds a TSchematicSource pointer, not one to the derived
    // fake.
    EXPECT_EQ(m.Source, TMeasureSource(static_cast<TSchematicSource *>(project.schematics[0].get())));

    // Reopened, a mixed-mode measurement keeps the halved port range.
    Tmeasurement mm(xy, TMeasureSource{project.datasets[1].get()});
    mm.Text = "quad.SDD[2,1]";
    mm.Group = MG_MM;
    mm.Submeasure = M_SDD;
    mm.FTo = 2;
    TMeasureForm reopened;
    reopened.Prepare(&mm, true, nullptr);
    EXPECT_EQ(reopened.ToNode->maximum(), 2);
    EXPECT_EQ(reopened.ToNode->value(), 2);

    // The equation group lists the output equations.
    project.equations.push_back(std::make_unique<TopEquation>("Twice"));
    ChooseKind(f, MG_Equation, "UDEQ");
    EXPECT_EQ(sources(), QStringList{"Twice"});
    // An equation has no ports, so both port edits disappear.
    EXPECT_TRUE(f.FromNode->isHidden());
    EXPECT_TRUE(f.ToNode->isHidden());
}

TEST(MeasureForm, AnExistingMeasurementShowsAsStoredAndApplyRenamesItsCurveAndNode)
{
    TFakeProject project;
    TChartFrame *xy = project.AddChart("Gain", gtXY);
    TtouchstoneFile *amp = project.AddTouchstone("amp", Fixture("analysis/amp.s2p"));
    project.AddTouchstone("other", Fixture("analysis/amp.s2p"));
    TSweep *narrow = project.AddSweep("Narrow", 1, 2, 0.5);
    TSweep *bias = project.AddSweep("Bias", 1, 3, 1);
    // A parameter sweep is offered in the second sweep list, not as the X sweep.
    bias->sweeptype = st_parameter;

    Tmeasurement m(xy, TMeasureSource{amp});
    m.Text = "amp.RE.Y[1,2]";
    m.Group = MG_Port;
    m.Submeasure = M_Y;
    // The stored ports must agree with the name: To is 1 and From is 2 in "Y[1,2]".
    m.From = 2;
    m.FTo = 1;
    m.IsdB = false;
    m.ComplexMod = CM_re;
    m.Xsweep = narrow;
    m.Sweep = bias;
    // The curve carries the measurement's name, which is what ties the two together, so a new name
    // has to reach the curve as well.
    xy->AddCurve("amp.RE.Y[1,2]", "");
    QTreeWidgetItem node(QStringList{"amp.RE.Y[1,2]"});

    TMeasureForm f;
    f.Prepare(&m, true, &node);
    EXPECT_EQ(f.windowTitle(), "Measurement - amp.RE.Y[1,2]");
    EXPECT_EQ(f.GroupList->currentItem()->text(), "Port");
    EXPECT_EQ(f.SubList->currentItem()->text(), "Y");
    EXPECT_EQ(f.Sources->currentText(), "amp");
    EXPECT_EQ(f.Xsweeps->currentText(), "Narrow");
    EXPECT_EQ(f.ParamSweeps->currentText(), "Bias");
    // The first entry stands for no parameter sweep; choosing it below stores null in the
    // measurement.
    EXPECT_EQ(f.ParamSweeps->itemText(0), "None");
    EXPECT_EQ(f.FromNode->value(), 2);
    EXPECT_EQ(f.ToNode->value(), 1);
    EXPECT_EQ(f.ModifierItems->checkedId(), int(CM_re));
    EXPECT_TRUE(f.Modifier->isEnabled());
    EXPECT_FALSE(f.DbCheckBox->isChecked());
    // Filling the controls from the measurement must not count as an edit, or the dialog would
    // open with changes pending.
    EXPECT_FALSE(f.ApplyButton->isEnabled());
    EXPECT_FALSE(f.Changed);

    ChooseSource(f, "other");
    // Linear magnitude has no word in the name, so "RE" goes, and with dB ticked "amp.RE.Y[1,2]"
    // becomes "other.DB.Y[1,2]".
    f.ModifierItems->button(CM_linmag)->setChecked(true);
    f.DbCheckBox->setChecked(true);
    f.ParamSweeps->setCurrentIndex(0);
    f.OKbuttonClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(m.Text, "other.DB.Y[1,2]");
    EXPECT_EQ(m.Sweep, nullptr);
    // Changing the source does not reset the X sweep.
    EXPECT_EQ(m.Xsweep, narrow);
    EXPECT_EQ(node.text(0), "other.DB.Y[1,2]");
    // Findcurve gives -1 for a name it does not find. The new name sits at index 0, so the curve
    // was renamed and not added beside the old one.
    EXPECT_EQ(xy->Findcurve("amp.RE.Y[1,2]"), -1);
    EXPECT_EQ(xy->Findcurve("other.DB.Y[1,2]"), 0);

    // On a Smith page the modifier is offered disabled.
    TChartFrame *smith = project.AddChart("Match", gtSmith);
    Tmeasurement s11(smith, TMeasureSource{amp});
    s11.Text = "amp.S[1,1]";
    // The same dialog is prepared a second time, so nothing of the first measurement may linger in
    // its controls.
    f.Prepare(&s11, true, nullptr);
    EXPECT_FALSE(f.Modifier->isEnabled());
}

TEST(MeasureForm, WithoutASourceItSaysHowToGetOneAndImportsThePagesOwnFile)
{
    TFakeProject project;
    TChartFrame *page = project.AddChart("amp", gtSmith);
    // The page knows the file it was made from, but no data set exists yet. This is what makes the
    // dialog offer the import.
    page->Filename = Fixture("analysis/amp.s2p");
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);

    Tmeasurement m;
    m.Chart = page;
    TMeasureForm f;
    f.Prepare(&m, false, nullptr);
    EXPECT_EQ(f.Sources->count(), 0);
    EXPECT_FALSE(f.SourceNote->isHidden());
    EXPECT_TRUE(f.SourceNote->text().contains("amp.s2p")) << f.SourceNote->text().toStdString();
    // Without a source there is nothing to name or draw, so both buttons stay disabled until the
    // import.
    EXPECT_FALSE(f.OKbutton->isEnabled());
    EXPECT_FALSE(f.ApplyButton->isEnabled());
    ASSERT_FALSE(f.ImportButton->isHidden());
    EXPECT_EQ(f.ImportButton->text(), "Import amp.s2p as data file");

    // One click: the file is a data file, the source, and its sweep the X sweep.
    f.ImportButton->click();
    ASSERT_EQ(project.datasets.size(), 1u);
    EXPECT_EQ(f.Sources->currentText(), "amp");
    EXPECT_EQ(f.Xsweeps->currentText(), "amp.Freq");
    // A new measurement on a two-port source starts at transmission, to port 2 from port 1, and so
    // is named "amp.S[2,1]".
    EXPECT_EQ(f.ToNode->value(), 2);
    EXPECT_EQ(f.FromNode->value(), 1);
    EXPECT_TRUE(f.SourceNote->isHidden());
    EXPECT_TRUE(f.ImportButton->isHidden());
    EXPECT_TRUE(f.OKbutton->isEnabled());
    f.OKbuttonClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(m.Text, "amp.S[2,1]");
    EXPECT_EQ(m.Xsweep, project.FindSweep("amp.Freq"));
    EXPECT_TRUE(prompt.shown.isEmpty());

    // The next measurement of the page starts from its file's data set, also
    // when another data file comes first, and from the K factor's ports.
    project.datasets.insert(project.datasets.begin(), std::make_unique<TtouchstoneFile>());
    project.datasets.front()->ImportFile(Fixture("analysis/amp.s2p"));
    project.datasets.front()->Name = "bench";
    // Both data sets were read from the same file. The changed filename leaves "amp" as the one
    // that matches the page's file.
    project.datasets.front()->filename = "bench.s2p";
    Tmeasurement k;
    k.Chart = page;
    f.Prepare(&k, false, nullptr);
    ChooseKind(f, MG_Stab, "K");
    EXPECT_EQ(f.Sources->currentText(), "amp");
    EXPECT_EQ(f.Xsweeps->currentText(), "amp.Freq");
    f.OKbuttonClick();
    // K rejects equal ports, so the starting values must already differ for OK to pass untouched.
    EXPECT_EQ(k.Text, "amp.K[2,1]");
}

TEST(MeasureForm, ANoteForEveryKindOfMissingSourceAndAFileThatCannotBeRead)
{
    TFakeProject project;
    TChartFrame *plain = project.AddChart("Gain", gtXY);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Tmeasurement m;
    m.Chart = plain;
    TMeasureForm f;
    f.Prepare(&m, false, nullptr);
    struct TCase {
        TmeasureGroup group;
        const char *code;
        const char *says;
    };
    // The project has no source at all, and each group must explain this in its own terms instead
    // of with one general note.
    const TCase cases[] = {
        {MG_Port, "S", "Import a Touchstone or MDIF file with Import on the Data Files node"},
        {MG_Stab, "K", "has the 2 ports this measurement needs"},
        {MG_LPull, "LPSP", "no load-pull data file"},
        {MG_Equation, "UDEQ", "no output equation"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.code);
        ChooseKind(f, c.group, c.code);
        EXPECT_FALSE(f.SourceNote->isHidden());
        EXPECT_TRUE(f.SourceNote->text().contains(c.says)) << f.SourceNote->text().toStdString();
        // This page has no file of its own, so there is nothing to import with one click.
        EXPECT_TRUE(f.ImportButton->isHidden());
        EXPECT_FALSE(f.OKbutton->isEnabled());
    }

    // A page whose file has gone: the import says why and changes nothing.
    TChartFrame *gone = project.AddChart("old", gtSmith);
    // The folder does not exist, so reading the file is bound to fail.
    gone->Filename = QDir::temp().filePath("no such folder/old.s2p");
    Tmeasurement n;
    n.Chart = gone;
    f.Prepare(&n, false, nullptr);
    f.ImportButton->click();
    ASSERT_EQ(prompt.shown.size(), 1);
    // The test fixes the first line of the message; the reason that follows is left open.
    EXPECT_TRUE(prompt.shown[0].startsWith("\"" + gone->Filename + "\" could not be imported.\n"))
        << prompt.shown[0].toStdString();
    // The failed import must leave no empty data set behind that could be offered as a source.
    EXPECT_TRUE(project.datasets.empty());
    EXPECT_EQ(f.Sources->count(), 0);
    EXPECT_FALSE(f.OKbutton->isEnabled());
}
