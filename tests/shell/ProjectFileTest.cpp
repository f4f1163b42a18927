// The project file: its exact frame, the round trip of a project with an XY
// page, the default project with its backup, and failed loads.
#include "ProjectFixture.h"
#include "common/WriteFaults.h"

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/ReadProgress.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ShellGlobals.h"
#include "ui/ShellServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder, where the default project and its backup live. The
// order of the members counts: dir must come before file, because file is built from dir.path()
// and members are initialised in the order of their declaration. They go in reverse order, so the
// folder outlives the TProjectFile that works in it.
struct TFileFixture : TProjectFixture {
    QTemporaryDir dir;
    TProjectFile file{*project, dir.path()};

    TFileFixture()
    {
        // Pages are chart pages outside a main window, named after the page.
        project->MakeChartPage = [](const QString &name, int kind) -> QWidget * {
            // Kind 1 becomes an XY page and every other kind a Smith page. FillProject depends on
            // this when it casts the result of AddChart to TChartFrame and calls XY() or Smith()
            // on it.
            return new TChartFrame(nullptr, name, kind == 1 ? gtXY : gtSmith);
        };
    }

    QStringList Read(const QString &fn) const { return TFileParser(fn); }
    // The lines without the date line.
    static QStringList Dateless(QStringList l)
    {
        // Index 1 is the date line, as EmptyProjectWritesTheFrame pins it. The list must hold at
        // least two lines, since removeAt needs a valid index.
        l.removeAt(1);
        return l;
    }
    // Returns void because ASSERT_TRUE can only leave a void function. A failed open ends this
    // helper, not the test that called it. The file is closed when f goes out of scope, so the
    // text is on disk before the test loads it.
    void Write(const QString &fn, const QString &text) const
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST(ProjectFile, EmptyProjectWritesTheFrame)
{
    TFileFixture f;
    const QStringList l = f.file.ProjectLines();
    // Has to be an ASSERT: l[0] and l[1] are read below, and a shorter list would be indexed out
    // of range.
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l[0], "! Trellin config file");
    EXPECT_TRUE(l[1].startsWith("! Date: "));
    EXPECT_TRUE(l[1].contains(" Time: "));
    // Drops the title and the date, which is the one part that changes from run to run. What
    // remains is compared as a whole, so an added, missing or reordered line fails the test.
    const QStringList rest = l.mid(2);
    // A project to which nothing was added still writes one sweep, so the smallest file is the
    // header, that sweep block and End. Values=0 means that no value lines stand before EndSweep.
    const QStringList want = {"Ver=1",         "Viewstyle=0",  "Sweep=\"Project Frequencies\"",
                              "  Source=\"\"", "  Var=",       "  Type=1",
                              "  Style=0",     "  Start=1",    "  Stop=10",
                              "  Step=1",      "  ppdec=10",   "  Mult=1000000000",
                              "  Uindex=8",    "  Units=GHz",  "  Values=0",
                              "EndSweep",      "End"};
    EXPECT_EQ(rest, want);
}

namespace {

// A project of every kind of block the file holds now.
void FillProject(TFileFixture &f)
{
    // Twelve listed values, 0, 0.5 and so on up to 5.5. The round trip test checks the count of 12
    // after loading.
    TSweep *s = f.project->Addsweep("list");
    s->SweepStyle = ss_list;
    for (int i = 0; i < 12; ++i)
        s->Add(i * 0.5);
    // The apostrophe in the name is deliberate test data: the name is written between double
    // quotes and must be found again unchanged by ProjectLimits().find.
    TLimit *mask = f.project->AddLimit("Bob's mask");
    mask->Gtype = 1;
    mask->Addpoint(1, 2, 0);
    // The cast holds only while MakeChartPage is the hook set by TFileFixture, which makes a
    // TChartFrame for each kind. A test that installs another hook must still return a TChartFrame
    // to use this function.
    TXYchart *chart = static_cast<TChartFrame *>(f.project->AddChart("gain", 1))->XY();
    const int c = chart->Addcurve("S21 dB", LeftScale);
    chart->Addpoint(c, 1, 2);
    chart->Addpoint(c, 2, 3);
    // The chart gets a clone, so its limit and the mask in the project's own list are separate
    // objects.
    chart->Addlimit(chart->Getcurve(c), mask->clone());
    chart->AddVmarker(1.5, 0, 255, 0, true);
    TSmithChart *smith = static_cast<TChartFrame *>(f.project->AddChart("amp", 0))->Smith();
    const int s11 = smith->Addcurve("S[1,1]", "GHz", 255);
    TVectCurve *sc = smith->GetCurve(s11);
    sc->AddPoint(1e9, 0.5, 0.25, 0);
    // The curve now has a point of its own and a point inside a segment, so both forms have to
    // survive the save. AddSegment runs first, as its result tells AddSegmentPoint where the point
    // goes.
    sc->AddSegmentPoint(sc->AddSegment("Vd=1 V"), MakeVectorPoint(2e9, Tcomplex{0.1, 0.2}, 0));
    smith->AddMarker(s11, -1, 0, false);
    auto text = std::make_unique<TArbtext>();
    text->Text << "note";
    // The text object is handed over to the chart; text is empty after this call and must not be
    // used again.
    smith->AppendText(std::move(text));
}

} // namespace

