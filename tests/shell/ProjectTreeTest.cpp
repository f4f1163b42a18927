// The project tree: naming rules, the rename box, deleting with its questions.
#include "ProjectFixture.h"

#include "numeric/Errors.h"

#include <gtest/gtest.h>

TEST(ProjectTree, StartsWithTheProjectSweepOnly)
{
    TProjectFixture f;
    ASSERT_EQ(f.project->Sweeps().size(), 1);
    EXPECT_EQ(f.project->ProjectSweep()->name, "Project Frequencies");
    EXPECT_EQ(f.project->ProjectSweep()->Units, "GHz");
    // The lookup ignores case, so Addsweep hands back the existing sweep instead of adding a
    // second one that differs only in capitals.
    EXPECT_EQ(f.project->Addsweep("project frequencies"), f.project->ProjectSweep());
    EXPECT_EQ(f.project->Sweeps().size(), 1);
}

TEST(ProjectTree, ChartNamesAreNumberedWithoutSeparator)
{
    TProjectFixture f;
    for (int i = 0; i < 3; ++i)
        f.project->AddChart("NewChart", 1);
    QStringList names;
    for (QWidget *p : f.project->Charts())
        names.append(f.project->FindchartItem(p)->text(0));
    // The first chart keeps the bare name and later ones get a number straight after it, unlike
    // the underscore form that MakeUniqueName gives for "amp" when its second argument is false.
    EXPECT_EQ(names, (QStringList{"NewChart", "NewChart1", "NewChart2"}));
    EXPECT_EQ(f.project->ChartMeasCount("none"), 0);
    EXPECT_EQ(f.project->FindChart("newchart1"), f.project->Charts()[1]);
}

TEST(ProjectTree, NewSweepTakesAFreeName)
{
    TProjectFixture f;
    // Answers must be queued before the action runs, because the name box takes them from the
    // front during the call and treats an empty queue as Cancel.
    f.names.push_back(QString("Sweep1"));
    TSweep *first = f.project->NewSweepAction();
    EXPECT_EQ(first->name, "Sweep1");
    // The last part is the name the tree suggested, not the queued answer: the fixture logs the
    // box before it overwrites the value.
    EXPECT_EQ(f.boxes.last(), "New Sweep|Enter Sweep name|Sweep1");
    f.names.push_back(QString("Sweep1"));
    // A taken name is not asked for again here: "Sweep1" gets a 1 appended and becomes "Sweep11".
    // A second box would have found the queue empty and returned null.
    EXPECT_EQ(f.project->NewSweepAction()->name, "Sweep11");
    f.names.push_back(std::nullopt);
    EXPECT_EQ(f.project->NewSweepAction(), nullptr);
    // The three are the project sweep, "Sweep1" and "Sweep11"; the cancelled box added nothing.
    EXPECT_EQ(f.project->Sweeps().size(), 3);
}

TEST(ProjectTree, UniqueNamesOverTheWholeTree)
{
    TProjectFixture f;
    f.project->AddLimit("amp");
    // The name is in use by a limit, so a new one is formed: false puts an underscore before the
    // number, true does not. A free name comes back unchanged.
    EXPECT_EQ(f.project->MakeUniqueName("amp", false), "amp_1");
    EXPECT_EQ(f.project->MakeUniqueName("free", false), "free");
    EXPECT_EQ(f.project->MakeUniqueName("amp", true), "amp1");
}

TEST(ProjectTree, AddLimitKeepsNamesUnique)
{
    TProjectFixture f;
    TLimit *a = f.project->AddLimit("Mask");
    auto other = std::make_unique<TLimit>("MASK");
    // The pointer is passed without std::move, so AddLimit works on the caller's own unique_ptr.
    // On a clash, here "MASK" against "Mask", it returns the limit already held and leaves the new
    // one with the caller.
    EXPECT_EQ(f.project->AddLimit(other), a);
    EXPECT_NE(other, nullptr); // handed back to the caller
    EXPECT_EQ(ProjectLimits().Count(), 1);
}

