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
    EXPECT_EQ(names, (QStringList{"NewChart", "NewChart1", "NewChart2"}));
    EXPECT_EQ(f.project->ChartMeasCount("none"), 0);
    EXPECT_EQ(f.project->FindChart("newchart1"), f.project->Charts()[1]);
}

TEST(ProjectTree, NewSweepTakesAFreeName)
{
    TProjectFixture f;
    f.names.push_back(QString("Sweep1"));
    TSweep *first = f.project->NewSweepAction();
    EXPECT_EQ(first->name, "Sweep1");
    EXPECT_EQ(f.boxes.last(), "New Sweep|Enter Sweep name|Sweep1");
    f.names.push_back(QString("Sweep1"));
    EXPECT_EQ(f.project->NewSweepAction()->name, "Sweep11");
    f.names.push_back(std::nullopt);
    EXPECT_EQ(f.project->NewSweepAction(), nullptr);
    EXPECT_EQ(f.project->Sweeps().size(), 3);
}

TEST(ProjectTree, UniqueNamesOverTheWholeTree)
{
    TProjectFixture f;
    f.project->AddLimit("amp");
    EXPECT_EQ(f.project->MakeUniqueName("amp", false), "amp_1");
    EXPECT_EQ(f.project->MakeUniqueName("free", false), "free");
    EXPECT_EQ(f.project->MakeUniqueName("amp", true), "amp1");
}

TEST(ProjectTree, AddLimitKeepsNamesUnique)
{
    TProjectFixture f;
    TLimit *a = f.project->AddLimit("Mask");
    auto other = std::make_unique<TLimit>("MASK");
    EXPECT_EQ(f.project->AddLimit(other), a);
    EXPECT_NE(other, nullptr); // handed back to the caller
    EXPECT_EQ(ProjectLimits().Count(), 1);
}

TEST(ProjectTree, RenameRefusesTakenNamesAndAsksAgain)
{
    TProjectFixture f;
    f.project->AddLimit("mask");
    f.names.push_back(QString("Charts"));
    f.names.push_back(QString("upper"));
    f.project->RenameLimit("MASK");
    ASSERT_EQ(f.boxes.size(), 2);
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
    f.project->DeleteAllSweeps();
    ASSERT_EQ(f.project->Sweeps().size(), 1);
    EXPECT_EQ(f.project->Sweeps()[0]->name, "Project Frequencies");
}

TEST(ProjectTree, DeletingADataFileTakesOnlyItsOwnSweepsAfterAsking)
{
    TProjectFixture f;
    auto addData = [&](const QString &name) {
        auto d = CreateDataset("SNP");
        d->Name = name;
        f.project->AddDataFile(std::move(d));
    };
    addData("amp");
    f.project->Addsweep("amp.Freq");
    f.project->Addsweep("preamp.Freq");
    f.project->Addsweep("amplifier");
    QTreeWidgetItem *node = f.project->FindItem(f.project->Roots().DataFiles, "amp");

    f.prompt.answers.push_back(pbNo);
    f.project->DeleteDataFile(node);
    EXPECT_EQ(f.prompt.asked.last(), "Delete \"amp\" ?");
    EXPECT_NE(f.project->FindDataFile("amp"), nullptr);

    f.prompt.answers.push_back(pbYes);
    f.project->DeleteDataFile(node);
    EXPECT_EQ(f.project->FindDataFile("amp"), nullptr);
    EXPECT_EQ(f.project->FindSweep("amp.Freq"), nullptr);
    EXPECT_NE(f.project->FindSweep("preamp.Freq"), nullptr);
    EXPECT_NE(f.project->FindSweep("amplifier"), nullptr);
}

TEST(ProjectTree, RenamingADataFileRenamesOnlyItsOwnMeasurements)
{
    TProjectFixture f;
    auto d = CreateDataset("SNP");
    d->Name = "amp";
    f.project->AddDataFile(std::move(d));
    auto *page = static_cast<TRecordingPage *>(f.project->AddChart("c", 1));
    QTreeWidgetItem *chart = f.project->FindItem(f.project->Roots().Charts, "c");
    new QTreeWidgetItem(chart, QStringList{"amp.S21"});
    new QTreeWidgetItem(chart, QStringList{"preamp.S21"});
    const QStringList &legends = page->Legends;
    f.names.push_back(QString("lna"));
    f.project->RenameDatafile("amp");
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
    EXPECT_EQ(f.project->Roots().Limits->childCount(), 0);
}

TEST(ProjectTree, DeleteChartHonoursTheSaveQuestion)
{
    TProjectFixture f;
    auto *page = static_cast<TRecordingPage *>(f.project->AddChart("c", 0));
    bool &cancel = page->Cancel;
    cancel = true;
    f.project->DeleteChart("C");
    EXPECT_EQ(f.project->Charts().size(), 1);
    cancel = false;
    f.project->DeleteChart("C");
    EXPECT_EQ(f.project->Charts().size(), 0);
}