TEST(ProjectFile, ProjectRoundTripsApartFromTheDate)
{
    TFileFixture f;
    FillProject(f);
    const QString fn = f.dir.filePath("p.cfg");
    ASSERT_TRUE(f.file.SaveConfig(fn));
    const QStringList first = f.Read(fn);
    EXPECT_EQ(first.last(), "End");

    // The project is emptied before loading, so whatever is found afterwards can only come from
    // the file. The two checks that follow prove that neither pages nor limits were left behind.
    f.file.ClearProject();
    EXPECT_EQ(f.project->Charts().size(), 0);
    EXPECT_EQ(ProjectLimits().Count(), 0);
    f.file.LoadConfig(fn);
    ASSERT_EQ(f.project->Charts().size(), 2);
    EXPECT_EQ(f.project->FindSweep("list")->count(), 12);
    EXPECT_EQ(ProjectLimits().find("Bob's mask")->Gtype, 1);
    const QString again = f.dir.filePath("q.cfg");
    f.file.SaveConfig(again);
    // Comparing the second save with the first covers everything FillProject put in, not just the
    // few values checked above. The date lines are dropped because the two saves may fall in
    // different seconds.
    EXPECT_EQ(TFileFixture::Dateless(f.Read(again)), TFileFixture::Dateless(first));
}

TEST(ProjectFile, SavingElsewhereLeavesTheDefaultProject)
{
    TFileFixture f;
    f.project->AddLimit("first");
    // An empty file name stands for the default project in the test's folder, for SaveConfig and
    // LoadConfig alike.
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    const QStringList firstSave = f.Read(f.file.DefaultProjectName());
    f.project->AddLimit("second");
    f.file.SaveConfig(f.dir.filePath("other.cfg"));
    EXPECT_EQ(f.Read(f.file.DefaultProjectName()), firstSave);
    // Saving under another name neither rewrites the default project nor makes a backup of it,
    // although the project has changed since.
    EXPECT_FALSE(QFile::exists(f.file.BackupName()));

    // The default project goes through three contents: first; first and second; first, second and
    // third. Each changed save moves the previous content to the backup, so at the end the backup
    // has "second" but not "third".
    f.file.SaveConfig(QString());
    f.project->AddLimit("third");
    f.file.SaveConfig(QString());
    // Two saves of the default in a row: the backup holds the first of them.
    EXPECT_TRUE(f.Read(f.file.BackupName()).contains("Limit=\"second\""));
    EXPECT_FALSE(f.Read(f.file.BackupName()).contains("Limit=\"third\""));
    EXPECT_TRUE(f.Read(f.file.DefaultProjectName()).contains("Limit=\"third\""));
}

TEST(ProjectFile, FailedWriteLeavesThePreviousProjectReadable)
{
    TFileFixture f;
    f.project->AddLimit("kept");
    f.file.SaveConfig(QString());
    const QStringList before = f.Read(f.file.DefaultProjectName());
    f.project->AddLimit("lost");
    // Set up only after the first save, so that save goes through and the fault hits the first
    // write of the next one.
    TWriteFaultScope shim(f.dir.path(), 1, TWriteFault::Fail); // a full disk
    // Without the shim the save would simply succeed and the checks below would fail for a
    // misleading reason, so the test stops here.
    ASSERT_TRUE(shim.Armed()) << "the write-fault shim is not preloaded";
    EXPECT_THROW(f.file.SaveConfig(QString()), ETrellinError);
    EXPECT_EQ(f.Read(f.file.DefaultProjectName()), before);
    // Trellin.cfg must be alone in the folder: the failed save leaves no partly written file
    // beside it and has not made a backup either.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList{"Trellin.cfg"});
}