TEST(ProjectTree, RenameRefusesTakenNamesAndAsksAgain)
{
    TProjectFixture f;
    f.project->AddLimit("mask");
    // "Charts" is the name of a root node, which shows that the roots count as taken names too.
    // The second answer is free and ends the loop.
    f.names.push_back(QString("Charts"));
    f.names.push_back(QString("upper"));
    f.project->RenameLimit("MASK");
    ASSERT_EQ(f.boxes.size(), 2);
    // The limit is found as "MASK", but the box starts with its stored spelling. After a refusal
    // the box starts with the refused name instead.
    EXPECT_EQ(f.boxes[0], "Rename Limit|Enter new name or press cancel|mask");
    EXPECT_EQ(f.boxes[1], "Rename Limit|An object with name \"Charts\" already exists. Enter new name|Charts");
    EXPECT_EQ(ProjectLimits().MItems(0)->Name(), "upper");
    EXPECT_NE(f.project->FindItem(f.project->Roots().Limits, "upper"), nullptr);
}

TEST(ProjectTree, ProjectSweepCannotBeRenamedOrDeleted)
{
    TProjectFixture f;
    EXPECT_THROW(f.project->RenameSweep("Project Frequencies"), ETrellinError);
    EXPECT_THROW(f.project->DeleteSweep(f.project->FindItem(f.project->Roots().Sweeps, "Project Frequencies"), true),
                 ETrellinError);
    f.project->Addsweep("a");
    // Deleting all sweeps passes over the project sweep without throwing, whereas naming it
    // directly is refused with an exception. Only "a" goes.
    f.project->DeleteAllSweeps();
    ASSERT_EQ(f.project->Sweeps().size(), 1);
    EXPECT_EQ(f.project->Sweeps()[0]->name, "Project Frequencies");
}

namespace {

// A project with the data files amp, amp_1 and preamp, each with its
// ".Freq" sweep, and a chart "c" whose measurements record their curves'
// deletion.
struct TDataFileProject : TProjectFixture {
    QWidget *chart = nullptr;
    // Filled by the DeleteCurve callback in the order of the calls, so tests can check the
    // sequence as well as the names.
    QStringList deletedCurves;

    TDataFileProject()
    {
        // The names overlap on purpose: "amp" begins "amp_1" and "amplifier" and ends "preamp".
        // Matching by prefix or substring would therefore pick up sweeps or measurements of the
        // wrong file.
        for (const char *name : {"amp", "amp_1", "preamp"}) {
            auto d = CreateDataset("SNP");
            // The name has to be set before the move, since d is empty afterwards.
            d->Name = name;
            project->AddDataFile(std::move(d));
            project->Addsweep(QString(name) + ".Freq");
        }
        project->Addsweep("amplifier");
        chart = project->AddChart("c", 1);
        project->DeleteCurve = [this](QWidget *, const QString &name) { deletedCurves << name; };
    }
    Tdataset *Data(const char *name) const { return project->FindDataFile(name); }
    // Source and sweep are looked up separately, so a measurement of one file can run over another
    // file's sweep. Both must already be in the project when this is called.
    void AddMeasurement(const char *text, const char *source, const char *xsweep)
    {
        auto m = std::make_unique<Tmeasurement>();
        m->Text = text;
        m->Source = Data(source);
        m->Xsweep = project->FindSweep(xsweep);
        project->AddMeasurement(chart, std::move(m));
    }
    QStringList SweepNames() const
    {
        QStringList r;
        for (const TSweep *s : project->Sweeps())
            r << s->name;
        return r;
    }
    QTreeWidgetItem *Node(const char *name) const { return project->FindItem(project->Roots().DataFiles, name); }
};

} // namespace

TEST(ProjectTree, DeletingADataFileTakesOnlyItsOwnSweepAfterAsking)
{
    TDataFileProject f;
    f.prompt.answers.push_back(pbNo);
    f.project->DeleteDataFile(f.Node("amp"));
    EXPECT_EQ(f.prompt.asked.last(), "Delete \"amp\" ?");
    EXPECT_NE(f.Data("amp"), nullptr);

    f.prompt.answers.push_back(pbYes);
    f.project->DeleteDataFile(f.Node("amp"));
    EXPECT_EQ(f.Data("amp"), nullptr);
    // Only "amp.Freq" goes with its file; the three sweeps with similar names stay, in their old
    // order.
    EXPECT_EQ(f.SweepNames(), QStringList({"Project Frequencies", "amp_1.Freq", "preamp.Freq", "amplifier"}));
    EXPECT_EQ(f.project->DataFiles().size(), 2);
}