TEST(ProjectFile, DefaultProjectLoadsWhenThere)
{
    TFileFixture f;
    f.file.LoadConfig(QString()); // none yet: nothing happens
    EXPECT_EQ(ProjectLimits().Count(), 0);
    f.project->AddLimit("saved");
    f.file.SaveConfig(QString());
    // Without this the limit added above would still be in memory, and finding it would prove
    // nothing about the load.
    f.file.ClearProject();
    f.file.LoadConfig(QString());
    EXPECT_NE(ProjectLimits().find("saved"), nullptr);
    EXPECT_FALSE(f.file.Loading);
}

TEST(ProjectFile, BadFirstKeywordChangesNothing)
{
    TFileFixture f;
    const QString fn = f.dir.filePath("bad.cfg");
    f.Write(fn, "! comment\nVersion=1\nLimit=\"x\"\nEndlimit\nEnd\n");
    try {
        f.file.LoadConfig(fn);
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "bad.cfg, line 2: \"VER\" is expected here, not \"Version\".");
    }
    EXPECT_EQ(ProjectLimits().Count(), 0);
    // The flag must be reset on the way out of an exception too, not only after a load that
    // succeeds.
    EXPECT_FALSE(f.file.Loading);
}

TEST(ProjectFile, UnreadableDefaultProjectIsReportedAndNeverOverwritten)
{
    // The first text fails at once, on its version. The second fails late: its limit block is
    // complete, but the chart block has no EndChart. Both kinds of failure must protect the
    // default project.
    const char *texts[] = {"Ver=2\nLimit=\"x\"\nEndlimit\nEnd\n",
                           "Ver=1\nLimit=\"a\"\nEndlimit\nChart=\"c\",1\n  Size=0,0\nEnd\n"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        // A new fixture for each text, so the protection set by one failed load cannot make the
        // next round pass.
        TFileFixture f;
        f.Write(f.file.DefaultProjectName(), text);
        EXPECT_THROW(f.file.LoadConfig(QString()), ETrellinError);
        EXPECT_TRUE(f.file.DefaultProtected());
        // A protected default project is not an error at saving: SaveConfig returns false and
        // writes nothing, where a failed write throws.
        EXPECT_FALSE(f.file.SaveConfig(QString()));
        QFile in(f.file.DefaultProjectName());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(in.readAll()), QString(text));
    }
}

TEST(ProjectFile, BlocksThisProgramCannotHoldAreReportedAndKeepTheDefault)
{
    TFileFixture f;
    TRecordingShell shell;
    TShellScope shellScope(&shell);
    // A reference to the recorder's list, taken before the load, so it shows the messages that
    // arrive later.
    const QStringList &reports = shell.Lines[int(TMessageList::Messages)];
    // The keywords are in mixed case on purpose, as reading must not depend on it. The limit
    // inside the script block belongs to that block and must be skipped with it: only "outer" may
    // reach the project, which gives the count of 1.
    f.Write(f.file.DefaultProjectName(), "ver=1\nviewstyle=-1\nSCRIPT=\"s\",0\n  Limit=\"inner\"\nEndScript\n"
                                         "limit=\"outer\"\nendlimit\nend\n");
    bool forms = false;
    // Registers a reader for a header keyword that the test itself supplies. GetBool turns the -1
    // in the file into true. The lambda writes to the local variable forms, so that variable has
    // to live until the load is over.
    f.file.AddBlockKind({"VIEWSTYLE", TBlockPlace::Header,
                         [&](TFileParser &F, TProjectReading &) { forms = F.GetBool(); }, {}, {}, {}});
    f.file.LoadConfig(QString());
    EXPECT_TRUE(forms);
    EXPECT_EQ(ProjectLimits().Count(), 1);
    EXPECT_NE(ProjectLimits().find("outer"), nullptr);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("script"));
    // The script was reported but is not held by the project, so a save would drop it from the
    // file. That is why the default project is protected here although the load did not throw.
    EXPECT_FALSE(f.file.SaveConfig(QString()));
}

TEST(ProjectFile, AnUnchangedDefaultProjectIsNotWrittenAgain)
{
    TFileFixture f;
    f.project->AddLimit("first");
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    QFile saved(f.file.DefaultProjectName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray first = saved.readAll();
    // The same QFile is opened again after the save, and open fails on a file that is still open.
    saved.close();
    // The same project again: the file stays as it was, date line and all,
    // and no backup is made of it.
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), first);
    saved.close();
    EXPECT_FALSE(QFile::exists(f.file.BackupName()));

    f.project->AddLimit("second");
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    EXPECT_TRUE(f.Read(f.file.DefaultProjectName()).contains("Limit=\"second\""));
    EXPECT_FALSE(f.Read(f.file.BackupName()).contains("Limit=\"second\""));
    EXPECT_TRUE(f.Read(f.file.BackupName()).contains("Limit=\"first\""));
}

TEST(ProjectFile, AnUnmarkedProjectIsNotEvenBuiltAtClose)
{
    TFileFixture f;
    // A chart page that counts the times the project asks for its block.
    struct TCountingPage : TChartFrame {
        using TChartFrame::TChartFrame;
        // Mutable because WriteBlock is const in the base class and the counter has to change
        // inside it.
        mutable int BlocksWritten = 0;
        void WriteBlock(QStringList &F) const override
        {
            ++BlocksWritten;
            // The base class still writes the block, so the saved file is a real project that
            // fixture g can load further down.
            TChartFrame::WriteBlock(F);
        }
    };
    f.project->MakeChartPage = [](const QString &name, int) -> QWidget * {
        return new TCountingPage(nullptr, name, gtSmith);
    };
    QWidget *page = f.project->AddChart("page", 0);
    // A reference into the page, so it follows the counter without another cast. It is valid only
    // while the page exists; none of the edits below removes the page.
    const int &pagesWritten = static_cast<TCountingPage *>(page)->BlocksWritten;
    EXPECT_TRUE(f.project->Changed());
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    EXPECT_EQ(pagesWritten, 1);
    EXPECT_FALSE(f.project->Changed());

    // Nothing marked: no page is asked for its text, the file stays.
    const QByteArray before = [&] {
        // Read inside a lambda called on the spot, so the file is closed again before the next
        // save starts.
        QFile saved(f.file.DefaultProjectName());
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    }();
    ASSERT_TRUE(f.file.SaveConfig(QString()));
    EXPECT_EQ(pagesWritten, 1);
    QFile saved(f.file.DefaultProjectName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    saved.close();

    // Every kind of change to the tree marks it: added, renamed, removed.
    const std::function<void()> edits[] = {
        [&] { f.project->AddLimit("limit"); },
        [&] { f.project->FindchartItem(page)->setText(0, "renamed"); },
        [&] { f.project->DeleteAllLimits(); },
    };
    // The order of the edits matters: DeleteAllLimits needs the limit added by the first edit, or
    // there would be nothing to remove. Each round saves, which clears the mark, so the next edit
    // has to set it by itself.
    for (const auto &edit : edits) {
        edit();
        EXPECT_TRUE(f.project->Changed());
        // A copy of the value, unlike pagesWritten, which is a reference and moves on with the
        // save.
        const int written = pagesWritten;
        ASSERT_TRUE(f.file.SaveConfig(QString()));
        EXPECT_EQ(pagesWritten, written + 1);
        EXPECT_FALSE(f.project->Changed());
    }

    // A project just loaded is what its file holds; saving elsewhere leaves the mark.
    TFileFixture g;
    // QFile::copy does not replace an existing file; it works here because g has a fresh folder
    // with no default project yet.
    ASSERT_TRUE(QFile::copy(f.file.DefaultProjectName(), g.file.DefaultProjectName()));
    g.file.LoadConfig(QString());
    EXPECT_FALSE(g.project->Changed());
    g.project->MarkChanged();
    g.file.SaveConfig(g.dir.filePath("elsewhere.cfg"));
    EXPECT_TRUE(g.project->Changed());
}

TEST(ProjectFile, MainWindowLoadsTheDefaultProjectAndSavesItAtClose)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    {
        // The first window lives in its own scope and is gone before the second is made, like a
        // program that was closed and started again.
        TMainForm form;
        form.Project().AddLimit("kept over a restart");
        EXPECT_TRUE(form.close());
    }
    TMainForm form;
    // Building the window does not load the project; FormActivate does. Tests that put a default
    // project in place can therefore do so between the two.
    EXPECT_EQ(ProjectLimits().find("kept over a restart"), nullptr);
    form.FormActivate();
    EXPECT_NE(ProjectLimits().find("kept over a restart"), nullptr);
    EXPECT_TRUE(form.Action("File/Save Project")->isEnabled());

    // Just loaded, the project is what its file holds; every input of the
    // user (a key, a click) may edit it, and marks it.
    ASSERT_FALSE(form.Project().Changed());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(form.Project().Tree(), &key);
    EXPECT_TRUE(form.Project().Changed());
    // Clears the mark left by the key, so the click is judged on its own.
    form.Project().MarkSaved();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Goes to the viewport, not the tree, because that is the widget which receives the mouse
    // events of a Qt scroll area.
    QApplication::sendEvent(form.Project().Tree()->viewport(), &click);
    EXPECT_TRUE(form.Project().Changed());
    // Closing saves the default project once more, now without the limit, so the test does not
    // leave its limit there.
    form.Project().DeleteAllLimits();
    form.close();
}