TEST(ProjectTree, DeletingADataFileAsksAboutItsMeasurementsBeforeDeletingAnything)
{
    TDataFileProject f;
    // The sweep "amp.Freq" is used by the first and third measurements, the file "amp" by the
    // first and second. Each question therefore counts 2, and the first measurement is in both
    // counts.
    f.AddMeasurement("amp.S[2,1]", "amp", "amp.Freq");
    f.AddMeasurement("amp.S[1,1]", "amp", "Project Frequencies");
    f.AddMeasurement("preamp.S[2,1]", "preamp", "amp.Freq");
    f.AddMeasurement("preamp.S[1,1]", "preamp", "preamp.Freq");

    // Cancel at the last question: nothing has gone, not even the sweep.
    f.prompt.answers = {pbYes, pbOk, pbCancel};
    f.project->DeleteDataFile(f.Node("amp"));
    // The first question, the plain "Delete ?" one, is skipped by mid(1). The sweep is asked about
    // before the file.
    EXPECT_EQ(f.prompt.asked.mid(1), QStringList({
        "Sweep \"amp.Freq\" is referenced by 2 measurements.\n Press OK to delete sweep and measurements.",
        "Datafile \"amp\" is referenced by 2 measurements.\n Press OK to delete file and measurements."}));
    EXPECT_NE(f.Data("amp"), nullptr);
    EXPECT_NE(f.project->FindSweep("amp.Freq"), nullptr);
    EXPECT_EQ(f.project->AllMeasurements().size(), 4);
    EXPECT_TRUE(f.deletedCurves.isEmpty());

    // Cancel at the sweep's question keeps the sweep and the measurement of
    // preamp that uses it; OK at the file's takes the file and its own two.
    f.prompt.asked.clear();
    f.prompt.answers = {pbYes, pbCancel, pbOk};
    f.project->DeleteDataFile(f.Node("amp"));
    EXPECT_EQ(f.Data("amp"), nullptr);
    EXPECT_NE(f.project->FindSweep("amp.Freq"), nullptr);
    // The curves go in the reverse of the order in which their measurements were added.
    EXPECT_EQ(f.deletedCurves, QStringList({"amp.S[1,1]", "amp.S[2,1]"}));
    ASSERT_EQ(f.project->AllMeasurements().size(), 2);
    EXPECT_EQ(f.project->AllMeasurements()[0]->Text, "preamp.S[2,1]");

    // OK to both: the sweep goes with the measurement that used it.
    f.deletedCurves.clear();
    f.prompt.answers = {pbYes, pbOk, pbOk};
    f.project->DeleteDataFile(f.Node("preamp"));
    // The first of these is covered by both questions, through its sweep and its source, yet its
    // curve is deleted once. The other runs over "amp.Freq" and goes because its source is
    // "preamp".
    EXPECT_EQ(f.deletedCurves, QStringList({"preamp.S[1,1]", "preamp.S[2,1]"}));
    EXPECT_TRUE(f.project->AllMeasurements().isEmpty());
    EXPECT_EQ(f.SweepNames(), QStringList({"Project Frequencies", "amp.Freq", "amp_1.Freq", "amplifier"}));
}

TEST(ProjectTree, ADataFileUsedAsASubcircuitIsNotDeleted)
{
    TDataFileProject f;
    f.AddMeasurement("amp.S[2,1]", "amp", "amp.Freq");
    f.project->SubcircuitReferences = [](const QString &name) { return name == "amp" ? 2 : 0; };
    // Every answer agrees to the deletion, so the refusal can only come from the subcircuit count.
    f.prompt.answers = {pbYes, pbOk, pbOk};
    try {
        f.project->DeleteDataFile(f.Node("amp"));
        // Reached only when no exception was thrown. The try block is there so that the message
        // text can be checked too.
        ADD_FAILURE() << "no refusal";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Can't delete! amp has 2 subcircuit references.");
    }
    // The exception must come before any removal, so file, sweep and measurement are all still
    // present.
    EXPECT_NE(f.Data("amp"), nullptr);
    EXPECT_NE(f.project->FindSweep("amp.Freq"), nullptr);
    EXPECT_EQ(f.project->AllMeasurements().size(), 1);
}