TEST(ProjectFile, ChartBlocksWithoutAReaderAreLeftOutWhole)
{
    TFileFixture f;
    // With no hook the project cannot make a page, so chart blocks have no reader.
    f.project->MakeChartPage = nullptr;
    TRecordingShell shell;
    TShellScope shellScope(&shell);
    const QStringList &reports = shell.Lines[int(TMessageList::Messages)];
    // The chart block contains a limit line and an End of its own. The limit must not land in the
    // project's list, and the inner End must not be taken for the end of the project.
    f.Write(f.file.DefaultProjectName(), "Ver=1\nChart=\"c\",1\n  Size=0,0\n  Limit=\"inner\",0,-1,0,5\n  End\n"
                                         "EndChart\nEnd\n");
    f.file.LoadConfig(QString());
    EXPECT_EQ(ProjectLimits().Count(), 0);
    EXPECT_EQ(f.project->Charts().size(), 0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(f.file.SaveConfig(QString()));
}

TEST(ProjectFile, ACutProjectIsAnErrorAndTheDefaultAndItsBackupStay)
{
    // Kept outside the scope below, so the fixture that made the text is destroyed before the
    // damaged copies are loaded.
    QStringList whole;
    {
        TFileFixture f;
        FillProject(f);
        f.file.SaveConfig(f.dir.filePath("whole.cfg"));
        whole = f.Read(f.dir.filePath("whole.cfg"));
    }
    ASSERT_GT(whole.size(), 40);
    // Cut after every line but the last, and in the middle of the last.
    QStringList cuts;
    // For n from 1 to size - 1, the first n lines, each with its line end. A file of three lines
    // would give cuts of one and two lines.
    for (int n = 1; n < whole.size(); ++n)
        cuts << whole.mid(0, n).join("\r\n") + "\r\n";
    // Drops the last character of the whole text, so the closing "End" becomes "En". Even a loss
    // this small must count as an incomplete project.
    cuts << whole.join("\r\n").chopped(1);
    for (const QString &cut : cuts) {
        SCOPED_TRACE(cut.right(40).toStdString());
        TFileFixture f;
        f.Write(f.file.DefaultProjectName(), cut);
        // A text no save would produce, so a backup that was replaced shows at once.
        f.Write(f.file.BackupName(), "the last complete copy");
        const QStringList before = f.Read(f.file.DefaultProjectName());
        EXPECT_THROW(f.file.LoadConfig(QString()), ETrellinError);
        EXPECT_TRUE(f.file.DefaultProtected());
        EXPECT_FALSE(f.file.SaveConfig(QString()));
        EXPECT_EQ(f.Read(f.file.DefaultProjectName()), before);
        EXPECT_EQ(f.Read(f.file.BackupName()), QStringList{"the last complete copy"});
    }
}

TEST(ProjectFile, DamagedCountsAreErrorsNotAllocations)
{
    // Each text announces 2,000,000,000 entries and supplies a single line, so the load must end
    // with an ETrellinError rather than make room for what was announced.
    const char *texts[] = {"Ver=1\nLimit=\"m\"\n  count=2000000000\n  1,2,3\nEndlimit\nEnd\n",
                           "Ver=1\nSweep=\"s\"\n  Values=2000000000\n  1,2\nEndSweep\nEnd\n"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        TFileFixture f;
        const QString fn = f.dir.filePath("damaged.cfg");
        f.Write(fn, text);
        EXPECT_THROW(f.file.LoadConfig(fn), ETrellinError);
    }
}

// One fixture per fault of a Smith page block's counts: the default project
// fails with the line and the reason, is never overwritten, and the block's
// lists are never sized from the count alone.
TEST(ProjectFile, BrokenSmithBlocksAreNamedAndTheDefaultStays)
{
    {
        // The family's frame reads when the counts are right.
        TFileFixture f;
        // The fixture is copied to the default name, because protection concerns the default
        // project; the messages below therefore say Trellin.cfg and not the fixture's name.
        f.Write(f.file.DefaultProjectName(),
                QString::fromUtf8(FileBytes(QStringLiteral(TRELLIN_FIXTURES "/shell/smith_block_good.cfg"))));
        f.file.LoadConfig(QString());
        ASSERT_EQ(f.project->Charts().size(), 1);
        const auto *page = qobject_cast<TChartFrame *>(f.project->Charts().first());
        ASSERT_NE(page, nullptr);
        const TSmithChart *smith = page->Smith();
        ASSERT_NE(smith, nullptr);
        const TVectCurve *c = smith->GetCurve(0);
        EXPECT_EQ(c->points.size(), 2u);
        ASSERT_EQ(c->FSegments.size(), 1u);
        EXPECT_EQ(c->FSegments[0].Values.size(), 1u);
        ASSERT_NE(c->Spline, nullptr);
        EXPECT_EQ(c->Spline->m_afA, (std::vector<double>{1.5, -1.5}));
        EXPECT_FALSE(f.file.DefaultProtected());
    }
    const std::pair<const char *, const char *> cases[] = {
        {"smith_block_spline_huge.cfg",
         "Trellin.cfg, line 16: The count 2000000000 does not match the lines that follow."},
        {"smith_block_spline_negative.cfg",
         "Trellin.cfg, line 16: The count -1 does not match the lines that follow."},
        {"smith_block_spline_short.cfg", "Trellin.cfg, line 18: \"EndCurve\" is no line of numbers: the spline holds fewer lines than its count."},
        {"smith_block_points_huge.cfg",
         "Trellin.cfg, line 12: The count 2000000000 does not match the lines that follow."},
        {"smith_block_points_short.cfg", "Trellin.cfg, line 15: \"EndCurve\" is no line of numbers: the list of points holds fewer lines than its count."},
        {"smith_block_segment_huge.cfg",
         "Trellin.cfg, line 12: The count 2000000000 does not match the lines that follow."},
        {"smith_block_segment_short.cfg", "Trellin.cfg, line 14: \"EndCurve\" is no line of numbers: the list of points holds fewer lines than its count."},
    };
    for (const auto &[name, message] : cases) {
        SCOPED_TRACE(name);
        TFileFixture f;
        const QByteArray text = FileBytes(QStringLiteral(TRELLIN_FIXTURES "/shell/") + name);
        f.Write(f.file.DefaultProjectName(), QString::fromUtf8(text));
        try {
            f.file.LoadConfig(QString());
            // Unlike FAIL, this does not leave the test, so the checks after the catch and the
            // remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_FALSE(f.file.Loading);
        EXPECT_TRUE(f.file.DefaultProtected());
        EXPECT_FALSE(f.file.SaveConfig(QString()));
        EXPECT_EQ(FileBytes(f.file.DefaultProjectName()), text);
    }
}

TEST(ProjectFile, ProjectAndBackupAreTheOwnersAlone)
{
    TFileFixture f;
    f.project->AddLimit("private");
    // With this mask an ordinary new file gets mode 0666 less 022, that is 0644. A result of 0600
    // must therefore come from the save itself. The mask applies to the whole process, so it is
    // put back after the saves.
    const mode_t oldMask = ::umask(022);
    f.file.SaveConfig(QString());
    f.project->AddLimit("changed"); // an unchanged project would not be written again
    f.file.SaveConfig(QString());
    const QString other = f.dir.filePath("elsewhere.cfg");
    f.file.SaveConfig(other);
    ::umask(oldMask);
    for (const QString &fn : {f.file.DefaultProjectName(), f.file.BackupName(), other}) {
        SCOPED_TRACE(fn.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(fn).constData(), &st), 0);
        // The mask 0777 keeps the permission bits and drops the file type that st_mode also holds.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(ProjectFile, AFailingDiskKeepsTheDefaultProjectAndItsBackup)
{
    // The new project is written first (write 1), then the copy of the old
    // one that becomes the backup (write 2); only then is anything replaced.
    for (int nth : {1, 2}) {
        for (TWriteFault fault : {TWriteFault::Fail, TWriteFault::Full, TWriteFault::Sync}) {
            SCOPED_TRACE(std::to_string(nth) + " " + WriteFaultName(fault));
            TFileFixture f;
            // Two changed saves are needed so that both files exist before the fault: the backup
            // then holds "first", the project "first" and "second".
            f.project->AddLimit("first");
            f.file.SaveConfig(QString());
            f.project->AddLimit("second");
            f.file.SaveConfig(QString());
            const QStringList project = f.Read(f.file.DefaultProjectName());
            const QStringList backup = f.Read(f.file.BackupName());
            f.project->AddLimit("third");
            // Created after the two good saves, so write 1 is the first write of the save under
            // test.
            TWriteFaultScope shim(f.dir.path(), nth, fault);
            ASSERT_TRUE(shim.Armed()) << "the write-fault shim is not preloaded";
            EXPECT_THROW(f.file.SaveConfig(QString()), ETrellinError);
            EXPECT_EQ(f.Read(f.file.DefaultProjectName()), project);
            EXPECT_EQ(f.Read(f.file.BackupName()), backup);
            // Hidden files are listed as well, so a temporary file left behind under a dotted name
            // would show up here.
            EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{"Trellin.bak", "Trellin.cfg"}));
        }
    }
}

TEST(ProjectFile, AFailedSaveAtCloseKeepsTheWindowOpenUntilTheUserLetsItGo)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    // The window uses the settings folder shared by these tests, so files of earlier tests may be
    // there. They are removed so that the last check, that no default project exists, speaks for
    // this test alone.
    QFile::remove(form.ProjectFile().DefaultProjectName());
    QFile::remove(form.ProjectFile().BackupName());
    form.Project().AddLimit("unsaved work");
    {
        TWriteFaultScope shim(SettingsFolder, 1, TWriteFault::Full);
        ASSERT_TRUE(shim.Armed()) << "the write-fault shim is not preloaded";
        // One answer for each attempt to close: Yes keeps the window open and close() returns
        // false; No lets it go, and the second close() returns true without a project having been
        // written.
        prompt.answers = {pbYes, pbNo};
        EXPECT_FALSE(form.close());
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_TRUE(prompt.asked[0].startsWith("The project could not be saved.\nCannot write file"));
        EXPECT_TRUE(prompt.asked[0].contains("No space left on device"));
        EXPECT_TRUE(prompt.asked[0].endsWith("Keep Trellin3 open so that the project is not lost?"));
        EXPECT_TRUE(form.close());
    }
    EXPECT_FALSE(QFile::exists(form.ProjectFile().DefaultProjectName()));
    form.Project().DeleteAllLimits();
}

TEST(ProjectFile, AFailedSettingsSaveAtCloseIsShown)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Without a settings file the close has settings to write; with the one
    // an earlier test left, an unchanged close writes nothing and cannot fail.
    QFile::remove(SettingsFolder + "Trellin.ini");
    TMainForm form;
    QFile::remove(form.ProjectFile().DefaultProjectName());
    QFile::remove(form.ProjectFile().BackupName());
    const auto settings = [] {
        QFile in(SettingsFolder + "Trellin.ini");
        // The text "<missing>" tells an absent file from an empty one when the two readings are
        // compared.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = settings();
    {
        // Write 1 is the project; the settings come after it.
        TWriteFaultScope shim(SettingsFolder, 2, TWriteFault::Fail);
        // The fault is set for write 2. With the default project and its backup removed above,
        // there is no old project to copy, so no backup write takes that number.
        ASSERT_TRUE(shim.Armed());
        // A failed save of the settings is shown as a message and does not keep the window open,
        // unlike a failed save of the project.
        EXPECT_TRUE(form.close());
    }
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith("The settings could not be saved.\nCannot write file"));
    EXPECT_TRUE(prompt.shown[0].contains("Trellin.ini"));
    EXPECT_EQ(settings(), before);
    QFile::remove(form.ProjectFile().DefaultProjectName());
}