TEST(ProjectTree, DeletingASweepWarnsAboutItsMeasurements)
{
    TDataFileProject f;
    for (const char *m : {"a", "b", "c"})
        f.AddMeasurement(m, "amp", "amp.Freq");
    QTreeWidgetItem *node = f.project->FindItem(f.project->Roots().Sweeps, "amp.Freq");
    f.prompt.answers = {pbYes, pbCancel};
    EXPECT_FALSE(f.project->DeleteSweep(node, false));
    EXPECT_EQ(f.prompt.asked.last(),
              "Sweep \"amp.Freq\" is referenced by 3 measurements.\n Press OK to delete sweep and measurements.");
    EXPECT_EQ(f.project->AllMeasurements().size(), 3);
    // The same node can be used again because the cancelled call removed nothing. After this
    // deletion it must not be touched.
    f.prompt.answers = {pbYes, pbOk};
    EXPECT_TRUE(f.project->DeleteSweep(node, false));
    EXPECT_EQ(f.project->FindSweep("amp.Freq"), nullptr);
    EXPECT_TRUE(f.project->AllMeasurements().isEmpty());
    EXPECT_EQ(f.deletedCurves.size(), 3);
}

TEST(ProjectTree, RenamingADataFileRenamesOnlyItsOwnMeasurements)
{
    TProjectFixture f;
    auto d = CreateDataset("SNP");
    d->Name = "amp";
    f.project->AddDataFile(std::move(d));
    // The cast holds because the fixture's MakeChartPage creates a TRecordingPage for either kind.
    auto *page = static_cast<TRecordingPage *>(f.project->AddChart("c", 1));
    QTreeWidgetItem *chart = f.project->FindItem(f.project->Roots().Charts, "c");
    // These are bare tree nodes with no measurement behind them, so the rename has to work from
    // their text. "preamp.S21" contains "amp.S21"; a plain substring replacement would turn it
    // into "prelna.S21". Each node attaches itself to the chart item, which then owns it.
    new QTreeWidgetItem(chart, QStringList{"amp.S21"});
    new QTreeWidgetItem(chart, QStringList{"preamp.S21"});
    const QStringList &legends = page->Legends;
    QStringList subcircuits;
    f.project->RenameSubcircuits = [&](const QString &o, const QString &n) { subcircuits << o + ">" + n; };
    f.names.push_back(QString("lna"));
    f.project->RenameDatafile("amp");
    EXPECT_EQ(subcircuits, QStringList{"amp>lna"});
    EXPECT_EQ(chart->child(0)->text(0), "lna.S21");
    EXPECT_EQ(chart->child(1)->text(0), "preamp.S21");
    EXPECT_EQ(legends, QStringList{"amp.S21>lna.S21"});
    EXPECT_EQ(f.project->FindDataFile("lna")->Name, "lna");
}

TEST(ProjectTree, DeleteAllAsksFirst)
{
    TProjectFixture f;
    f.project->AddLimit("a");
    f.prompt.answers.push_back(pbNo);
    EXPECT_FALSE(f.project->DeleteAllMenuClick(f.project->Roots().Limits));
    EXPECT_EQ(ProjectLimits().Count(), 1);
    f.prompt.answers.push_back(pbYes);
    EXPECT_TRUE(f.project->DeleteAllMenuClick(f.project->Roots().Limits));
    EXPECT_EQ(ProjectLimits().Count(), 0);
    // The limit list and the tree nodes are separate stores, and both must end up empty.
    EXPECT_EQ(f.project->Roots().Limits->childCount(), 0);
}

TEST(ProjectTree, DeleteChartHonoursTheSaveQuestion)
{
    TProjectFixture f;
    auto *page = static_cast<TRecordingPage *>(f.project->AddChart("c", 0));
    // This reference points into the page, so it may be written only while the chart exists; the
    // second DeleteChart ends its use. True makes CheckChanged report Cancel, which keeps the
    // chart.
    bool &cancel = page->Cancel;
    cancel = true;
    f.project->DeleteChart("C");
    EXPECT_EQ(f.project->Charts().size(), 1);
    cancel = false;
    f.project->DeleteChart("C");
    EXPECT_EQ(f.project->Charts().size(), 0);
}