TEST(ProjectFile, ACutDefaultProjectIsNamedAtStartAndKeptAtClose)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    const QString project = form.ProjectFile().DefaultProjectName();
    const QString backup = form.ProjectFile().BackupName();
    // The limit announces two points, but neither the points nor Endlimit and End follow.
    const QByteArray cut = "! Trellin config file\r\nVer=1\r\nLimit=\"cut\"\r\n  count=2\r\n";
    ASSERT_TRUE(PutFile(project, cut));
    ASSERT_TRUE(PutFile(backup, "the last complete copy"));
    form.FormActivate();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith("The default project \"" + project + "\" could not be read completely.\n"))
        << prompt.shown[0].toStdString();
    // The start and end of the message are checked and the reason in between is left open. The
    // user must learn that the file stays and where the previous copy is.
    EXPECT_TRUE(prompt.shown[0].endsWith("It will not be overwritten when Trellin3 closes. The copy before it is \"" +
                                         backup + "\"."))
        << prompt.shown[0].toStdString();
    EXPECT_TRUE(form.MessageLines(1).back().startsWith("The default project \"" + project))
        << form.MessageLines(1).back().toStdString();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(FileBytes(project), cut);
    EXPECT_EQ(FileBytes(backup), "the last complete copy");
    form.Project().DeleteAllLimits();
    // Both files are in the shared settings folder; if the cut project stayed, the next window to
    // be activated there would load it.
    QFile::remove(project);
    QFile::remove(backup);
}

// A project past the old 256 MB limit, made as a user makes it: a 4-port
// file of 100,001 points (65 MB) opened five times, File > Save Project,
// File > Open. The save and the open say how far they are; every page comes
// back whole. A file larger than a project may be is refused before the
// pages go, in words that name the user's file. Before, the project was
// written but its open refused it ("larger than 256 MB"), having first
// closed every page.
TEST(ProjectFile, AProjectPastTheOldLimitOpensAgain)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TScriptedReadProgress progress;
    TReadProgressScope progressScope(&progress);
    // The data: four ports, a value per point and parameter that differs.
    const int points = 100001;
    const QString data = dir.filePath("big.s4p");
    {
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "# HZ S RI R 50\n";
        for (int i = 0; i < points; ++i) {
            // Frequencies run in steps of 10 kHz from 1 GHz; the last, at i = 100000, is 2 GHz.
            text += QByteArray::number(1e9 + 1e4 * i, 'g', 12);
            // Sixteen pairs for each point, with a line end after every fourth (k = 3, 7, 11, 15),
            // so a point takes four lines and only the first begins with the frequency.
            for (int k = 0; k < 16; ++k)
                text += ' ' + QByteArray::number(0.25 + 1.234567891e-7 * i + 0.0123456789 * k, 'g', 15) + ' ' +
                        QByteArray::number(-0.125 - 1e-7 * i, 'g', 12) + (k % 4 == 3 ? "\n" : "");
            // Written out whenever more than 16,777,216 bytes have gathered, so the whole data
            // file is not held in memory.
            if (text.size() > (1 << 24)) {
                f.write(text);
                text.clear();
            }
        }
        f.write(text);
    }
    for (int k = 0; k < 5; ++k) {
        prompt.fileNames = {data};
        form.Action("File/Open")->trigger();
    }
    ASSERT_EQ(form.Project().Charts().size(), 5);
    const QString project = dir.filePath("big.cfg");
    prompt.fileNames = {project};
    form.Action("File/Save Project")->trigger();
    ASSERT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Proves that the project really is past the old limit; a smaller file would make the rest of
    // the test meaningless.
    ASSERT_GT(QFileInfo(project).size(), 256 * MiB);
    EXPECT_TRUE(progress.Begun.contains("Saving big.cfg ..."));
    EXPECT_GT(progress.Reports, 0);

    // Larger than a project file may be (a sparse file, nothing on the
    // disk): refused with the user's file named, and every page stays.
    const QString huge = dir.filePath("huge.cfg");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte more than allowed, the smallest size that must be refused.
        ASSERT_TRUE(f.resize(MaxProjectFileSize + 1));
    }
    prompt.fileNames = {huge};
    form.Action("File/Open")->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0], "\"" + huge + "\" could not be opened.\nThe file \"" + huge +
                                   "\" is larger than 4096 MB, the most a project file may hold; it is not read.");
    EXPECT_EQ(form.Project().Charts().size(), 5);
    EXPECT_TRUE(prompt.asked.filter("replaces the current project").isEmpty()) << "asked before the file was read";

    // Empties the project first, so the five pages counted after the open come from the file. The
    // recorded messages and progress are cleared as well, so the checks see this open alone.
    form.ProjectFile().ClearProject();
    progress.Begun.clear();
    progress.Reports = 0;
    prompt.shown.clear();
    prompt.fileNames = {project};
    form.Action("File/Open")->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(progress.Begun.contains("big.cfg"));
    EXPECT_GT(progress.Reports, 10);
    ASSERT_EQ(form.Project().Charts().size(), 5);
    for (QWidget *w : form.Project().Charts()) {
        auto *page = qobject_cast<TChartFrame *>(w);
        ASSERT_TRUE(page && page->Smith());
        ASSERT_EQ(page->Smith()->CurveCount(), 16);
        // The sixteen curves are numbered from 0, so 15 is the last one.
        const TVectCurve &s44 = *page->Smith()->GetCurve(15);
        ASSERT_EQ(s44.PointCount(-1), points);
        // The data file gave 2e9 Hz for the last point and the curve holds 2. The imaginary part
        // checked next is -0.125 - 0.01 = -0.135; it depends on the point only, not on the
        // parameter.
        EXPECT_DOUBLE_EQ(s44.points.back().Frequency, (1e9 + 1e4 * (points - 1)) / 1e9); // in GHz
        EXPECT_DOUBLE_EQ(s44.points.back().Data.i, -0.125 - 1e-7 * (points - 1));
    }
    form.ProjectFile().ClearProject();
}
